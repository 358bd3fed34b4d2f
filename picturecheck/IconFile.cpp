/*
 * Checks icon files and PNG streams and picks the icon image to use. CheckIconFile walks the
 * directory, hands each entry's bytes to Inspect and keeps the largest image that passes, with
 * colour depth deciding between equal areas. Inspect tells PNG images from bitmaps by their
 * signature and sends them to CheckPng or InspectBitmap. An image that fails is passed over, but
 * an entry that points outside the file refuses the whole file. PNG pixel data is not
 * decompressed; its chunks are tested for structure and checksum.
 */
#include "picturecheck/IconFile.h"

#include "picturecheck/Dib.h"
#include "picturecheck/Limits.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace picturecheck {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores numbers high byte first. Callers make sure that four bytes lie at `at`.
std::uint32_t BigEndian32(ByteView b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The table for the reflected CRC-32 that PNG uses. For 128, seven shifts bring its bit to the
// bottom and the eighth step gives 0xEDB88320.
std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

std::uint32_t Crc(ByteView bytes) {
    // Built at the first call and shared by the later ones.
    static const std::array<std::uint32_t, 256> table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const std::uint8_t b : bytes) {
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

// Bit depths each PNG colour type allows.
bool PngDepthFits(unsigned colourType, unsigned depth) {
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// A bitmap image: the colour bitmap above its one-bit transparency mask, so the header's height is twice
// the icon's.
std::optional<IconImage> InspectBitmap(ByteView image) {
    ByteReader in(image);
    // Only the 40-byte info header is accepted, not the core header or the longer ones.
    if (in.U32(0) != 40) {
        return std::nullopt;
    }
    const std::optional<DibHeader> h = ReadDibHeader(image, ColourUse::Colours, limits::kBitmapPixels);
    if (!h || h->compression != kRgb || h->height <= 0 || h->height % 2 != 0 ||
        h->width > limits::kIconSide || h->height / 2 > limits::kIconSide) {
        return std::nullopt;
    }
    const std::size_t rows = h->Rows() / 2;
    // One bit a pixel, rounded up to units of 32 bits: a width of 48 gives (48 + 31) / 32 = 2
    // units, or 8 bytes.
    const std::size_t maskStride = (static_cast<std::size_t>(h->width) + 31) / 32 * 4;
    // After the table, a 32 by 32 icon of 32 bits needs 4096 bytes of colour and 128 of mask.
    if (h->tableEnd + h->Stride() * rows + maskStride * rows > image.size()) {
        return std::nullopt;
    }
    IconImage icon;
    icon.width = h->width;
    icon.height = static_cast<std::int32_t>(rows);
    icon.bits = h->bits;
    return icon;
}

std::optional<IconImage> Inspect(ByteView image) {
    if (image.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
        const std::optional<PngSize> size = CheckPng(image);
        if (!size || size->width > limits::kIconSide || size->height > limits::kIconSide) {
            return std::nullopt;
        }
        IconImage icon;
        icon.width = static_cast<std::int32_t>(size->width);
        icon.height = static_cast<std::int32_t>(size->height);
        // Set to 32 whatever depth the PNG itself has, so in Better it wins over a bitmap of equal
        // area and fewer bits.
        icon.bits = 32;
        icon.png = true;
        return icon;
    }
    return InspectBitmap(image);
}

// Area comes first: 48 by 48 at 8 bits beats 32 by 32 at 32 bits. Equal images give false, so the
// earlier one in the directory stays.
bool Better(const IconImage& a, const IconImage& b) {
    const long long areaA = static_cast<long long>(a.width) * a.height;
    const long long areaB = static_cast<long long>(b.width) * b.height;
    return areaA != areaB ? areaA > areaB : a.bits > b.bits;
}

} // namespace

std::optional<PngSize> CheckPng(ByteView png) {
    if (png.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin())) {
        return std::nullopt;
    }
    std::optional<PngSize> size;
    bool data = false;
    std::size_t at = sizeof kPngSignature;
    for (bool first = true;; first = false) {
        // A chunk takes at least 12 bytes: length, type and checksum. This test and the next keep
        // `at` from passing the end, so the subtractions cannot wrap.
        if (png.size() - at < 12) {
            return std::nullopt;
        }
        const std::uint32_t length = BigEndian32(png, at);
        if (length > png.size() - at - 12) {
            return std::nullopt;
        }
        const ByteView typeAndData = png.subspan(at + 4, 4 + length);
        // The checksum covers the type and the data, but not the length.
        if (Crc(typeAndData) != BigEndian32(png, at + 8 + length)) {
            return std::nullopt;
        }
        const ByteView type = typeAndData.first(4);
        const ByteView body = typeAndData.subspan(4);
        auto is = [&type](const char* name) { return std::equal(type.begin(), type.end(), name); };
        if (first) {
            // The header comes first: its size, depth, colour type and methods.
            if (!is("IHDR") || length != 13) {
                return std::nullopt;
            }
            const std::uint32_t width = BigEndian32(body, 0);
            const std::uint32_t height = BigEndian32(body, 4);
            if (width == 0 || height == 0 || width > 0x7FFFFFFFU || height > 0x7FFFFFFFU ||
                !PngDepthFits(body[9], body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1) {
                return std::nullopt;
            }
            size = PngSize{width, height};
        } else if (is("IHDR")) {
            return std::nullopt;
        } else if (is("IDAT")) {
            data = true;
        } else if (is("IEND")) {
            // At least one data chunk must have come before. Bytes after this chunk are not looked
            // at.
            return data ? size : std::nullopt;
        }
        // Chunks of other types also get here, passed over once their checksum holds.
        at += 12 + length;
    }
}

std::optional<IconImage> CheckIconFile(ByteView file) {
    ByteReader in(file);
    const unsigned reserved = in.U16(0);
    const unsigned type = in.U16(2);
    const std::size_t count = in.U16(4);
    if (!in.Ok() || reserved != 0 || type != 1 || count == 0 ||
        !in.Has(kDirectoryHeader, count * kDirectoryEntry)) {
        return std::nullopt;
    }
    std::optional<IconImage> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kDirectoryHeader + i * kDirectoryEntry;
        const std::uint32_t bytes = in.U32(entry + 8);
        const std::uint32_t offset = in.U32(entry + 12);
        if (!in.Has(offset, bytes)) {
            return std::nullopt;
        }
        std::optional<IconImage> image = Inspect(file.subspan(offset, bytes));
        if (image && (!best || Better(*image, *best))) {
            // Inspect sees only the image's own bytes, so its place in the file is filled in here.
            image->at = offset;
            image->bytes = bytes;
            best = image;
        }
    }
    return best;
}

} // namespace picturecheck
