/*
 * Turns a picture in memory into the complete bytes of an uncompressed bitmap file. Each encoder
 * first has Headers check the size and write the fixed 54 bytes, then appends a palette if it uses
 * one, then the pixel rows from the last to the first. Everything goes onto the end of one vector,
 * so the order of the calls is the layout of the file, and the sizes stored in the headers must
 * agree with what the encoder appends afterwards.
 */
#include "tools/pictures/Bmp.h"

#include <stdexcept>

namespace pictures {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre = 3780; // 96 dots per inch

void Put16(Bytes& out, std::uint16_t v) {
    // Low byte first, as the format requires, whatever the byte order of the machine.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t Stride(int width, int bitsPerPixel) {
    // Rounds a row up to whole 32-bit units. Width 3 at 24 bits: (72 + 31) / 32 = 3 units, so 12
    // bytes for 9 bytes of colour.
    return (static_cast<std::uint32_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// Both headers; the pixel rows follow the palette.
Bytes Headers(int width, int height, int bitsPerPixel, std::uint32_t paletteEntries) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("a bitmap needs a positive size");
    }
    const std::uint32_t imageSize = Stride(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
    // 54 without a palette; 256 entries give 54 + 1024 = 1078.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + paletteEntries * 4;
    Bytes out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0); // reserved
    Put32(out, offset);

    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height)); // positive: bottom-up
    Put16(out, 1);                                  // planes
    Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
    Put32(out, 0); // BI_RGB
    Put32(out, imageSize);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, paletteEntries);
    Put32(out, 0); // all colours important
    return out;
}

void PadRow(Bytes& out, std::size_t rowStart, std::uint32_t stride) {
    // Counts from the row's start, not the file's, because the pixels can begin at an offset such
    // as 54, which is no multiple of 4.
    while (out.size() - rowStart < stride) {
        out.push_back(0);
    }
}

} // namespace

Bytes EncodeBmp24(const Image& image) {
    Bytes out = Headers(image.width, image.height, 24, 0);
    const std::uint32_t stride = Stride(image.width, 24);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r});
        }
        PadRow(out, rowStart, stride);
    }
    return out;
}

Bytes EncodeBmp32(const Image& image) {
    Bytes out = Headers(image.width, image.height, 32, 0);
    // Four bytes per pixel fill whole 32-bit units, so no row needs padding.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    }
    return out;
}

Bytes EncodeBmp8(const IndexedImage& image) {
    if (image.palette.empty() || image.palette.size() > 256) {
        throw std::invalid_argument("an 8-bit bitmap needs 1 to 256 palette entries");
    }
    const auto entries = static_cast<std::uint32_t>(image.palette.size());
    Bytes out = Headers(image.width, image.height, 8, entries);
    for (const Rgba& c : image.palette) {
        out.insert(out.end(), {c.b, c.g, c.r, std::uint8_t{0}});
    }
    const std::uint32_t stride = Stride(image.width, 8);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.At(x, y);
            // A palette may have fewer than 256 entries, so a byte can point past it.
            if (index >= entries) {
                throw std::invalid_argument("a pixel refers past the palette");
            }
            out.push_back(index);
        }
        PadRow(out, rowStart, stride);
    }
    return out;
}

} // namespace pictures
