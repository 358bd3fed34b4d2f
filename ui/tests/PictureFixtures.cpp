/*
 * Builds small .bmp, .ico, .wmf and .emf files in memory as byte vectors. Multi-byte numbers go
 * through the little-endian writers Put16 and Put32 and are appended in file order, so a size or
 * offset near the front has to be worked out before the bytes it describes are appended. Bitmaps
 * join a file header, an info or core header, an optional colour table and padded rows, and icons
 * reuse the same info header in front of each image. Metafile records are made as separate byte
 * blocks first, then joined behind a header that states their total size. No state is kept between
 * calls.
 */
#include "PictureFixtures.h"

#include <stdexcept>

namespace picture_fixtures {
namespace {

// Pattern indexes this table directly, so its eight entries set the upper limit for `count`. The
// entry (16, 66, 132) has channels that are neither 0 nor 255, which makes lost low bits and
// swapped channels visible.
const COLORREF kColours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                             RGB(0, 255, 255), RGB(255, 0, 255), RGB(16, 66, 132), RGB(255, 255, 255)};

// Bytes in one stored row: the bits are rounded up to whole 32-bit units. Seven pixels at 24 bits
// are 168 bits, (168 + 31) / 32 = 6 units, so 24 bytes for 21 bytes of colour. The cast comes
// first so that the product is formed in size_t.
std::size_t Stride(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// Appends exactly 14 bytes, a length that the callers count by hand when they work out `pixelsAt`.
// Both sizes are passed in because the header comes before everything it measures.
void PutFileHeader(Bytes& out, std::size_t fileSize, std::size_t pixelsAt) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(fileSize));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(pixelsAt));
}

// Appends the 40-byte header, whose first field is its own length. A negative `height` survives
// the cast as two's complement and tells a reader that the top row comes first. `colours` is the
// number of colour table entries that follow, 0 when there is no table.
void PutInfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t compression,
                   std::uint32_t imageSize, std::uint32_t colours) {
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, colours);
    Put32(out, 0);
}

// Collects the distinct colours in order of first appearance, so the same picture gives the same
// indices each time. The linear search is enough for the few colours that Pattern can produce.
std::vector<COLORREF> PaletteOf(const Pixels& pixels) {
    std::vector<COLORREF> palette;
    for (COLORREF c : pixels.colours) {
        bool known = false;
        for (COLORREF p : palette) {
            known = known || p == c;
        }
        if (!known) {
            palette.push_back(c);
        }
    }
    return palette;
}

// Throws instead of returning a marker, because a wrong index would end up as a plausible but
// false pixel in the file.
std::size_t IndexOf(const std::vector<COLORREF>& palette, COLORREF c) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == c) {
            return i;
        }
    }
    throw std::logic_error("colour not in palette");
}

// One row of pixels at `bits`, padded to four bytes.
Bytes Row(const Pixels& pixels, int y, int bits, const std::vector<COLORREF>& palette, Sixteen sixteen) {
    // Depths up to 8 bits gather palette indices in `accumulator`, first pixel in the highest
    // bits, and flush after 8 bits. The palette may hold at most 2^bits colours, since a larger
    // index would spill into the bits of the pixel before it. Deeper formats append whole bytes
    // per pixel and leave `filled` at 0.
    Bytes row;
    std::uint32_t accumulator = 0;
    int filled = 0;
    for (int x = 0; x < pixels.width; ++x) {
        const COLORREF c = pixels.At(x, y);
        const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        switch (bits) {
        case 1:
        case 4:
        case 8:
            accumulator = (accumulator << bits) | static_cast<std::uint32_t>(IndexOf(palette, c));
            filled += bits;
            if (filled == 8) {
                row.push_back(static_cast<std::uint8_t>(accumulator));
                accumulator = 0;
                filled = 0;
            }
            break;
        case 16:
            // Each channel loses its low bits. (16, 66, 132) becomes 2, 8, 16 in the 5-5-5 layout,
            // that is 0x0910, and 2, 16, 16 in the 5-6-5 layout, that is 0x1210. A reader can't
            // restore the lost bits, so comparisons need a tolerance.
            Put16(row, sixteen == Sixteen::Rgb555 ? ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                                  : ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
            break;
        case 24:
            // Colour bytes are stored blue first, the reverse of the order in a COLORREF.
            row.insert(row.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(r)});
            break;
        case 32:
            row.insert(row.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(r), 0});
            break;
        default:
            throw std::logic_error("unsupported depth");
        }
    }
    // A width that doesn't fill the last byte leaves its pixels in the low bits, but the format
    // reads from the top. Seven pixels at 1 bit leave filled = 7, so the byte moves up by one;
    // seven at 4 bits leave one index, which moves up by four.
    if (filled > 0) {
        row.push_back(static_cast<std::uint8_t>(accumulator << (8 - filled)));
    }
    row.resize(Stride(pixels.width, bits), 0);
    return row;
}

} // namespace

// Keeps the low 16 bits and drops the rest, so negative coordinates cast to unsigned come out as
// 16-bit two's complement.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Each row starts three colours further on than the row above: with 8 colours and width 7, row 0
// runs 0 to 6 and row 1 starts 3, 4, 5. `count` must be from 1 to 8, because 0 would divide by
// zero and more would read past kColours.
Pixels Pattern(int width, int height, int count) {
    Pixels p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.colours.push_back(kColours[(x + 3 * y) % count]);
        }
    }
    return p;
}

// Up to 8 bits the pixels are indices and need a table; deeper formats leave the palette empty,
// which makes its share of the offset 0. A 7 x 5 picture at 24 bits has its pixels at 14 + 40 = 54
// and is 54 + 5 * 24 = 174 bytes long.
Bytes BmpFile(const Pixels& pixels, int bits, Header header, Rows rows, Sixteen sixteen) {
    const std::vector<COLORREF> palette = bits <= 8 ? PaletteOf(pixels) : std::vector<COLORREF>{};
    const bool core = header == Header::Core;
    const bool masks = bits == 16 && sixteen == Sixteen::Bitfields565;
    const std::size_t headerBytes = core ? 12 : 40;
    // The core header has no field for the number of colours, so a reader expects the full 2^bits
    // entries of three bytes each. Eight colours at 8 bits therefore still take 256 * 3 bytes and
    // put the pixels at 14 + 12 + 768 = 794.
    const std::size_t paletteEntries = core && bits <= 8 ? (1U << bits) : palette.size();
    const std::size_t pixelsAt = 14 + headerBytes + (masks ? 12 : 0) + paletteEntries * (core ? 3 : 4);
    const std::size_t imageSize = Stride(pixels.width, bits) * pixels.height;

    Bytes out;
    PutFileHeader(out, pixelsAt + imageSize, pixelsAt);
    if (core) {
        Put32(out, 12);
        Put16(out, static_cast<std::uint32_t>(pixels.width));
        Put16(out, static_cast<std::uint32_t>(pixels.height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(bits));
    } else {
        PutInfoHeader(out, pixels.width, rows == Rows::TopDown ? -pixels.height : pixels.height, bits,
                      masks ? BI_BITFIELDS : BI_RGB, static_cast<std::uint32_t>(imageSize),
                      static_cast<std::uint32_t>(palette.size()));
    }
    // The three masks, red, green, blue, stand between the info header and the pixels; `pixelsAt`
    // has already counted their 12 bytes.
    if (masks) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    // Entries beyond the colours in use are black fillers that no pixel refers to. Info tables
    // carry a fourth, zero byte per entry, core tables don't.
    for (std::size_t i = 0; i < paletteEntries; ++i) {
        const COLORREF c = i < palette.size() ? palette[i] : RGB(0, 0, 0);
        out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        if (!core) {
            out.push_back(0);
        }
    }
    for (int i = 0; i < pixels.height; ++i) {
        const int y = rows == Rows::TopDown ? i : pixels.height - 1 - i;
        const Bytes row = Row(pixels, y, bits, palette, sixteen);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Patches the fourth byte of each pixel in a finished file. The offset 54 holds because a 32-bit
// file has neither palette nor masks, and its rows need no padding. `alpha` runs top row first
// while the file runs bottom row first: in a 3 x 2 picture, alpha[0] goes to 54 + 3 * 4 + 3 = 69.
// `alpha` needs an entry for every pixel.
Bytes BmpFileWithAlpha(const Pixels& pixels, const std::vector<std::uint8_t>& alpha) {
    Bytes out = BmpFile(pixels, 32);
    const std::size_t pixelsAt = 54;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::size_t fileRow = static_cast<std::size_t>(pixels.height - 1 - y);
            out[pixelsAt + (fileRow * pixels.width + x) * 4 + 3] =
                alpha[static_cast<std::size_t>(y) * pixels.width + x];
        }
    }
    return out;
}

// Each run is written as length, then index, the reverse of the pair's order. Lengths must be from
// 1 to 255, since a zero length introduces an escape code. The runs of a row should add up to
// `width`.
Bytes Rle8BmpFile(const std::vector<COLORREF>& palette, int width,
                  const std::vector<std::vector<std::pair<int, int>>>& rowsBottomUp) {
    Bytes coded;
    for (const auto& row : rowsBottomUp) {
        for (const auto& [index, length] : row) {
            coded.push_back(static_cast<std::uint8_t>(length));
            coded.push_back(static_cast<std::uint8_t>(index));
        }
        coded.insert(coded.end(), {0, 0}); // end of line
    }
    // Turns the last 0, 0 into 0, 1. At least one row is needed, because back() on an empty vector
    // is undefined.
    coded.back() = 1; // the last end of line becomes end of bitmap
    const std::size_t pixelsAt = 14 + 40 + palette.size() * 4;
    Bytes out;
    PutFileHeader(out, pixelsAt + coded.size(), pixelsAt);
    PutInfoHeader(out, width, static_cast<int>(rowsBottomUp.size()), 8, BI_RLE8,
                  static_cast<std::uint32_t>(coded.size()), static_cast<std::uint32_t>(palette.size()));
    for (COLORREF c : palette) {
        out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c), std::uint8_t{0}});
    }
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

Bytes IcoFile(const std::vector<IconImage>& images) {
    std::vector<Bytes> bodies;
    for (const IconImage& image : images) {
        Bytes body;
        const int s = image.size;
        // The stated height is doubled because it covers the colour rows and the mask rows
        // together. A 16-pixel image takes 40 + 1024 + 64 = 1128 bytes.
        PutInfoHeader(body, s, 2 * s, 32, BI_RGB, 0, 0);
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const std::uint8_t alpha = x < s / 2 ? 255 : 0;
                body.insert(body.end(), {GetBValue(image.colour), GetGValue(image.colour),
                                         GetRValue(image.colour), alpha});
            }
        }
        // The AND mask: set (transparent) on the right half, as the alpha says.
        for (int y = 0; y < s; ++y) {
            // The highest bit is the leftmost pixel. At size 24 the right half starts at x = 12,
            // which gives the bytes 0x00, 0x0F, 0xFF and one of padding. All rows are alike, so
            // their order in the file doesn't matter.
            Bytes maskRow(Stride(s, 1), 0);
            for (int x = s / 2; x < s; ++x) {
                maskRow[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            body.insert(body.end(), maskRow.begin(), maskRow.end());
        }
        bodies.push_back(body);
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The bodies follow a 6-byte header and one 16-byte entry per image, so with three images the
    // first body is at 54. The bodies are built beforehand because each entry states the length
    // and position of its own.
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        offset += bodies[i].size();
    }
    for (const Bytes& body : bodies) {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

Bytes WmfRecordsFillingWindow(POINT origin, SIZE extent, COLORREF colour, bool withWindowRecords) {
    std::vector<Bytes> records;
    if (withWindowRecords) {
        // Parameters are stored last one first, so y comes before x here, and the rectangle below
        // runs bottom, right, top, left.
        records.push_back(WmfRecord(0x020B, {origin.y, origin.x}));
        records.push_back(WmfRecord(0x020C, {extent.cy, extent.cx}));
    }
    records.push_back(WmfRecord(0x02FC, {BS_SOLID, static_cast<std::int32_t>(colour & 0xFFFF),
                                         static_cast<std::int32_t>(colour >> 16), 0})); // brush: object 0
    records.push_back(WmfRecord(0x02FA, {PS_NULL, 0, 0, 0, 0}));                        // pen: object 1
    // The two selections name objects by slot number, and slots are given out in order of
    // creation. Swapping the brush and pen records would swap what 0 and 1 mean.
    records.push_back(WmfRecord(0x012D, {0}));
    records.push_back(WmfRecord(0x012D, {1}));
    // Without a pen a rectangle leaves its right and bottom edge out: one unit more on each.
    records.push_back(
        WmfRecord(0x041B, {origin.y + extent.cy + 1, origin.x + extent.cx + 1, origin.y, origin.x}));
    return WmfFile(records, 2);
}

Bytes PlaceableWmf(RECT box, int unitsPerInch, COLORREF colour) {
    Bytes out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(box.left));
    Put16(out, static_cast<std::uint32_t>(box.top));
    Put16(out, static_cast<std::uint32_t>(box.right));
    Put16(out, static_cast<std::uint32_t>(box.bottom));
    Put16(out, static_cast<std::uint32_t>(unitsPerInch));
    Put32(out, 0);
    // XOR of the ten 16-bit words written so far. It is appended after the loop, at byte 20, so
    // that it doesn't cover itself.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        checksum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
    }
    Put16(out, checksum);
    // The window equals the box, so the colour fills the whole picture wherever the box starts.
    const Bytes records = WmfRecordsFillingWindow(POINT{box.left, box.top},
                                                  SIZE{box.right - box.left, box.bottom - box.top}, colour);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

Bytes EmfFile(RECT frame, SIZE devicePixels, SIZE deviceMillimetres, const std::vector<Bytes>& records,
              std::uint16_t handles) {
    // The header fields below add up to 88 bytes and the end record to five 32-bit words. Both
    // numbers go into the stated file size, so adding or removing a field means changing them too.
    constexpr std::uint32_t headerBytes = 88;
    constexpr std::uint32_t endBytes = 20;
    std::size_t recordBytes = 0;
    for (const Bytes& record : records) {
        recordBytes += record.size();
    }
    Bytes out;
    Put32(out, EMR_HEADER);
    Put32(out, headerBytes);
    for (LONG v :
         {LONG{0}, LONG{0}, devicePixels.cx / 4, devicePixels.cy / 4}) { // bounds: not used when the frame is
        Put32(out, static_cast<std::uint32_t>(v));
    }
    for (LONG v : {frame.left, frame.top, frame.right, frame.bottom}) {
        Put32(out, static_cast<std::uint32_t>(v));
    }
    Put32(out, 0x464D4520); // " EMF"
    Put32(out, 0x00010000); // version
    Put32(out, static_cast<std::uint32_t>(headerBytes + recordBytes + endBytes));
    // The header and the end record count as records as well.
    Put32(out, static_cast<std::uint32_t>(records.size() + 2)); // records
    Put16(out, handles);
    Put16(out, 0);
    Put32(out, 0); // description
    Put32(out, 0);
    Put32(out, 0); // palette entries
    Put32(out, static_cast<std::uint32_t>(devicePixels.cx));
    Put32(out, static_cast<std::uint32_t>(devicePixels.cy));
    Put32(out, static_cast<std::uint32_t>(deviceMillimetres.cx));
    Put32(out, static_cast<std::uint32_t>(deviceMillimetres.cy));
    for (const Bytes& record : records) {
        out.insert(out.end(), record.begin(), record.end());
    }
    // The end record gives its size twice, second and last, so that it can also be found from the
    // end of the file.
    Put32(out, EMR_EOF);
    Put32(out, endBytes);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, endBytes);
    return out;
}

Bytes EmfRecord(std::uint32_t type, const std::vector<std::uint32_t>& words) {
    Bytes out;
    Put32(out, type);
    // The size is in bytes and includes the type and the size field: one word makes a record of
    // 12.
    Put32(out, static_cast<std::uint32_t>(8 + 4 * words.size()));
    for (std::uint32_t w : words) {
        Put32(out, w);
    }
    return out;
}

Bytes WmfFile(const std::vector<Bytes>& records, std::uint16_t objects) {
    Bytes body;
    for (const Bytes& record : records) {
        body.insert(body.end(), record.begin(), record.end());
    }
    // An empty record with function 0 closes the list; it is three words long.
    const Bytes end = WmfRecord(0x0000, {});
    body.insert(body.end(), end.begin(), end.end());
    Bytes out;
    Put16(out, 1);      // in memory
    Put16(out, 9);      // header words
    Put16(out, 0x0300); // version
    // Sizes are in 16-bit words, including the 18-byte header. The division is exact because
    // WmfRecord writes whole words.
    Put32(out, static_cast<std::uint32_t>((18 + body.size()) / 2));
    Put16(out, objects);
    // The pen record sets this figure with 3 + 5 words; a longer record would need a larger one.
    Put32(out, 8); // largest record, in words
    Put16(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes WmfRecord(std::uint16_t function, const std::vector<std::int32_t>& words) {
    Bytes out;
    // The size is in words and counts itself as two and the function as one, so one parameter
    // gives 4.
    Put32(out, static_cast<std::uint32_t>(3 + words.size()));
    Put16(out, function);
    for (std::int32_t w : words) {
        Put16(out, static_cast<std::uint32_t>(w) & 0xFFFF);
    }
    return out;
}

} // namespace picture_fixtures
