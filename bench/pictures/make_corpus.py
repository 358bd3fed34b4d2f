#!/usr/bin/env python3
"""Writes the damaged-picture corpus, the same for the same seed:
  150 EMF and 150 WMF files with well-formed headers and random records (a third of the WMF files
  behind a placeable header), and BMP and ICO files whose headers were changed one field at a time
  (sizes, offsets, counts, a 100000 x 100000 picture), plus random byte changes in their headers;
  and metafiles made to pass the check with as much work as it allows (limit-*).
    make_corpus.py <output folder> [seed]
"""
import random
import struct
import sys
import zlib
from pathlib import Path

# Every record function the Windows metafile format defines.
WMF_FUNCTIONS = [
    0x001E, 0x0035, 0x0037, 0x004F, 0x0050, 0x0052, 0x005E, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105,
    0x0106, 0x0107, 0x0108, 0x0127, 0x012A, 0x012B, 0x012C, 0x012D, 0x012E, 0x0139, 0x0142, 0x0149,
    0x014C, 0x014D, 0x01F0, 0x01F9, 0x0201, 0x0209, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E, 0x020F,
    0x0211, 0x0213, 0x0214, 0x0220, 0x0228, 0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325,
    0x0410, 0x0412, 0x0415, 0x0416, 0x0418, 0x0419, 0x041B, 0x041F, 0x0429, 0x0436, 0x0521, 0x0538,
    0x0548, 0x061C, 0x061D, 0x0626, 0x062F, 0x06FF, 0x0817, 0x081A, 0x0830, 0x0922, 0x0940, 0x0A32,
    0x0B23, 0x0B41, 0x0D33, 0x0F43,
]


def word(rng, bits):
    """A value as damaged files hold them: mostly small, sometimes huge or on an edge."""
    pick = rng.random()
    if pick < 0.45:
        return rng.randint(0, 64)
    if pick < 0.65:
        return rng.randint(0, 4000)
    if pick < 0.75:
        top = 1 << (bits - 1)
        return rng.choice([top - 1, top, top + 1, 2 * top - 1, 0xFFFF, top + 5]) & (2 * top - 1)
    return rng.getrandbits(bits)


def emf(rng):
    records = []
    for _ in range(rng.randint(1, 40)):
        kind = rng.randint(2, 122)
        if kind == 14:
            kind = 13
        words = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 18, 20, 22, 25, 27, 30, 40, 64])
        body = b"".join(struct.pack("<I", word(rng, 32)) for _ in range(words))
        records.append(struct.pack("<II", kind, 8 + len(body)) + body)
    records.append(struct.pack("<IIIII", 14, 20, 0, 16, 20))
    body = b"".join(records)
    header_bytes = 88
    total = header_bytes + len(body)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, header_bytes, 0, 0, 199, 149, 0, 0, 5292, 3969,
                         0x464D4520, 0x10000, total, len(records) + 1, rng.randint(1, 20), 0, 0, 0, 0,
                         1024, 768, 271, 203)
    assert len(header) == header_bytes
    return header + body


def wmf(rng, placeable):
    records = []
    largest = 3
    for _ in range(rng.randint(1, 40)):
        function = rng.choice(WMF_FUNCTIONS)
        words = rng.choice([0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 16, 20, 25, 30, 40, 60])
        body = b"".join(struct.pack("<H", word(rng, 16)) for _ in range(words))
        records.append(struct.pack("<IH", 3 + words, function) + body)
        largest = max(largest, 3 + words)
    records.append(struct.pack("<IH", 3, 0))
    body = b"".join(records)
    size_words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, rng.randint(0, 16), largest, 0)
    out = header + body
    if placeable:
        head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 800, 1440, 0)
        checksum = 0
        for i in range(0, len(head), 2):
            checksum ^= struct.unpack_from("<H", head, i)[0]
        out = head + struct.pack("<H", checksum) + out
    return out


def info_header(width, height, bits, compression=0, image_size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, 2835, 2835,
                       colours, 0)


def bmp(width, height, bits, palette_entries=0, compression=0, pixels=None):
    stride = (width * bits + 31) // 32 * 4
    if pixels is None:
        pixels = bytes((x * 7 + y) & 0xFF for y in range(height) for x in range(stride))
    palette = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(palette_entries))
    offset = 14 + 40 + len(palette)
    body = info_header(width, height, bits, compression, len(pixels) if compression else 0,
                       palette_entries) + palette + pixels
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body


def rle8_pixels(width, height):
    out = b""
    for y in range(height):
        out += bytes([width, y & 0xFF]) + b"\x00\x00"
    return out[:-2] + b"\x00\x01"


def put(data, at, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, at, value)
    return bytes(data)


def bmp_files(rng):
    bases = {
        "24": bmp(16, 16, 24),
        "8": bmp(16, 16, 8, 256),
        "rle8": bmp(16, 16, 8, 256, 1, rle8_pixels(16, 16)),
        "32": bmp(16, 16, 32),
    }
    files = []
    for name, base in bases.items():
        files += [
            put(put(base, 18, "<i", 100000), 22, "<i", 100000),  # 100000 x 100000
            put(put(base, 18, "<i", 100000), 22, "<i", -100000),
            put(base, 18, "<i", 0x7FFFFFFF),
            put(base, 22, "<i", -0x80000000),
            put(base, 18, "<i", -16),
            put(base, 22, "<i", 0),
            put(base, 28, "<H", 7),
            put(base, 28, "<H", 64),
            put(base, 30, "<I", 4),
            put(base, 30, "<I", 5),
            put(base, 30, "<I", 3),
            put(base, 30, "<I", 2),
            put(base, 46, "<I", 0xFFFFFFFF),
            put(base, 46, "<I", 1000000),
            put(base, 10, "<I", 0xFFFFFFF0),
            put(base, 10, "<I", len(base) + 4),
            put(base, 10, "<I", 13),
            put(base, 14, "<I", 0xFFFFFFFF),
            put(base, 14, "<I", 200),
            put(base, 34, "<I", 0xFFFFFFF0),
            base[: len(base) // 3],
        ]
    # The run-length stream itself damaged.
    rle = bases["rle8"]
    start = struct.unpack_from("<I", rle, 10)[0]
    for _ in range(10):
        data = bytearray(rle)
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(start, len(data))] = rng.getrandbits(8)
        files.append(bytes(data))
    for _ in range(16):
        data = bytearray(rng.choice(list(bases.values())))
        for _ in range(rng.randint(1, 6)):
            data[rng.randrange(0, 14 + 40)] = rng.getrandbits(8)
        files.append(bytes(data))
    return files


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + bytes(4 * width) for _ in range(min(height, 64)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    bodies = b""
    for size, body in images:
        directory += struct.pack("<BBBBHHII", size & 0xFF, size & 0xFF, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies += body
    return directory + bodies


def icon_bitmap(size):
    header = info_header(size, 2 * size, 32)
    return header + bytes(4 * size * size) + bytes((size + 31) // 32 * 4 * size)


def ico_files(rng):
    base = ico([(16, icon_bitmap(16)), (32, png(32, 32))])
    first_image = 6 + 32
    second_image = first_image + len(icon_bitmap(16))
    files = [
        put(base, 4, "<H", 0xFFFF),
        put(base, 4, "<H", 0),
        put(base, 6 + 8, "<I", 0xFFFFFFFF),
        put(base, 6 + 12, "<I", 0xFFFFFFF0),
        put(base, 6 + 16 + 8, "<I", len(base)),
        put(base, first_image + 4, "<i", 100000),
        put(put(base, first_image + 4, "<i", 100000), first_image + 8, "<i", 200000),
        put(base, first_image + 8, "<i", 33),
        put(base, first_image + 14, "<H", 7),
        put(base, first_image + 32, "<I", 0xFFFFFFFF),
        put(base, first_image, "<I", 0xFFFFFFFF),
        ico([(0, png(100000, 100000))]),
        ico([(0, png(2000, 2000))]),
        put(base, second_image + 33, "<B", 0x55),  # a damaged checksum
        base[: second_image + 20],
        ico([(16, icon_bitmap(16)[:60])]),
    ]
    for _ in range(24):
        data = bytearray(base)
        for _ in range(rng.randint(1, 6)):
            data[rng.randrange(0, first_image + 40)] = rng.getrandbits(8)
        files.append(bytes(data))
    return files


def emf_file(records, handles=8, frame=(26458, 19844)):
    """An EMF whose frame is 1000 x 750 pixels on a 96-dot device (records as (type, body) pairs)."""
    body = b"".join(struct.pack("<II", kind, 8 + len(data)) + data for kind, data in records)
    body += struct.pack("<IIIII", 14, 20, 0, 16, 20)
    total = 88 + len(body)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, 0, 0, 999, 749, 0, 0, frame[0], frame[1], 0x464D4520,
                         0x10000, total, len(records) + 2, handles, 0, 0, 0, 0, 1024, 768, 271, 203)
    return header + body


def ints(*values):
    return struct.pack(f"<{len(values)}i", *values)


def font_body(index, height):
    face = "Arial".encode("utf-16-le").ljust(64, b"\0")
    return ints(index, -height, 0, 0, 0, 400) + bytes(8) + face


def text_body(text, x, y):
    encoded = text.encode("utf-16-le")
    encoded += bytes(-len(encoded) % 4)
    return ints(0, 0, 1000, 750, 1) + struct.pack("<ff", 1, 1) + ints(x, y, len(text), 76, 0, 0, 0, 0, 0, 0) + encoded


def limit_files():
    """Metafiles that pass the check with as much work as it allows: each must still draw well within
    the time limit. Numbers are near the limits of picturecheck/Limits.h."""
    files = {}
    # Fills of the whole surface, as many as the work allowed.
    files["fills"] = emf_file([(43, ints(0, 0, 1000, 750))] * 600)
    # Hatched fills and full-size ellipses.
    files["hatched-ellipses"] = emf_file(
        [(39, ints(1, 2, 0xFF, 5)), (37, ints(1))] + [(42, ints(-16000, -16000, 16000, 16000))] * 7)
    # Wide pens along lines of points that cross the whole picture, each piece adding to the region.
    def polyline(count):
        points = [(i * 2 % 1000, (i * 37) % 750) for i in range(count)]
        return ints(0, 0, 1000, 750, count) + b"".join(struct.pack("<hh", x, y) for x, y in points)
    files["wide-pen"] = emf_file([(38, ints(1, 0, 10, 0, 0xFF)), (37, ints(1)), (87, polyline(1000))])
    files["widest-pen"] = emf_file([(38, ints(1, 0, 1000, 0, 0xFF)), (37, ints(1)), (87, polyline(40))])
    files["dashed-wide-pen"] = emf_file([(95, ints(1, 0, 0, 0, 0, 0x00012001, 6, 0, 0xFF, 0, 0)), (37, ints(1)),
                                         (58, struct.pack("<f", 1000.0)), (87, polyline(300))])
    # The largest font, as many glyphs as allowed, all different.
    text = "".join(chr(0x4E00 + i) for i in range(500))
    files["big-text"] = emf_file([(82, font_body(1, 1000)), (37, ints(1)), (84, text_body(text, 0, 0))])
    files["many-texts"] = emf_file([(82, font_body(1, 200)), (37, ints(1))] +
                                   [(84, text_body("The quick brown fox", 0, (i * 20) % 700)) for i in range(600)])
    # A path of zigzags that each cross every scan line, filled and made the clip.
    def zigzag(count):
        return ints(0, 0, 1000, 750, count) + b"".join(
            struct.pack("<hh", i % 1000, -16000 if i % 2 else 16000) for i in range(count))
    files["path-zigzags"] = emf_file([(59, b"")] + [(86, zigzag(100))] * 2 + [(60, b""), (62, ints(0, 0, 1000, 750))])
    files["clip-path-zigzag"] = emf_file([(59, b""), (86, zigzag(128)), (60, b""), (67, ints(5))] +
                                         [(43, ints(0, 0, 1000, 750))] * 20)
    # A clip cut into a grid of pieces, then drawings through it.
    cuts = [(29, ints(0, i * 2, 1000, i * 2 + 1)) for i in range(300)]
    cuts += [(29, ints(i * 3, 0, i * 3 + 1, 750)) for i in range(300)]
    files["clip-grid"] = emf_file(cuts + [(43, ints(0, 0, 1000, 750))] * 3)
    # A large bitmap stretched over the surface.
    width = height = 2048
    dib = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, 0, 0, 0, 256, 0) + bytes(range(256)) * 4
    dib += bytes((x ^ y) & 0xFF for y in range(height) for x in range(width))
    stretch = ints(0, 0, 1000, 750, 0, 0, 0, 0, width, height, 80, 40 + 1024, 80 + 40 + 1024, width * height, 0,
                   0x00CC0020, 1000, 750) + dib
    files["big-bitmap"] = emf_file([(81, stretch)] * 2)
    # The most records, each a drawing.
    files["many-records"] = emf_file([(54, ints(i % 1000, (i * 7) % 750)) for i in range(99990)])
    out = {f"limit-{name}.emf": data for name, data in files.items()}

    # A Windows metafile: the most records, small ellipses and text.
    records = [struct.pack("<IHhh", 5, 0x020C, 750, 1000)]
    records.append(struct.pack("<IH9h", 3 + 9 + 16, 0x02FB, -20, 0, 0, 0, 400, 0, 0, 0, 0) + b"Arial".ljust(32, b"\0"))
    records.append(struct.pack("<IHh", 4, 0x012D, 0))
    for i in range(99990):
        if i % 10:
            records.append(struct.pack("<IH4h", 7, 0x0418, 30, 30, 10, 10))
        else:
            records.append(struct.pack("<IHh", 7, 0x0521, 2) + b"ab" + struct.pack("<hh", 100, 100))
    records.append(struct.pack("<IH", 3, 0))
    body = b"".join(records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 4, 28, 0)
    out["limit-many-records.wmf"] = header + body
    return out


def main():
    out = Path(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20240601
    rng = random.Random(seed)
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for i in range(150):
        (out / f"emf-{i:03}.emf").write_bytes(emf(rng))
    for i in range(150):
        (out / f"wmf-{i:03}.wmf").write_bytes(wmf(rng, placeable=i % 3 == 0))
    for i, data in enumerate(bmp_files(rng)):
        (out / f"bmp-{i:03}.bmp").write_bytes(data)
    for i, data in enumerate(ico_files(rng)):
        (out / f"ico-{i:03}.ico").write_bytes(data)
    for name, data in limit_files().items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
