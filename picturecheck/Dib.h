#pragma once
// Device-independent bitmaps as .bmp files, resources, icons and metafile records hold them: a header,
// bit masks, a colour table and the pixels, uncompressed or run-length coded.
#include "picturecheck/ByteReader.h"

#include <cstdint>
#include <optional>

namespace picturecheck {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// How the colour table's entries are stored: colours, indices into the device's palette, or (for a
// one-bit pattern painted in the text and background colours) not at all.
enum class ColourUse { Colours, PaletteIndices, NoTable };

struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: top row first
    std::uint16_t bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t imageSize = 0; // as stored; 0 is allowed for uncompressed pixels
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t tableAt = 0;        // after the header and, for a plain info header, the masks
    std::uint32_t tableEntries = 0; // as stored
    std::size_t entryBytes = 4;     // 3 in a core header's table, 2 for palette indices
    std::size_t tableEnd = 0;       // where the pixels of a packed bitmap begin

    std::size_t Rows() const;
    std::size_t Stride() const;
    // Uncompressed pixels, every row padded to four bytes.
    std::size_t PixelBytes() const;
    bool RunLength() const { return compression == kRle8 || compression == kRle4; }
    // The entries the pixels can index.
    std::uint32_t UsedEntries() const;
};

// The header, masks and colour table at the start of `dib`, when they hold together, lie inside it and
// describe at most `maxPixels` pixels.
std::optional<DibHeader> ReadDibHeader(ByteView dib, ColourUse use, std::int64_t maxPixels);

// A run-length coded stream: every code lies inside `stream` and writes only rows of the picture.
// A stream may end without its end code.
bool CheckRunLengths(ByteView stream, const DibHeader& header);

// A bitmap as found in the bytes given: its header's offsets count from `dibAt`, the others from the start.
struct DibLayout {
    DibHeader header;
    std::size_t dibAt = 0;
    std::size_t pixelsAt = 0;
    std::size_t pixelBytes = 0; // uncompressed: every row; run-length coded: the stream
};

// A packed bitmap: header, table and pixels. The pixels are at `pixelsAt` when given (it may not lie
// inside the table), else right after the table.
std::optional<DibLayout> CheckPackedDib(ByteView dib, ColourUse use, std::int64_t maxPixels,
                                        std::optional<std::size_t> pixelsAt = std::nullopt);

// A .bmp file: the file header, then a packed bitmap whose pixels are where the file header says.
std::optional<DibLayout> CheckBitmapFile(ByteView file);

constexpr std::size_t kBitmapFileHeader = 14;

} // namespace picturecheck
