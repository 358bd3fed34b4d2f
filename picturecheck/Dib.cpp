/*
 * Checks that a device-independent bitmap's header, colour table and pixels agree and fit the
 * bytes given, and reports where the parts lie. A bitmap file has its file header stripped and the
 * rest goes down the same path as a packed bitmap: the header is read and bounded first, then the
 * pixel bytes are sized from it. Uncompressed pixels are sized by arithmetic, run-length ones by
 * walking their codes. Any refusal comes back as an empty optional.
 */
#include "picturecheck/Dib.h"

#include "picturecheck/Limits.h"

namespace picturecheck {
namespace {

constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;

bool KnownHeaderSize(std::uint32_t size) {
    return size == kCoreHeader || size == kInfoHeader || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

bool KnownDepth(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::size_t DibHeader::Rows() const {
    // A negative height marks rows stored top first. Widening before negating keeps the lowest
    // 32-bit value from overflowing.
    return static_cast<std::size_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
}

std::size_t DibHeader::Stride() const {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4
    // gives 16 bytes.
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

std::size_t DibHeader::PixelBytes() const {
    return Stride() * Rows();
}

// The entries a pixel value can reach: a 4-bit picture with a 256-entry table uses 16. Deeper
// pixels hold colours, not indices.
std::uint32_t DibHeader::UsedEntries() const {
    if (bits > 8) {
        return 0;
    }
    const std::uint32_t limit = 1U << bits;
    return tableEntries < limit ? tableEntries : limit;
}

std::optional<DibHeader> ReadDibHeader(ByteView dib, ColourUse use, std::int64_t maxPixels) {
    ByteReader in(dib);
    DibHeader h;
    h.headerSize = in.U32(0);
    if (!KnownHeaderSize(h.headerSize)) {
        return std::nullopt;
    }
    std::uint16_t planes = 0;
    std::uint32_t coloursUsed = 0;
    if (h.headerSize == kCoreHeader) {
        // These sides are unsigned 16-bit values, so this header cannot express a top-first
        // picture.
        h.width = in.U16(4);
        h.height = in.U16(6);
        planes = in.U16(8);
        h.bits = in.U16(10);
        h.entryBytes = 3;
    } else {
        h.width = in.I32(4);
        h.height = in.I32(8);
        planes = in.U16(12);
        h.bits = in.U16(14);
        h.compression = in.U32(16);
        h.imageSize = in.U32(20);
        coloursUsed = in.U32(32);
    }
    // The table then holds 16-bit palette indices, whichever header came before it.
    if (use == ColourUse::PaletteIndices) {
        h.entryBytes = 2;
    }
    if (use == ColourUse::NoTable && (h.headerSize == kCoreHeader || h.bits != 1)) {
        return std::nullopt;
    }
    // This must come before the size arithmetic below, which relies on a positive width and a
    // nonzero height.
    if (!in.Ok() || !in.Has(0, h.headerSize) || planes != 1 || h.width <= 0 || h.height == 0 ||
        h.height == INT32_MIN || !KnownDepth(h.bits)) {
        return std::nullopt;
    }
    const auto rows = static_cast<std::int64_t>(h.Rows());
    if (h.width > limits::kBitmapSide || rows > limits::kBitmapSide ||
        static_cast<std::int64_t>(h.width) * rows > maxPixels) {
        return std::nullopt;
    }
    switch (h.compression) {
    case kRgb:
        break;
    case kRle8:
    case kRle4:
        // Run-length coded pictures are stored bottom row first.
        if (h.bits != (h.compression == kRle8 ? 8 : 4) || h.height < 0) {
            return std::nullopt;
        }
        break;
    case kBitfields:
        if (h.bits != 16 && h.bits != 32) {
            return std::nullopt;
        }
        break;
    default:
        return std::nullopt;
    }

    h.tableAt = h.headerSize;
    if (h.compression == kBitfields) {
        // A plain info header is followed by the masks; the later headers hold them.
        for (std::size_t i = 0; i < 3; ++i) {
            // The offsets 40, 44 and 48 lie just past a 40-byte header but inside the longer ones,
            // so only the former moves its table, to 52.
            h.masks[i] = in.U32(kInfoHeader + 4 * i);
        }
        if (h.headerSize == kInfoHeader) {
            h.tableAt += 12;
        }
        if (!in.Ok() || h.masks[0] == 0 || h.masks[1] == 0 || h.masks[2] == 0) {
            return std::nullopt;
        }
    }
    h.tableEntries = coloursUsed;
    // A count of zero means a full table, and the 12-byte header has no count field: 4 bits give
    // 16 entries. Above 8 bits a given count stands, since such a table still takes up space.
    if (h.bits <= 8 && (h.tableEntries == 0 || h.headerSize == kCoreHeader)) {
        h.tableEntries = 1U << h.bits;
    }
    if (use == ColourUse::NoTable) {
        h.tableEntries = 0;
    }
    // The cap is tested first, which keeps the multiplication small.
    if (h.tableEntries > 256 || !in.Has(h.tableAt, h.tableEntries * h.entryBytes)) {
        return std::nullopt;
    }
    h.tableEnd = h.tableAt + h.tableEntries * h.entryBytes;
    return h;
}

// Walks the codes without decoding pixels, refusing drawing past the last row and stored data cut
// short. A stream that simply ends without an end-of-bitmap code passes.
bool CheckRunLengths(ByteView stream, const DibHeader& header) {
    const bool four = header.compression == kRle4;
    const std::size_t rows = header.Rows();
    std::size_t y = 0, at = 0;
    while (at + 2 <= stream.size()) {
        const std::size_t count = stream[at];
        const std::size_t code = stream[at + 1];
        at += 2;
        if (count > 0) { // a run
            if (y >= rows) {
                return false;
            }
            continue;
        }
        if (code == 0) { // end of line
            // Stepping past the last row is allowed in itself; only a later run or stored pixels
            // there are refused.
            ++y;
        } else if (code == 1) { // end of bitmap
            return true;
        } else if (code == 2) { // move right and up
            if (at + 2 > stream.size()) {
                return false;
            }
            y += stream[at + 1];
            at += 2;
        } else { // `code` pixels stored as they are, padded to a whole word
            // Five stored pixels take 3 bytes at four bits, padded to 4, or 5 bytes at eight bits,
            // padded to 6.
            const std::size_t bytes = four ? (code + 1) / 2 : code;
            const std::size_t padded = (bytes + 1) / 2 * 2;
            if (y >= rows || padded > stream.size() - at) {
                return false;
            }
            at += padded;
        }
    }
    return true;
}

std::optional<DibLayout> CheckPackedDib(ByteView dib, ColourUse use, std::int64_t maxPixels,
                                        std::optional<std::size_t> pixelsAt) {
    const std::optional<DibHeader> header = ReadDibHeader(dib, use, maxPixels);
    if (!header) {
        return std::nullopt;
    }
    DibLayout layout{*header, 0, pixelsAt.value_or(header->tableEnd), 0};
    // The pixels may follow a gap but not overlap the header or table. The upper bound also keeps
    // the subspan below valid.
    if (layout.pixelsAt < header->tableEnd || layout.pixelsAt > dib.size()) {
        return std::nullopt;
    }
    const ByteView pixels = dib.subspan(layout.pixelsAt);
    if (header->RunLength()) {
        // An image size of zero takes everything to the end of the data.
        layout.pixelBytes = header->imageSize != 0 ? header->imageSize : pixels.size();
        if (layout.pixelBytes > pixels.size() || !CheckRunLengths(pixels.first(layout.pixelBytes), *header)) {
            return std::nullopt;
        }
    } else {
        layout.pixelBytes = header->PixelBytes();
        if (layout.pixelBytes > pixels.size()) {
            return std::nullopt;
        }
    }
    // An empty run-length stream passes the walk above, so it is refused here.
    if (layout.pixelBytes == 0) {
        return std::nullopt;
    }
    return layout;
}

std::optional<DibLayout> CheckBitmapFile(ByteView file) {
    ByteReader in(file);
    if (!in.Has(0, kBitmapFileHeader) || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    // Some writers leave the pixel offset at 0; the pixels then follow the colour table.
    const std::uint32_t pixelsAt = in.U32(10);
    // A smaller offset would point into the file header and wrap round in the subtraction below.
    if (pixelsAt != 0 && pixelsAt < kBitmapFileHeader) {
        return std::nullopt;
    }
    std::optional<DibLayout> layout = CheckPackedDib(
        file.subspan(kBitmapFileHeader), ColourUse::Colours, limits::kBitmapPixels,
        pixelsAt == 0 ? std::nullopt : std::optional<std::size_t>(pixelsAt - kBitmapFileHeader));
    if (layout) {
        // These two offsets now count from the start of the file, while the table offsets within
        // the header still count from the start of the bitmap.
        layout->dibAt = kBitmapFileHeader;
        layout->pixelsAt += kBitmapFileHeader;
    }
    return layout;
}

} // namespace picturecheck
