#pragma once
// Small picture files written byte by byte, so that each test shows exactly what a file holds.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace picture_fixtures {

using Bytes = std::vector<std::uint8_t>;

// A picture as colours, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// `width` x `height`, cycling through `count` distinct colours (at most 8) so that neighbours differ.
Pixels Pattern(int width, int height, int count);

enum class Header { Info, Core };
enum class Rows { BottomUp, TopDown };
enum class Sixteen { Rgb555, Bitfields565 };

// A .bmp file showing `pixels` at 1, 4, 8, 16, 24 or 32 bits (32: the fourth byte 0).
Bytes BmpFile(const Pixels& pixels, int bits, Header header = Header::Info, Rows rows = Rows::BottomUp,
              Sixteen sixteen = Sixteen::Rgb555);
// A 32-bit .bmp whose fourth byte is alpha: `alpha[i]` for pixel i.
Bytes BmpFileWithAlpha(const Pixels& pixels, const std::vector<std::uint8_t>& alpha);
// An 8-bit run-length coded .bmp: each row one run of each of `runs` (colour index, length).
Bytes Rle8BmpFile(const std::vector<COLORREF>& palette, int width,
                  const std::vector<std::vector<std::pair<int, int>>>& rowsBottomUp);

// An .ico file with one 32-bit image per entry: each `size` square in one colour, fully opaque on its
// left half and transparent on its right half.
struct IconImage {
    int size;
    COLORREF colour;
};
Bytes IcoFile(const std::vector<IconImage>& images);

// Windows metafile records that fill the window (`origin`, `extent`) with `colour`, no outline.
Bytes WmfRecordsFillingWindow(POINT origin, SIZE extent, COLORREF colour, bool withWindowRecords = true);
// The same behind a placeable header with box `box` in `unitsPerInch` units.
Bytes PlaceableWmf(RECT box, int unitsPerInch, COLORREF colour);
// A header-and-end-only EMF made on a device of `devicePixels` pixels and `deviceMillimetres` size, or
// with `records` (each whole: type, size, body) before the end; `handles` object slots.
Bytes EmfFile(RECT frameHundredthsMm, SIZE devicePixels, SIZE deviceMillimetres,
              const std::vector<Bytes>& records = {}, std::uint16_t handles = 1);
// One enhanced metafile record of 32-bit words.
Bytes EmfRecord(std::uint32_t type, const std::vector<std::uint32_t>& words);
// A plain Windows metafile of `records` (each whole: size, function, words) and `objects` slots.
Bytes WmfFile(const std::vector<Bytes>& records, std::uint16_t objects);
// One Windows metafile record of 16-bit words.
Bytes WmfRecord(std::uint16_t function, const std::vector<std::int32_t>& words);

// Little-endian writing.
void Put16(Bytes& out, std::uint32_t v);
void Put32(Bytes& out, std::uint32_t v);

} // namespace picture_fixtures
