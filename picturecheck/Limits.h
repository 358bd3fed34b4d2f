#pragma once
// How large a picture may be and how much work drawing it may take. A logo is outside input: these
// bound what any file can make the platform do, far above what a menu's picture needs.
#include <cstdint>

namespace picturecheck::limits {

// Bitmaps and icons, before anything is allocated for them.
constexpr std::int64_t kBitmapSide = 32767;
constexpr std::int64_t kBitmapPixels = 64LL * 1024 * 1024;
constexpr std::int64_t kIconSide = 1024;

// A metafile's own size in pixels, on each side.
constexpr double kPictureSide = 16384;
// Every point a metafile draws lies within this distance of the picture's origin, in device pixels.
constexpr double kCoordinate = 32768;
// Records of one metafile, the end record included.
constexpr std::uint32_t kRecords = 100000;
// A geometric pen's width and a font's height, in device pixels.
constexpr double kPenWidth = 1024;
constexpr double kFontHeight = 1024;
// Pixels of one bitmap inside a metafile record.
constexpr std::int64_t kRecordBitmapPixels = 16LL * 1024 * 1024;
// Points of one record.
constexpr std::uint32_t kRecordPoints = 1U << 20;
// Rectangles of one region inside a record.
constexpr std::uint32_t kRegionRectangles = 16384;
// An area no window shows more of at once: a fill's cost is counted up to it.
constexpr double kScreenArea = 8192.0 * 8192.0;
// The estimated work of drawing all records, about nanoseconds on a slow machine (picturecheck/Canvas.cpp
// weighs each kind of work): every record, filled pixels, scan lines crossed by edges when a polygon or
// path becomes a region, outline points and, for wide pens, the region their pieces are combined into,
// glyph pixels, bitmap pixels, and the clip region's rectangles every drawing is cut against.
constexpr double kWork = 4e9;

} // namespace picturecheck::limits
