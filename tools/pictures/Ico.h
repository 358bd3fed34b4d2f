#pragma once
// Encodes icons as Windows icon files: a directory of entries, then each picture as a 32-bit
// BITMAPINFOHEADER bitmap (height doubled to cover the mask), its pixels bottom-up with straight alpha,
// and a 1-bit AND mask that marks the fully transparent pixels for viewers that ignore alpha.
#include "tools/pictures/Bmp.h"
#include "tools/pictures/Image.h"

#include <vector>

namespace pictures {

// One entry per picture, in the order given; each side 1 to 256 pixels.
Bytes EncodeIco(const std::vector<Image>& images);

} // namespace pictures
