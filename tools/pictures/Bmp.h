#pragma once
// Encodes pictures as Windows bitmap files (BITMAPFILEHEADER + BITMAPINFOHEADER, rows bottom-up).
#include "tools/pictures/Image.h"

#include <cstdint>
#include <vector>

namespace pictures {

using Bytes = std::vector<std::uint8_t>;

// 24 bits per pixel; alpha is dropped.
Bytes EncodeBmp24(const Image& image);

// 32 bits per pixel, BI_RGB, the fourth byte of each pixel holding straight alpha.
Bytes EncodeBmp32(const Image& image);

// 8 bits per pixel with the image's palette (at most 256 entries).
Bytes EncodeBmp8(const IndexedImage& image);

} // namespace pictures
