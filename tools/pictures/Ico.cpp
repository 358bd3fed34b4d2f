/*
 * Builds the icon file in memory as one growing run of bytes, after all pictures have passed the
 * size checks. EncodeIco writes the header, then a directory entry for each picture, then the
 * pictures in the same order. An entry states the length and position of data not yet written, so
 * ImageSize must foretell exactly what PutImage appends. Numbers go out low byte first, whatever
 * the host's byte order.
 */
#include "tools/pictures/Ico.h"

#include <stdexcept>

namespace pictures {
namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

void Put8(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put16(Bytes& out, std::uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}

// Rounds a row of single bits up to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8.
std::uint32_t MaskStride(int width) {
    return (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
}

// A 16 x 16 picture takes 40 + 1024 + 4 * 16 = 1128 bytes.
std::uint32_t ImageSize(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    return kInfoHeaderSize + width * height * 4 + MaskStride(image.width) * height;
}

// A side of 256 is written as 0 in the directory's single byte.
std::uint32_t DirectorySide(int side) {
    return side == 256 ? 0U : static_cast<std::uint32_t>(side);
}

void PutImage(Bytes& out, const Image& image) {
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(image.width * image.height) * 4;
    const std::uint32_t maskBytes = MaskStride(image.width) * static_cast<std::uint32_t>(image.height);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height) * 2); // the colour pixels and the mask
    Put16(out, 1);                                            // planes
    Put16(out, 32);
    Put32(out, 0); // BI_RGB
    Put32(out, pixelBytes + maskBytes);
    Put32(out, 0); // no resolution
    Put32(out, 0);
    Put32(out, 0); // no palette
    Put32(out, 0);
    // A positive height in the header means the bottom row is stored first, so y counts down.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    }
    // The mask: one bit a pixel, the leftmost in the high bit, set where nothing is drawn.
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(MaskStride(image.width), 0);
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y).a == 0) {
                // Pixel 10 goes to byte 1 as 0x80 >> 2 = 0x20.
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

Bytes EncodeIco(const std::vector<Image>& images) {
    if (images.empty() || images.size() > 0xffff) {
        throw std::invalid_argument("an icon file holds 1 to 65535 pictures");
    }
    // The upper limit lets DirectorySide fit a side into one byte and keeps the products in
    // ImageSize well within 32 bits.
    for (const Image& image : images) {
        if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256) {
            throw std::invalid_argument("an icon picture is 1 to 256 pixels a side");
        }
    }
    Bytes out;
    Put16(out, 0); // reserved
    Put16(out, 1); // an icon, not a cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = kDirectorySize + kEntrySize * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        Put8(out, DirectorySide(image.width));
        Put8(out, DirectorySide(image.height));
        Put8(out, 0);  // no palette
        Put8(out, 0);  // reserved
        Put16(out, 1); // planes
        Put16(out, 32);
        Put32(out, ImageSize(image));
        Put32(out, offset);
        offset += ImageSize(image);
    }
    // By now the offset has moved past the last picture, so it equals the size of the finished
    // file.
    out.reserve(offset);
    for (const Image& image : images) {
        PutImage(out, image);
    }
    return out;
}

} // namespace pictures
