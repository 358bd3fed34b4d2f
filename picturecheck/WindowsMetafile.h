#pragma once
// Windows metafiles (.wmf), plain or behind a placeable header: every record known, whole and within
// the limits, before the platform plays one.
#include "picturecheck/ByteReader.h"
#include "picturecheck/Canvas.h"

#include <cstdint>
#include <optional>

namespace picturecheck {

struct WindowsMetafile {
    // Where the picture's size comes from: the placeable header's box, the window the records set, or
    // (neither being there) what the records draw, which only drawing them can measure.
    enum class Frame { Placeable, Window, Drawn };

    std::size_t recordsAt = 0; // past the placeable header, if any
    std::size_t bytes = 0;     // the metafile header and records, as the platform takes them
    Frame frame = Frame::Drawn;
    // The logical window that fills the picture, for Placeable and Window.
    std::int32_t originX = 0, originY = 0, extentX = 0, extentY = 0;
    // The picture's size in pixels, for Placeable and Window.
    std::int32_t width = 0, height = 0;
};

std::optional<WindowsMetafile> CheckWindowsMetafile(ByteView file, const Screen& screen);

} // namespace picturecheck
