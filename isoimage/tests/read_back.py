#!/usr/bin/env python3
"""Reads a disc image back with independent readers and compares it with the folder it was made of.

read_back.py IMAGE FOLDER [--leave-out RELATIVE_PATH ...]

xorriso and bsdtar each extract the whole Joliet tree, which must equal the folder: the same names, the
same folders (empty ones too), every file byte for byte. isovfy checks the structure; isoinfo lists the
Joliet tree (names as it shows them) and the ISO 9660 tree, whose names must be legal 8.3 names, one per
entry, with AUTORUN.INF at the root when the folder has one. Prints each difference; exit status 1 if any.
"""
import argparse
import filecmp
import os
import re
import subprocess
import sys
import tempfile

ENV = dict(os.environ, LC_ALL="C.UTF-8")
problems = []


def run(args, **kw):
    return subprocess.run(args, env=ENV, capture_output=True, **kw)


def entries_of(folder, leave_out):
    found = {}
    for here, dirs, files in os.walk(folder):
        rel = os.path.relpath(here, folder)
        for name in dirs + files:
            path = name if rel == "." else rel + "/" + name
            if path not in leave_out:
                found[path] = name in dirs
    return found


def compare_extracted(reader, extracted, folder, expected):
    got = entries_of(extracted, set())
    for path in sorted(set(expected) - set(got)):
        problems.append(f"{reader}: missing {path}")
    for path in sorted(set(got) - set(expected)):
        problems.append(f"{reader}: not in the folder: {path}")
    for path, is_folder in expected.items():
        if path in got and not is_folder:
            if got[path]:
                problems.append(f"{reader}: {path} is a folder")
            elif not filecmp.cmp(os.path.join(folder, path), os.path.join(extracted, path), shallow=False):
                problems.append(f"{reader}: {path} differs")


def isoinfo_name(name):
    # isoinfo shows each UTF-16 unit beyond U+00FF as an underscore, and one up to it as its low byte
    # (which, read as UTF-8, is a replacement character beyond ASCII).
    units = name.encode("utf-16-be")

    def shown(high, low):
        if high != 0:
            return "_"
        return chr(low) if low < 0x80 else "\ufffd"
    return "".join(shown(units[i], units[i + 1]) for i in range(0, len(units), 2))


SHORT_FOLDER = re.compile(r"^[A-Z0-9_]{1,8}$")
SHORT_FILE = re.compile(r"^[A-Z0-9_]{1,8}\.[A-Z0-9_]{0,3};1$")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("folder")
    parser.add_argument("--leave-out", action="append", default=[])
    a = parser.parse_args()
    expected = entries_of(a.folder, set(a.leave_out))

    # isovfy ends its walk at the first entry with the hidden (existence) bit, which dot-names get.
    hidden = any(p.rsplit("/", 1)[-1].startswith(".") for p in expected)
    vfy = run(["isovfy", a.image], text=True, errors="replace")
    if not hidden and "No errors found" not in vfy.stdout:
        problems.append("isovfy: " + vfy.stdout.strip().replace("\n", " | "))

    with tempfile.TemporaryDirectory() as scratch:
        x = os.path.join(scratch, "xorriso")
        r = run(["xorriso", "-abort_on", "FAILURE", "-indev", a.image, "-osirrox", "on", "-extract", "/", x])
        if r.returncode != 0:
            problems.append("xorriso: " + r.stderr.decode(errors="replace").strip()[-500:])
        os.makedirs(x, exist_ok=True)
        compare_extracted("xorriso", x, a.folder, expected)

        b = os.path.join(scratch, "bsdtar")
        os.makedirs(b)
        r = run(["bsdtar", "-xf", a.image, "-C", b])
        if r.returncode != 0:
            problems.append("bsdtar: " + r.stderr.decode(errors="replace").strip()[-500:])
        compare_extracted("bsdtar", b, a.folder, expected)

    joliet = run(["isoinfo", "-J", "-f", "-i", a.image], text=True, errors="replace").stdout.splitlines()
    shown = sorted("/" + "/".join(isoinfo_name(n) for n in p.split("/")) for p in expected)
    if sorted(joliet) != shown:
        problems.append("isoinfo -J: the list differs: " + " ".join(sorted(set(joliet) ^ set(shown)))[:800])

    plain = run(["isoinfo", "-f", "-i", a.image], text=True, errors="replace").stdout.splitlines()
    if len(plain) != len(set(plain)) or len(plain) != len(expected):
        problems.append(f"isoinfo: {len(plain)} ISO 9660 entries ({len(set(plain))} unique) for {len(expected)}")
    for path in plain:
        names = path.strip("/").split("/")
        for n in names[:-1]:
            if not SHORT_FOLDER.match(n):
                problems.append(f"isoinfo: {path}: {n} is no legal folder name")
        if not (SHORT_FOLDER.match(names[-1]) or SHORT_FILE.match(names[-1])):
            problems.append(f"isoinfo: {path}: no legal 8.3 name")
    autorun = [p for p, is_folder in expected.items() if p.lower() == "autorun.inf" and not is_folder]
    if len(autorun) == 1:
        if "/AUTORUN.INF;1" not in plain:
            problems.append("isoinfo: no /AUTORUN.INF;1 at the root")
        else:
            got = run(["isoinfo", "-i", a.image, "-x", "/AUTORUN.INF;1"]).stdout
            with open(os.path.join(a.folder, autorun[0]), "rb") as f:
                if got != f.read():
                    problems.append("isoinfo: /AUTORUN.INF;1 differs")

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
