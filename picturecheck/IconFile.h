#pragma once
// .ico files: a directory of images, each a bitmap with its transparency mask or a PNG stream.
#include "picturecheck/ByteReader.h"

#include <cstdint>
#include <optional>

namespace picturecheck {

struct IconImage {
    std::size_t at = 0; // in the file
    std::size_t bytes = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    unsigned bits = 0;
    bool png = false;
};

// The image an icon shows best: the largest, then the deepest, of the images that hold together. Every
// directory entry must lie inside the file; an image of a form not known here is passed over.
std::optional<IconImage> CheckIconFile(ByteView file);

// A PNG stream whose chunks lie inside it, each with a valid checksum, from a sound header to the end
// chunk. Gives the header's width and height.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
std::optional<PngSize> CheckPng(ByteView png);

} // namespace picturecheck
