#pragma once
// Enhanced metafiles (.emf): the header, and every record known, whole and within the limits, before
// the platform plays one.
#include "picturecheck/ByteReader.h"
#include "picturecheck/Canvas.h"

#include <cstdint>
#include <optional>

namespace picturecheck {

struct EnhancedMetafile {
    std::size_t bytes = 0; // header and records, as the platform takes them
    // The picture's size in pixels: its frame on the device it was made for.
    std::int32_t width = 0, height = 0;
};

std::optional<EnhancedMetafile> CheckEnhancedMetafile(ByteView file, const Screen& screen);

} // namespace picturecheck
