#!/usr/bin/env python3
"""Reads a disc image back with independent readers and compares it with the folder it was made of.

read_back.py IMAGE FOLDER [--leave-out RELATIVE_PATH ...] [--big RELATIVE_PATH ...] [--udf]

xorriso and bsdtar each extract the whole Joliet tree, which must equal the folder: the same names, the
same folders (empty ones too), every file byte for byte; pycdlib walks the Joliet tree and reads every
file but the big ones. isovfy checks the structure; isoinfo lists the Joliet tree (names as it shows them) and the ISO
9660 tree, whose names must be legal 8.3 names, one per entry, with AUTORUN.INF at the root when the
folder has one. An image with UDF (--udf: it must have it) has its UDF tree read too: udfinfo's counts and state, 7-Zip with the
UDF type forced extracting it whole, pycdlib walking it. A --big file is never extracted to disk: each
reader gives its first and last megabyte (xorriso and bsdtar of the ISO side, 7-Zip of UDF; the
streams are read through, kept in memory); pycdlib, which reads a file's bytes through the ISO record at
the same place, first section only, gives the UDF size of such a file. Prints each difference; exit status 1 if any.
"""
import argparse
import filecmp
import os
import re
import subprocess
import sys
import tempfile

try:
    import pycdlib
except ImportError:  # a Python of its own beside Debian's, whose package this is
    sys.path.append("/usr/lib/python3/dist-packages")
    import pycdlib

ENV = dict(os.environ, LC_ALL="C.UTF-8")
problems = []


def run(args, **kw):
    return subprocess.run(args, env=ENV, capture_output=True, **kw)


EDGE = 1 << 20


def entries_of(folder, leave_out):
    found = {}
    for here, dirs, files in os.walk(folder):
        rel = os.path.relpath(here, folder)
        for name in dirs + files:
            path = name if rel == "." else rel + "/" + name
            if path not in leave_out:
                found[path] = name in dirs
    return found


def compare_extracted(reader, extracted, folder, expected, big=()):
    expected = {p: f for p, f in expected.items() if p not in big}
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


def edges_of(path):
    """The first and the last megabyte of a file of this machine, and its size."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        start = f.read(EDGE)
        f.seek(max(size - EDGE, 0))
        return start, f.read(), size


def edges_of_stream(read):
    """The first and the last megabyte of what `read(n)` gives, and how much it gave, kept in memory."""
    start, end, size = b"", b"", 0
    while True:
        chunk = read(EDGE)
        if not chunk:
            return start, end[-EDGE:], size
        if len(start) < EDGE:
            take = EDGE - len(start)
            start += chunk[:take]
        end = (end + chunk)[-EDGE:]
        size += len(chunk)


def compare_edges(reader, path, folder, got):
    want = edges_of(os.path.join(folder, path))
    if got[2] != want[2]:
        problems.append(f"{reader}: {path} is {got[2]} bytes, not {want[2]}")
    elif got[0] != want[0] or got[1] != want[1][-len(got[1]):] or len(got[1]) != len(want[1]):
        problems.append(f"{reader}: {path} differs at its start or end")


def stream_edges(args):
    with subprocess.Popen(args, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as p:
        got = edges_of_stream(p.stdout.read)
        p.wait()
    return got


def walk_pycdlib(reader, iso, folder, expected, big, key, name_of, children, sections=True):
    """Walks one tree of pycdlib's from the root, comparing names, folders and bytes with the folder's."""
    seen = {}
    pending = ["/"]
    while pending:
        here = pending.pop()
        try:
            listed = children(here)
        except Exception as e:  # the reader's own failure, whatever it raises
            problems.append(f"{reader}: cannot list {here}: {e}")
            continue
        for child in listed:
            name = name_of(child)
            if name is None:
                continue
            path = name if here == "/" else here.strip("/") + "/" + name
            seen[path] = child.is_dir()
            if child.is_dir():
                pending.append("/" + path)
            elif path in expected and not expected[path]:
                try:
                    with iso.open_file_from_iso(**{key: "/" + path}) as f:
                        if path in big:
                            # Its data comes from the ISO record at the same place, the first section
                            # only: the size recorded is what it can tell of such a file.
                            size = os.path.getsize(os.path.join(folder, path))
                            if sections and child.get_data_length() != size:
                                problems.append(f"{reader}: {path} is {child.get_data_length()} bytes")
                        else:
                            with open(os.path.join(folder, path), "rb") as mine:
                                if f.read() != mine.read():
                                    problems.append(f"{reader}: {path} differs")
                except Exception as e:
                    problems.append(f"{reader}: cannot read {path}: {e}")
    for path in sorted(set(expected) - set(seen)):
        problems.append(f"{reader}: missing {path}")
    for path in sorted(set(seen) - set(expected)):
        problems.append(f"{reader}: not in the folder: {path}")
    for path, is_folder in seen.items():
        if path in expected and expected[path] != is_folder:
            problems.append(f"{reader}: {path} is {'a folder' if is_folder else 'a file'}")


def joliet_name(record):
    name = record.file_identifier()
    if name in (b"\x00", b"\x01", b"\x00.", b"\x00.\x00."):
        return None
    text = name.decode("utf-16-be", errors="surrogatepass")
    return text[:-2] if text.endswith(";1") else text


def udf_name(entry):
    if entry is None:  # the parent
        return None
    return entry.file_identifier().decode(entry.file_ident.encoding, errors="surrogatepass")


def read_pycdlib(image, folder, expected, big, udf):
    iso = pycdlib.PyCdlib()
    try:
        iso.open(image)
    except Exception as e:
        problems.append(f"pycdlib: cannot open the image: {e}")
        return
    try:
        if not iso.has_joliet():
            problems.append("pycdlib: no Joliet tree")
        else:
            walk_pycdlib("pycdlib Joliet", iso, folder, expected, big, "joliet_path", joliet_name,
                         lambda p: iso.list_children(joliet_path=p), sections=False)
        if udf:
            if not iso.has_udf():
                problems.append("pycdlib: no UDF tree")
            else:
                walk_pycdlib("pycdlib UDF", iso, folder, expected, big, "udf_path", udf_name,
                             lambda p: iso.list_children(udf_path=p))
    finally:
        iso.close()


def read_udf(image, folder, expected, big, scratch):
    info = run(["udfinfo", "--utf8", image], text=True, errors="replace")
    fields = dict(line.split("=", 1) for line in info.stdout.splitlines() if "=" in line)
    files = sum(1 for is_folder in expected.values() if not is_folder)
    folders = 1 + sum(1 for is_folder in expected.values() if is_folder)
    if info.returncode != 0:
        problems.append("udfinfo: " + info.stderr.strip()[-500:])
    else:
        for key, want in (("numfiles", str(files)), ("numdirs", str(folders)), ("integrity", "closed")):
            if fields.get(key) != want:
                problems.append(f"udfinfo: {key}={fields.get(key)}, not {want}")

    z = os.path.join(scratch, "7z")
    r = run(["7z", "x", "-tudf", "-y", "-o" + z, image] + ["-x!" + p for p in big])
    if r.returncode != 0:
        problems.append("7z: " + r.stdout.decode(errors="replace").strip()[-500:])
    os.makedirs(z, exist_ok=True)
    compare_extracted("7z UDF", z, folder, expected, big)
    for path in big:
        compare_edges("7z UDF", path, folder, stream_edges(["7z", "x", "-tudf", "-so", image, path]))


def has_udf(image):
    """Whether the descriptors after sector 16 name a UDF file system."""
    with open(image, "rb") as f:
        for sector in range(16, 80):
            f.seek(sector * 2048)
            head = f.read(6)
            if head[1:6] in (b"NSR02", b"NSR03"):
                return True
            if head[1:6] not in (b"CD001", b"BEA01", b"BOOT2", b"CDW02", b"TEA01"):
                return False
    return False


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
    parser.add_argument("--big", action="append", default=[])
    parser.add_argument("--udf", action="store_true")
    a = parser.parse_args()
    expected = entries_of(a.folder, set(a.leave_out))
    big = set(a.big)
    udf = has_udf(a.image)
    if a.udf and not udf:
        problems.append("no UDF recognition sequence (NSR02 or NSR03) in the image")

    # isovfy knows no file of several sections, and ends its walk at the first entry with the hidden
    # (existence) bit, which dot-names get.
    hidden = any(p.rsplit("/", 1)[-1].startswith(".") for p in expected)
    vfy = run(["isovfy", a.image], text=True, errors="replace")
    if "No errors found" not in vfy.stdout and not big and not hidden:
        problems.append("isovfy: " + vfy.stdout.strip().replace("\n", " | "))

    with tempfile.TemporaryDirectory() as scratch:
        x = os.path.join(scratch, "xorriso")
        # The big files leave xorriso's tree in memory only (no output drive is given).
        leave = [arg for p in sorted(big) for arg in ("-rm", "/" + p, "--")]
        r = run(["xorriso", "-abort_on", "FAILURE", "-indev", a.image, "-osirrox", "on"] + leave +
                ["-extract", "/", x] + (["-rollback_end"] if big else []))
        if r.returncode != 0:
            problems.append("xorriso: " + r.stderr.decode(errors="replace").strip()[-500:])
        os.makedirs(x, exist_ok=True)
        compare_extracted("xorriso", x, a.folder, expected, big)
        for path in sorted(big):
            size = os.path.getsize(os.path.join(a.folder, path))
            cut = os.path.join(scratch, "cut")
            edges = []
            for offset in (0, max(size - EDGE, 0)):
                r = run(["xorriso", "-abort_on", "FAILURE", "-indev", a.image, "-osirrox", "on",
                         "-extract_cut", "/" + path, str(offset), str(min(EDGE, size)), cut])
                if r.returncode != 0:
                    problems.append("xorriso: " + r.stderr.decode(errors="replace").strip()[-500:])
                edges.append(open(cut, "rb").read() if os.path.exists(cut) else b"")
                if os.path.exists(cut):
                    os.remove(cut)
            r = run(["xorriso", "-indev", a.image, "-find", "/" + path, "-exec", "lsdl", "--"], text=True,
                    errors="replace")
            listed = [int(w) for w in r.stdout.split() if w.isdigit() and int(w) > 1 << 20]
            compare_edges("xorriso", path, a.folder, (edges[0], edges[1], listed[0] if listed else -1))

        b = os.path.join(scratch, "bsdtar")
        os.makedirs(b)
        r = run(["bsdtar", "-xf", a.image, "-C", b] + [arg for p in sorted(big) for arg in ("--exclude", p)])
        if r.returncode != 0:
            problems.append("bsdtar: " + r.stderr.decode(errors="replace").strip()[-500:])
        compare_extracted("bsdtar", b, a.folder, expected, big)
        for path in sorted(big):
            compare_edges("bsdtar", path, a.folder, stream_edges(["bsdtar", "-xOf", a.image, path]))

        read_pycdlib(a.image, a.folder, expected, big, udf)
        if udf:
            read_udf(a.image, a.folder, expected, sorted(big), scratch)

    # isoinfo lists a file once for each of its sections (so the big files' images have their twins
    # found by the other readers).
    joliet = run(["isoinfo", "-J", "-f", "-i", a.image], text=True, errors="replace").stdout.splitlines()
    if big:
        joliet = [p for i, p in enumerate(joliet) if i == 0 or p != joliet[i - 1]]
    shown = sorted("/" + "/".join(isoinfo_name(n) for n in p.split("/")) for p in expected)
    if sorted(joliet) != shown:
        problems.append("isoinfo -J: the list differs: " + " ".join(sorted(set(joliet) ^ set(shown)))[:800])

    plain = run(["isoinfo", "-f", "-i", a.image], text=True, errors="replace").stdout.splitlines()
    if big:
        plain = [p for i, p in enumerate(plain) if i == 0 or p != plain[i - 1]]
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
