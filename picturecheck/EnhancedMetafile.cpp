/*
 * Checks an enhanced metafile from its first byte to its end record without drawing it, and works
 * out the picture's size in pixels. CheckEnhancedMetafile reads the header, derives the transform
 * from device pixels to the picture and builds one Canvas, then walks the records in file order.
 * Records other than the header and the end record go to Play, which tests their sizes and fields
 * and hands their geometry to the canvas. The canvas carries mapping, position, path and clipping
 * from one record to the next, so the order of calls matters. The first record refused ends the
 * check without a result.
 */
#include "picturecheck/EnhancedMetafile.h"

#include "picturecheck/Dib.h"
#include "picturecheck/Limits.h"
#include "picturecheck/MetafileRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace picturecheck {
namespace {

using namespace emr;

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
// The fields up to the device's size in millimetres end at byte 88.
constexpr std::size_t kHeaderMinimum = 88;
// Set in an object index that names one of the platform's stock objects instead of a slot in the
// file's own table.
constexpr std::uint32_t kStockObject = 0x80000000U;
constexpr std::uint32_t kLastStockObject = 19; // DC_PEN
constexpr std::uint32_t kDefaultPalette = kStockObject | 15;
constexpr std::size_t kRegionHeader = 32;
constexpr std::uint32_t kRegionRectangles = 1;
constexpr std::uint32_t kTextOpaque = 0x0002, kTextClipped = 0x0004, kTextGlyphIndex = 0x0010,
                        kTextPdy = 0x2000;
// Brush styles 0 to 2 are solid, empty and hatched, so they need no bitmap.
constexpr std::uint32_t kLastPlainBrush = 2, kLastHatch = 5;
constexpr std::uint32_t kGeometricPen = 0x00010000, kPenTypeMask = 0x000F0000;
constexpr std::uint32_t kUserStyleEntries = 16;
// The face name starts 28 bytes into the font description and takes 32 two-byte characters: 28 +
// 64 = 92.
constexpr std::size_t kLogFontBytes = 92, kFaceNameChars = 32, kFaceNameAt = 28;
constexpr double kLongestSweep = 720; // degrees

// A view of one record. Offsets count from its type field, so the fields after type and size start
// at byte 8. It owns nothing and is valid only as long as the file's bytes. Signed integers come
// back as double, which holds each 32-bit value exactly and lets later differences and absolute
// values leave the 32-bit range.
struct Record {
    ByteView bytes; // the whole record
    std::uint32_t type = 0;

    std::size_t Size() const { return bytes.size(); }
    bool Has(std::uint64_t size) const { return bytes.size() >= size; }
    std::uint32_t U(std::size_t at) const { return ByteReader(bytes).U32(at); }
    double I(std::size_t at) const { return ByteReader(bytes).I32(at); }
    double S16(std::size_t at) const { return ByteReader(bytes).I16(at); }
    double F(std::size_t at) const { return ByteReader(bytes).F32(at); }
    Point At(std::size_t at) const { return Point{I(at), I(at + 4)}; }
    Transform Xform(std::size_t at) const {
        return Transform{F(at), F(at + 4), F(at + 8), F(at + 12), F(at + 16), F(at + 20)};
    }
    // `count` items of `itemBytes` from `at`, inside the record.
    bool Holds(std::uint64_t at, std::uint64_t count, std::uint64_t itemBytes) const {
        // Dividing the room left keeps count * itemBytes from overflowing. In a record of 100
        // bytes, 8-byte points from byte 28 have 72 / 8 = 9 places, so a count of 10 is refused.
        // The test of `at` must come first, or the subtraction could wrap.
        return at <= bytes.size() && count <= (bytes.size() - at) / itemBytes;
    }
};

bool Finite(float v) {
    return std::isfinite(v);
}

// Tests object indices against the size of the handle table given in the header. It keeps that
// size alone, not what the slots hold: with 5 handles, indices 1 to 4 pass.
class Objects {
public:
    explicit Objects(std::uint32_t handles) : handles_(handles) {}
    // Index 0 stands for the metafile itself.
    bool Slot(std::uint32_t index) const { return index >= 1 && index < handles_; }
    // A stock object has the high bit set and a number up to 19: 0x80000013 passes, 0x80000014
    // does not.
    bool Selectable(std::uint32_t index) const {
        return Slot(index) || ((index & kStockObject) != 0 && (index & ~kStockObject) <= kLastStockObject);
    }

private:
    std::uint32_t handles_;
};

constexpr std::uint32_t kMonochromeUse = 2; // a one-bit pattern brush's bits, without a table

// The value 2 is refused here because a single record type may use it; Bitmap deals with that case
// before it calls.
std::optional<ColourUse> UseOf(std::uint32_t value) {
    switch (value) {
    case 0:
        return ColourUse::Colours;
    case 1:
        return ColourUse::PaletteIndices;
    default:
        return std::nullopt;
    }
}

// A bitmap whose header and table lie in one stretch of the record and its pixels in another. `rows`:
// the scan lines its pixels hold, when not all of them.
std::optional<DibHeader> Bitmap(const Record& r, std::size_t fields, std::uint32_t usage,
                                std::optional<std::size_t> rows = std::nullopt) {
    // Four fields in a row give the offset and size of the header part, then of the pixels. They
    // are widened to 64 bits so that the sums below cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20
    // would come out as 0x10.
    const std::uint64_t headerAt = r.U(fields), headerBytes = r.U(fields + 4);
    const std::uint64_t pixelsAt = r.U(fields + 8), pixelBytes = r.U(fields + 12);
    const std::optional<ColourUse> use =
        r.type == kCreateMonoBrush && usage == kMonochromeUse ? ColourUse::NoTable : UseOf(usage);
    if (!use || headerAt + headerBytes > r.Size() || pixelsAt + pixelBytes > r.Size()) {
        return std::nullopt;
    }
    // Only the header's own stretch is passed on, so a colour table that runs past headerBytes is
    // refused even when the record goes on.
    std::optional<DibHeader> h =
        ReadDibHeader(r.bytes.subspan(headerAt, headerBytes), *use, limits::kRecordBitmapPixels);
    // Run-length coded pixels are not accepted in records, so the size needed is plain arithmetic:
    // a 24-bit bitmap 10 pixels wide has rows of 32 bytes, and 5 rows need 160.
    if (!h || h->RunLength() || h->Stride() * rows.value_or(h->Rows()) > pixelBytes) {
        return std::nullopt;
    }
    return h;
}

// Takes Rows() because the stored height is negative when the top row comes first, and multiplies
// in 64 bits.
std::int64_t PixelsOf(const DibHeader& h) {
    return static_cast<std::int64_t>(h.width) * static_cast<std::int64_t>(h.Rows());
}

// Points of 32 or 16 bits a coordinate.
std::vector<Point> Points(const Record& r, std::size_t at, std::size_t count, bool small) {
    // Callers must have limited the count and tested it with Holds, since the whole vector is
    // allocated at once. In a list at byte 28, the third point is read at 36 when small and at 44
    // otherwise.
    std::vector<Point> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = small ? Point{r.S16(at + 4 * i), r.S16(at + 4 * i + 2)} : r.At(at + 8 * i);
    }
    return points;
}

// Handles the records with a single point list. The count is held against the limit and the
// record's size before Points allocates for it.
bool Poly(const Record& r, Canvas& canvas, bool small) {
    const std::uint32_t count = r.U(24);
    if (!r.Has(28) || count > limits::kRecordPoints || !r.Holds(28, count, small ? 4 : 8)) {
        return false;
    }
    const std::vector<Point> points = Points(r, 28, count, small);
    switch (r.type) {
    case kPolygon:
    case kPolygon16:
        return canvas.Polygon(points);
    case kPolyline:
    case kPolyline16:
        return canvas.Polyline(points);
    case kPolylineTo:
    case kPolylineTo16:
        return canvas.Polyline(points, false, true);
    // One start point and three more for each curve: two curves take 7 points, and 7 % 3 is 1. The
    // records that go on from the current position leave the start out, so there two curves take
    // 6.
    case kPolyBezier:
    case kPolyBezier16:
        return count % 3 == 1 && canvas.Polyline(points, true);
    default: // Bezier curves from the current position
        return count % 3 == 0 && canvas.Polyline(points, true, true);
    }
}

// Several figures share one point array. A count for each figure stands from byte 32 and the
// points follow: with 3 figures they start at 32 + 12 = 44.
bool PolyPoly(const Record& r, Canvas& canvas, bool small) {
    const std::uint32_t polygons = r.U(24), total = r.U(28);
    if (!r.Has(32) || !r.Holds(32, polygons, 4)) {
        return false;
    }
    std::vector<std::uint32_t> counts(polygons);
    // Summed in 64 bits, so that counts such as 0xFFFFFFFF and 2 cannot wrap to a small total. The
    // sum must equal the stored total because the canvas gets points and counts separately, and
    // the counts have to divide the points exactly.
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < polygons; ++i) {
        counts[i] = r.U(32 + 4 * static_cast<std::size_t>(i));
        sum += counts[i];
    }
    const std::uint64_t pointsAt = 32 + 4 * static_cast<std::uint64_t>(polygons);
    if (sum != total || total > limits::kRecordPoints || !r.Holds(pointsAt, total, small ? 4 : 8)) {
        return false;
    }
    const bool closed = r.type == kPolyPolygon || r.type == kPolyPolygon16;
    return canvas.PolyPolygon(Points(r, static_cast<std::size_t>(pointsAt), total, small), counts, closed);
}

// Point types of a PolyDraw: moves, lines and Bezier points in threes, any of them closing a figure.
bool PolyDraw(const Record& r, Canvas& canvas, bool small) {
    const std::uint32_t count = r.U(24);
    const std::size_t pointBytes = small ? 4 : 8;
    // Each point also has a type byte, and these follow the whole point array, hence pointBytes +
    // 1. With 10 small points the types begin at 28 + 40 = 68.
    if (!r.Has(28) || count > limits::kRecordPoints || !r.Holds(28, count, pointBytes + 1)) {
        return false;
    }
    const std::size_t typesAt = 28 + pointBytes * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Bit 0 only says that the figure closes after this point, so it is cleared before the
        // comparison: 3 is a line (2) that closes.
        const std::uint8_t type = r.bytes[typesAt + i] & ~std::uint8_t{1};
        if (type == 4) { // a Bezier point: three of them in a row
            // The test of i + 2 comes first and keeps the reads inside the types: with 5 points, a
            // Bezier point at index 3 has only one point after it and is refused.
            if (i + 2 >= count || (r.bytes[typesAt + i + 1] & ~1) != 4 ||
                (r.bytes[typesAt + i + 2] & ~1) != 4) {
                return false;
            }
            i += 2;
        } else if (type != 2 && type != 6) {
            return false;
        }
    }
    return canvas.Polyline(Points(r, 28, count, small), true, true);
}

// Region data: a header, then its rectangles. `dataBytes` counts what the record gives it.
std::optional<std::uint32_t> Region(const Record& r, std::size_t at, std::uint64_t dataBytes) {
    // The offset is clamped because a subspan may not start past the end. An offset beyond the
    // record gives an empty view, and the reads below fail.
    const ByteView data = r.bytes.subspan(std::min<std::size_t>(at, r.Size()));
    ByteReader in(data);
    const std::uint32_t size = in.U32(0), type = in.U32(4), count = in.U32(8);
    // For data shorter than the region header the subtraction wraps, and the last comparison is
    // what refuses it, because dataBytes is no larger than the data. Two rectangles need 32 + 2 *
    // 16 = 64 bytes.
    if (!in.Ok() || dataBytes > data.size() || size != kRegionHeader || type != kRegionRectangles ||
        count > limits::kRegionRectangles || count > (data.size() - kRegionHeader) / 16 ||
        kRegionHeader + 16ULL * count > dataBytes) {
        return std::nullopt;
    }
    return count;
}

// A region painted, or (with `frame` the stroke's width and height) framed.
bool FillRegion(const Record& r, Canvas& canvas, std::size_t dataAt, const Point* frame = nullptr) {
    // Byte 24 holds the size of the region data in each record that comes here. Only the place of
    // the data differs (28, 32 or 40), with the brush and stroke fields before it.
    const std::optional<std::uint32_t> count = Region(r, dataAt, r.U(24));
    if (!count) {
        return false;
    }
    // The rectangles are gathered in one extent, so the canvas is asked once for the whole region.
    RegionExtent region;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t at = dataAt + kRegionHeader + 16 * static_cast<std::size_t>(i);
        region.Add(r.At(at), r.At(at + 8));
    }
    return canvas.Region(region, frame);
}

bool Text(const Record& r, Canvas& canvas) {
    if (!r.Has(76)) {
        return false;
    }
    const std::uint32_t mode = r.U(24), chars = r.U(44), stringAt = r.U(48), options = r.U(52),
                        dxAt = r.U(72);
    // Glyph indices take 16 bits even in the narrow-character record, so the flag alone makes the
    // string two bytes a character.
    const bool wide = r.type == kExtTextOutW || (options & kTextGlyphIndex) != 0;
    // String and spacing are found by offsets from the record's start. Ten wide characters need 20
    // bytes at stringAt and, when each has a y step too, 80 bytes at dxAt. A dxAt of 0 means that
    // no spacing is given.
    if ((mode != 1 && mode != 2) || !Finite(static_cast<float>(r.F(28))) ||
        !Finite(static_cast<float>(r.F(32))) || !r.Holds(stringAt, chars, wide ? 2 : 1) ||
        (dxAt != 0 && !r.Holds(dxAt, chars, (options & kTextPdy) != 0 ? 8 : 4))) {
        return false;
    }
    // The rectangle matters only when the text is clipped to it or its background is filled;
    // otherwise the canvas gets a null pointer.
    const bool withRectangle = (options & (kTextOpaque | kTextClipped)) != 0;
    const Point rectangle[2] = {r.At(56), r.At(64)};
    return canvas.Text(r.At(36), chars, withRectangle ? rectangle : nullptr);
}

// BitBlt and the records laid out as StretchBlt: destination, operation, source transform, source.
bool Blit(const Record& r, Canvas& canvas, bool stretched) {
    // Both layouts agree up to byte 100, so the same offsets serve below. The stretched one adds
    // the source's width and height, 8 bytes.
    if (!r.Has(stretched ? 108 : 100)) {
        return false;
    }
    const Transform source = r.Xform(52);
    if (!Finite(static_cast<float>(source.m11)) || !Finite(static_cast<float>(source.m12)) ||
        !Finite(static_cast<float>(source.m21)) || !Finite(static_cast<float>(source.m22)) ||
        !Finite(static_cast<float>(source.dx)) || !Finite(static_cast<float>(source.dy))) {
        return false;
    }
    std::int64_t pixels = 0;
    // The platform takes the record for a pattern fill when it names no source bitmap.
    if (r.U(84) != 0) {
        const std::optional<DibHeader> h = Bitmap(r, 84, r.U(80));
        if (!h) {
            return false;
        }
        // Alpha blending copies the pixels the record gives into a bitmap made from the header.
        if (r.type == kAlphaBlend && r.U(96) > h->PixelBytes()) {
            // Bitmap has already refused too few pixel bytes. Here the same size field is held
            // from above as well, so that the copy fits.
            return false;
        }
        pixels = PixelsOf(*h);
    } else if (r.type == kTransparentBlt) {
        // A transparent blit compares source pixels with a key colour, so it has no form without a
        // source.
        return false;
    }
    return canvas.Blit(r.At(24), r.I(32), r.I(36), pixels);
}

bool Gradient(const Record& r, Canvas& canvas) {
    const std::uint32_t vertices = r.U(24), pieces = r.U(28), mode = r.U(32);
    // A triangle names three vertices by 4-byte index, a rectangle two opposite corners.
    const std::uint64_t pieceBytes = mode == 2 ? 12 : 8;
    if (!r.Has(36) || mode > 2 || !r.Holds(36, vertices, 16) ||
        !r.Holds(36 + 16ULL * vertices, pieces, pieceBytes)) {
        return false;
    }
    const std::size_t piecesAt = 36 + 16 * static_cast<std::size_t>(vertices);
    // Each index is held against the vertex count before it picks a 16-byte vertex, of which only
    // the position in the first 8 bytes is used. With 4 vertices the pieces start at 36 + 64 =
    // 100.
    for (std::uint32_t i = 0; i < pieces; ++i) {
        const std::size_t at = piecesAt + static_cast<std::size_t>(pieceBytes) * i;
        Point corner[3];
        for (std::size_t k = 0; k < pieceBytes / 4; ++k) {
            const std::uint32_t index = r.U(at + 4 * k);
            if (index >= vertices) {
                return false;
            }
            corner[k] = r.At(36 + 16 * static_cast<std::size_t>(index));
        }
        RegionExtent rectangle;
        rectangle.Add(corner[0], corner[1]);
        const bool ok =
            mode == 2 ? canvas.Triangle(corner[0], corner[1], corner[2]) : canvas.Region(rectangle);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The callers have tested that the mode lies between 1 and 5. Union, exclusive or and difference
// (2 to 4) go together as Combine.
ClipMode ClipModeOf(std::uint32_t mode) {
    return mode == 5 ? ClipMode::Replace : (mode == 1 ? ClipMode::Intersect : ClipMode::Combine);
}

// Tells whether a record may be played, and applies its effect to the canvas on the way. Where a
// case is one && chain, the size test comes first, so that fields are read only from a record long
// enough, and the canvas, if asked, comes last, so that a record with bad fields does not reach
// it.
bool Play(const Record& r, Canvas& canvas, const Objects& objects) {
    auto size = [&r](std::uint64_t n) { return r.Has(n); };
    switch (r.type) {
    // For this group and the next the size is the whole test; the canvas is not told of these
    // records.
    case kSetBrushOrgEx:
    case kOffsetClipRgn:
    case kSetTextJustification:
        return size(16);
    case kSetMapperFlags:
    case kSetBkMode:
    case kSetPolyFillMode:
    case kSetRop2:
    case kSetStretchBltMode:
    case kSetTextAlign:
    case kSetTextColor:
    case kSetBkColor:
    case kSetArcDirection:
    case kSetMiterLimit:
    case kSetIcmMode:
        return size(12);
    case kSetMetaRgn:
    case kRealizePalette:
    case kCloseFigure:
    case kFlattenPath:
        return true; // records are at least 8 bytes
    case kSetLayout:
        return size(12) && r.U(8) <= 1;
    case kSetMapMode:
        return size(12) && canvas.SetMapMode(r.U(8));
    case kSetWindowExtEx:
        return size(16) && canvas.SetWindowExtent(r.I(8), r.I(12));
    case kSetWindowOrgEx:
        return size(16) && canvas.SetWindowOrigin(r.I(8), r.I(12));
    case kSetViewportExtEx:
        return size(16) && canvas.SetViewportExtent(r.I(8), r.I(12));
    case kSetViewportOrgEx:
        return size(16) && canvas.SetViewportOrigin(r.I(8), r.I(12));
    case kScaleViewportExtEx:
        return size(24) && canvas.ScaleViewportExtent(r.I(8), r.I(12), r.I(16), r.I(20));
    case kScaleWindowExtEx:
        return size(24) && canvas.ScaleWindowExtent(r.I(8), r.I(12), r.I(16), r.I(20));
    case kSetWorldTransform:
        return size(32) && canvas.SetWorldTransform(r.Xform(8));
    case kModifyWorldTransform:
        return size(36) && canvas.ModifyWorldTransform(r.Xform(8), r.U(32));
    case kSaveDc:
        canvas.Save();
        return true;
    case kRestoreDc:
        if (!size(12)) {
            return false;
        }
        // The field is signed: the platform takes a negative number as relative, -1 being the
        // state saved last.
        canvas.Restore(static_cast<std::int64_t>(r.I(8)));
        return true;
    case kSelectObject:
        return size(12) && objects.Selectable(r.U(8));
    case kDeleteObject:
        return size(12) && objects.Slot(r.U(8));
    case kSelectPalette:
        return size(12) && (objects.Slot(r.U(8)) || r.U(8) == kDefaultPalette);
    case kCreatePen:
        if (!size(28) || !objects.Slot(r.U(8))) {
            return false;
        }
        canvas.PenCreated(r.I(16));
        return true;
    case kExtCreatePen: {
        // Bytes 12 to 27 place a bitmap for pens with a pattern. They are not read, because the
        // brush styles that would use it, those above 2, are refused.
        const std::uint32_t style = r.U(28), brush = r.U(36), entries = r.U(48);
        if (!size(52) || !objects.Slot(r.U(8)) || brush > kLastPlainBrush ||
            (brush == 2 && r.U(44) > kLastHatch) || entries > kUserStyleEntries || !r.Holds(52, entries, 4)) {
            return false;
        }
        // Cosmetic pens are passed on as width 0 and undashed, whatever the record says. Line
        // styles 0, 5 and 6 are solid, invisible and solid inside the frame, so they do not count
        // as dashed.
        const bool geometric = (style & kPenTypeMask) == kGeometricPen;
        const std::uint32_t dashes = style & 0x0F; // dash, dot, dash-dot, dash-dot-dot, user's own
        canvas.PenCreated(geometric ? r.I(32) : 0,
                          geometric && ((dashes >= 1 && dashes <= 4) || dashes == 7));
        return true;
    }
    case kCreateBrushIndirect:
        return size(24) && objects.Slot(r.U(8)) && r.U(12) <= kLastPlainBrush &&
               (r.U(12) != 2 || r.U(20) <= kLastHatch);
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt:
        return size(32) && objects.Slot(r.U(8)) && Bitmap(r, 16, r.U(12)).has_value();
    case kCreatePalette:
        // The 16-bit number of entries stands at 14 and the entries follow from 16: 256 colours
        // need a record of 1040 bytes.
        return size(16) && objects.Slot(r.U(8)) && r.Holds(16, ByteReader(r.bytes).U16(14), 4);
    case kExtCreateFontIndirectW: {
        if (!size(12 + kLogFontBytes) || !objects.Slot(r.U(8))) {
            return false;
        }
        // The name must end within its 32 characters, or code that reads it as a terminated string
        // would run past the field.
        bool terminated = false;
        for (std::size_t i = 0; i < kFaceNameChars && !terminated; ++i) {
            terminated = ByteReader(r.bytes).U16(12 + kFaceNameAt + 2 * i) == 0;
        }
        if (!terminated) {
            return false;
        }
        // Height and width may be negative or zero, so the larger magnitude stands for the font's
        // size: a height of -12 with a width of 0 gives 12.
        canvas.FontCreated(std::max(std::fabs(r.I(12)), std::fabs(r.I(16))));
        return true;
    }
    case kMoveToEx:
        return size(16) && canvas.MoveTo(r.At(8));
    case kLineTo:
        return size(16) && canvas.LineTo(r.At(8));
    case kSetPixelV:
        return size(20) && canvas.Pixel(r.At(8));
    case kRectangle:
        return size(24) && canvas.Shape(Box::Rectangle, r.At(8), r.At(16));
    case kEllipse:
        return size(24) && canvas.Shape(Box::Ellipse, r.At(8), r.At(16));
    case kRoundRect:
        return size(32) && canvas.Shape(Box::RoundRectangle, r.At(8), r.At(16));
    case kArc:
    case kChord:
    case kPie:
    case kArcTo: {
        if (!size(40)) {
            return false;
        }
        const Point ends[2] = {r.At(24), r.At(32)};
        const Box kind = r.type == kChord ? Box::Chord : (r.type == kPie ? Box::Pie : Box::Arc);
        // ArcTo also uses the current position. The line to the start point must come before the
        // arc, since it begins where the last record left off, and MoveTo then leaves the position
        // at the end point.
        if (r.type == kArcTo && !canvas.LineTo(ends[0])) {
            return false;
        }
        return canvas.Shape(kind, r.At(8), r.At(16), ends) && (r.type != kArcTo || canvas.MoveTo(ends[1]));
    }
    case kAngleArc: {
        // A sweep of more than a turn is drawn round again for every turn.
        if (!size(28) || !Finite(static_cast<float>(r.F(20))) || !Finite(static_cast<float>(r.F(24))) ||
            std::fabs(r.F(24)) > kLongestSweep) {
            return false;
        }
        const Point centre = r.At(8);
        // The arc is measured as a full circle, whatever its sweep: centre (100, 50) and radius 30
        // give the box from (70, 20) to (130, 80). The joining line and the final position are
        // taken at the centre, not on the circle.
        const double radius = r.U(16);
        const Point a{centre.x - radius, centre.y - radius}, b{centre.x + radius, centre.y + radius};
        return canvas.LineTo(centre) && canvas.Shape(Box::Arc, a, b) && canvas.MoveTo(centre);
    }
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
        return Poly(r, canvas, false);
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16:
        return Poly(r, canvas, true);
    case kPolyPolyline:
    case kPolyPolygon:
        return PolyPoly(r, canvas, false);
    case kPolyPolyline16:
    case kPolyPolygon16:
        return PolyPoly(r, canvas, true);
    case kPolyDraw:
        return PolyDraw(r, canvas, false);
    case kPolyDraw16:
        return PolyDraw(r, canvas, true);
    case kBeginPath:
        canvas.BeginPath();
        return true;
    case kEndPath:
        canvas.EndPath();
        return true;
    case kAbortPath:
        canvas.AbortPath();
        return true;
    case kFillPath:
        return size(24) && canvas.FillPath(true, false);
    case kStrokeAndFillPath:
        return size(24) && canvas.FillPath(true, true);
    case kStrokePath:
        return size(24) && canvas.FillPath(false, true);
    // Widening turns the path into the outline a stroke would cover, so it is measured as a
    // stroke. The record has no fields of its own to test.
    case kWidenPath:
        return canvas.FillPath(false, true);
    case kSelectClipPath:
        return size(12) && r.U(8) >= 1 && r.U(8) <= 5 && canvas.ClipPath(ClipModeOf(r.U(8)));
    case kExcludeClipRect:
        return size(24) && canvas.ClipRectangle(ClipMode::Combine);
    case kIntersectClipRect:
        return size(24) && canvas.ClipRectangle(ClipMode::Intersect);
    case kExtSelectClipRgn: {
        const std::uint32_t mode = r.U(12);
        // The size test must stand before Size() - 16, which would wrap for a shorter record.
        if (!size(16) || mode < 1 || mode > 5 || r.U(8) > r.Size() - 16) {
            return false;
        }
        // The platform reads a region whenever the record is long enough to hold a region header.
        if (r.Size() < 16 + 4 + kRegionHeader) {
            // Below 16 + 4 + 32 = 52 bytes no region is read, and the clip counts as one
            // rectangle.
            return canvas.ClipRegion(ClipModeOf(mode), 1);
        }
        // The region is measured against all bytes after the fixed fields, not against the size in
        // byte 8, in keeping with how the platform decides to read it.
        const std::optional<std::uint32_t> count = Region(r, 16, r.Size() - 16);
        return count && canvas.ClipRegion(ClipModeOf(mode), *count);
    }
    case kGdiComment:
        return size(12) && r.Holds(12, r.U(8), 1);
    case kFillRgn:
        return size(32) && objects.Slot(r.U(28)) && FillRegion(r, canvas, 32);
    case kFrameRgn: {
        const Point stroke = r.At(32);
        return size(40) && objects.Slot(r.U(28)) && FillRegion(r, canvas, 40, &stroke);
    }
    case kInvertRgn:
    case kPaintRgn:
        return size(28) && FillRegion(r, canvas, 28);
    case kBitBlt:
        return Blit(r, canvas, false);
    case kStretchBlt:
    case kAlphaBlend:
    case kTransparentBlt:
        return Blit(r, canvas, true);
    case kStretchDiBits: {
        if (!size(80)) {
            return false;
        }
        // The bitmap fields start at 48 here, and the destination's size stands at the record's
        // end, at 72 and 76.
        const std::optional<DibHeader> h = Bitmap(r, 48, r.U(64));
        return h && canvas.Blit(r.At(24), r.I(72), r.I(76), PixelsOf(*h));
    }
    case kSetDiBitsToDevice: {
        if (!size(76)) {
            return false;
        }
        // The pixels hold the scan lines the record names.
        const std::uint32_t lines = r.U(72);
        const std::optional<DibHeader> h = Bitmap(r, 48, r.U(64), lines);
        // Only the lines named count: 10 lines of a bitmap 200 wide are 2000 pixels, whatever its
        // height. The record does not scale, so the source's size at 40 and 44 serves for the
        // destination too.
        return h && lines <= h->Rows() &&
               canvas.Blit(r.At(24), r.I(40), r.I(44), static_cast<std::int64_t>(h->width) * lines);
    }
    case kExtTextOutA:
    case kExtTextOutW:
        return Text(r, canvas);
    case kGradientFill:
        return Gradient(r, canvas);
    default:
        // Unknown types are refused rather than passed over, since nothing here can say what their
        // fields must hold.
        return false;
    }
}

} // namespace

// The header fields are read in one go and judged together, as in.Ok() answers for the reads
// before it. From then on totalBytes is the bound, not the file's length, so bytes after it are
// left out of the result.
std::optional<EnhancedMetafile> CheckEnhancedMetafile(ByteView file, const Screen& screen) {
    ByteReader in(file);
    const std::uint32_t type = in.U32(0);
    const std::uint32_t headerBytes = in.U32(4);
    const std::int32_t frameLeft = in.I32(24), frameTop = in.I32(28), frameRight = in.I32(32),
                       frameBottom = in.I32(36);
    const std::uint32_t signature = in.U32(40);
    const std::uint32_t totalBytes = in.U32(48);
    const std::uint32_t handles = in.U16(56);
    const std::uint32_t descriptionChars = in.U32(60), descriptionAt = in.U32(64);
    const std::int32_t devicePixelsX = in.I32(72), devicePixelsY = in.I32(76);
    const std::int32_t deviceMillimetresX = in.I32(80), deviceMillimetresY = in.I32(84);
    if (!in.Ok() || type != kHeader || signature != kSignature || headerBytes < kHeaderMinimum ||
        headerBytes % 4 != 0 || totalBytes < headerBytes || totalBytes % 4 != 0 || totalBytes > file.size() ||
        handles < 1 || !screen.Sound()) {
        return std::nullopt;
    }
    // The text takes two bytes a character and must start after the fixed header fields. The sum
    // is made in 64 bits so that it cannot wrap.
    if (descriptionChars != 0 &&
        (descriptionAt < kHeaderMinimum || descriptionAt + 2ULL * descriptionChars > totalBytes)) {
        return std::nullopt;
    }
    // Only a header of 100 bytes or more has the pixel format fields; in a shorter one these
    // offsets lie outside the header.
    if (headerBytes >= 100) {
        const std::uint64_t formatBytes = in.U32(88), formatAt = in.U32(92);
        if (formatBytes != 0 && formatAt + formatBytes > totalBytes) {
            return std::nullopt;
        }
    }

    // The frame (hundredths of a millimetre) in pixels of the device the picture was made on. Playing
    // maps the frame onto the picture's own size from the same measures.
    const double frameWidth = static_cast<double>(frameRight) - frameLeft;
    const double frameHeight = static_cast<double>(frameBottom) - frameTop;
    if (devicePixelsX <= 0 || devicePixelsY <= 0 || deviceMillimetresX <= 0 || deviceMillimetresY <= 0 ||
        frameWidth == 0 || frameHeight == 0) {
        return std::nullopt;
    }
    // A frame of 2540 units (25.4 mm) on a device with 1920 pixels over 508 mm gives 2540 * 1920 /
    // 50800 = 96 pixels. The frame may run backwards, so its magnitude gives the size, while
    // frameWidth keeps its sign for the transform.
    const double width = std::round(std::fabs(frameWidth) * devicePixelsX / (deviceMillimetresX * 100.0));
    const double height = std::round(std::fabs(frameHeight) * devicePixelsY / (deviceMillimetresY * 100.0));
    // Tested as double, before the casts, because converting a value outside the integer's range
    // is undefined.
    if (width < 1 || height < 1 || width > limits::kPictureSide || height > limits::kPictureSide) {
        return std::nullopt;
    }
    EnhancedMetafile result;
    result.bytes = totalBytes;
    result.width = static_cast<std::int32_t>(width);
    result.height = static_cast<std::int32_t>(height);

    // Scales device pixels to picture pixels. With the numbers above, 96 * 100 / 2540 * (508 /
    // 1920) = 1. Rounding the size moves it slightly off 1, and a mirrored frame makes it
    // negative.
    const double scaleX =
        width * 100.0 / frameWidth * (static_cast<double>(deviceMillimetresX) / devicePixelsX);
    const double scaleY =
        height * 100.0 / frameHeight * (static_cast<double>(deviceMillimetresY) / devicePixelsY);
    // The offsets bring the frame's left and top edges to 0: a frame 2540 wide that begins at 254
    // shifts a 96-pixel picture by -9.6.
    const Transform toPicture{
        scaleX, 0, 0, scaleY, -width / frameWidth * frameLeft, -height / frameHeight * frameTop};
    Canvas canvas(screen, toPicture);
    const Objects objects(handles);

    // Every record lies inside the file, the header comes first and only there, and the last is the end
    // record; the platform plays every record up to the size the header gives.
    bool ended = false;
    for (std::size_t at = 0; at < totalBytes;) {
        Record r;
        r.type = in.U32(at);
        const std::uint32_t recordBytes = in.U32(at + 4);
        // A size of at least 8 makes the loop advance each time, and `at` is below totalBytes
        // here, so the subtraction cannot wrap. The canvas is asked once for each record, header
        // and end record included.
        if (!in.Ok() || recordBytes < 8 || recordBytes % 4 != 0 || recordBytes > totalBytes - at ||
            !canvas.Record()) {
            return std::nullopt;
        }
        r.bytes = file.subspan(at, recordBytes);
        at += recordBytes;
        if (r.type == kHeader) {
            // `at` is already past the record, so only the first one can end at headerBytes: after
            // a header of 108 bytes, a second one would end at 116 or later.
            if (at != headerBytes) {
                return std::nullopt;
            }
        } else if (r.type == kEof) {
            ByteReader eof(r.bytes);
            const std::uint64_t entries = eof.U32(8), entriesAt = eof.U32(12);
            // The end record must reach totalBytes exactly, so nothing can follow it. Its palette
            // entries, if it has some, must lie inside it.
            if (at != totalBytes || recordBytes < 20 || (entries != 0 && !r.Holds(entriesAt, entries, 4))) {
                return std::nullopt;
            }
            ended = true;
        } else if (!Play(r, canvas, objects)) {
            return std::nullopt;
        }
    }
    if (!ended) {
        return std::nullopt;
    }
    return result;
}

} // namespace picturecheck
