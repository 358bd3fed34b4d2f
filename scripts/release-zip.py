#!/usr/bin/env python3
"""release-zip.py FOLDER ZIP EPOCH: writes FOLDER, under its own name, into ZIP so that the bytes depend
only on the files and EPOCH: names in sorted order, every entry dated EPOCH (UTC), the same attributes
for all, each file deflated at one level."""
import os
import sys
import time
import zipfile

DOS_DIRECTORY = 0x10
DOS_ARCHIVE = 0x20
FIRST_DOS_DATE = 315532800  # 1980-01-01, the earliest a zip entry can say


def entries(folder):
    top = os.path.basename(os.path.normpath(folder))
    names = [(top + "/", None)]
    for root, folders, files in os.walk(folder):
        inside = os.path.relpath(root, folder)
        prefix = top + "/" if inside == "." else top + "/" + inside.replace(os.sep, "/") + "/"
        names += [(prefix + name + "/", None) for name in folders]
        names += [(prefix + name, os.path.join(root, name)) for name in files]
    return sorted(names)


def main():
    folder, target, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    date_time = time.gmtime(max(epoch, FIRST_DOS_DATE))[:6]
    with zipfile.ZipFile(target, "w") as archive:
        for name, path in entries(folder):
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 0  # attributes as Windows keeps them
            if path is None:
                info.external_attr = DOS_DIRECTORY
                archive.writestr(info, b"")
            else:
                info.external_attr = DOS_ARCHIVE
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as source:
                    archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
