/*
 * Decides whether a Windows metafile may be handed to the platform and works out the picture's
 * size in pixels. CheckWindowsMetafile reads the placeable header if there is one, lets
 * WalkRecords prove that the records lie end to end inside the file, then has PlayAll run them
 * against a Canvas, which keeps the drawing state and can refuse a record. The walk has to come
 * first, because PlayAll and Record index the bytes without checks of their own. Objects follows
 * the handle table along the way, so that a record naming a region can be charged for that
 * region's rectangles.
 */
#include "picturecheck/WindowsMetafile.h"

#include "picturecheck/Dib.h"
#include "picturecheck/Limits.h"
#include "picturecheck/MetafileRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace picturecheck {
namespace {

using namespace meta;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// Key at 0, box at 6 to 13, units per inch at 14, checksum at 20: the metafile proper starts at
// 22.
constexpr std::size_t kPlaceableHeader = 22;
constexpr std::size_t kHeaderBytes = 18;
// A record starts with its size in words as 32 bits and its function as 16, so parameter word 0 is
// at byte 6.
constexpr std::size_t kRecordHeaderWords = 3;

constexpr std::uint16_t kCommentEscape = 15;
// Opaque or clipped text brings a rectangle of four words between the options and the string.
constexpr std::uint16_t kTextOpaque = 0x0002, kTextClipped = 0x0004, kTextGlyphIndex = 0x0010,
                        kTextPdy = 0x2000;
// Brush styles whose record holds all there is to them: solid, hollow, hatched.
constexpr std::uint16_t kLastPlainBrush = 2;
constexpr std::uint16_t kLastHatch = 5;
constexpr std::uint16_t kPatternBrush = 3, kDibPatternBrush = 5;
// Compared with the low four bits of the style word; the higher bits are not looked at.
constexpr std::uint16_t kLastPenStyle = 8;
constexpr std::size_t kFaceNameBytes = 32;

// A view of one record, its parameters addressed by word index. The accessors do not check the
// index: call Has(n) first, where n is the highest index read plus one.
struct Record {
    ByteView bytes; // the whole record
    std::uint16_t function = 0;

    // Cannot wrap below zero: WalkRecords refuses a record shorter than its three header words.
    std::size_t Words() const { return bytes.size() / 2 - kRecordHeaderWords; }
    bool Has(std::size_t words) const { return Words() >= words; }
    std::uint16_t U(std::size_t i) const {
        const std::size_t at = 2 * (kRecordHeaderWords + i);
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    // Reads the word as signed: 0xFFFE gives -2, where U gives 65534.
    double S(std::size_t i) const { return static_cast<std::int16_t>(U(i)); }
    // The two indices are separate because the fixed parameters mostly store y before x, while
    // point lists store x first.
    Point At(std::size_t xWord, std::size_t yWord) const { return Point{S(xWord), S(yWord)}; }
    // A bitmap starting at parameter `word`, whole inside the record, its pixels uncompressed.
    std::optional<DibLayout> Bitmap(std::size_t word, ColourUse use) const {
        const std::size_t at = 2 * (kRecordHeaderWords + word);
        // Keeps subspan within its precondition. A bitmap starting exactly at the record's end
        // passes here and reaches CheckPackedDib as an empty view.
        if (at > bytes.size()) {
            return std::nullopt;
        }
        std::optional<DibLayout> dib = CheckPackedDib(bytes.subspan(at), use, limits::kRecordBitmapPixels);
        if (dib && dib->header.RunLength()) {
            return std::nullopt;
        }
        return dib;
    }
};

std::optional<ColourUse> UseOf(std::uint16_t value) {
    if (value > 1) {
        return std::nullopt;
    }
    return value == 0 ? ColourUse::Colours : ColourUse::PaletteIndices;
}

// Objects take the lowest free slot of the table the header sizes. A region keeps the extent of its
// rectangles for the drawings that use it.
class Objects {
public:
    explicit Objects(std::size_t count) : slots_(count) {}
    // Objects other than regions are created with the default extent, so a later Region() on their
    // slot gives no rectangles.
    bool Create(const RegionExtent& region = {}) {
        // No slot below `free_` is free, so a full table is walked once, not once a record.
        for (; free_ < slots_.size(); ++free_) {
            if (!slots_[free_].used) {
                // `free_` stays on the slot just taken; the next call steps over it.
                slots_[free_].used = true;
                slots_[free_].region = region;
                return true;
            }
        }
        return false; // the platform would lose it, and every later index would be off
    }
    // Tests the range alone. An index whose slot is empty passes, and Region then gives an empty
    // extent.
    bool Names(std::size_t index) const { return index < slots_.size(); }
    bool Delete(std::size_t index) {
        if (!Names(index)) {
            return false;
        }
        slots_[index] = Slot{};
        // Keeps the rule Create relies on. With `free_` at 5, deleting slot 2 moves it back to 2,
        // while deleting slot 7 leaves it at 5.
        free_ = std::min(free_, index);
        return true;
    }
    // The region at `index`; no rectangles when another kind of object or nothing is there.
    const RegionExtent& Region(std::size_t index) const { return slots_[index].region; }

private:
    struct Slot {
        bool used = false;
        RegionExtent region;
    };
    std::vector<Slot> slots_;
    std::size_t free_ = 0;
};

// A region record's bands: each a count of edges, its top and bottom, the edges in pairs, the count
// again.
std::optional<RegionExtent> ReadRegion(const Record& r) {
    constexpr std::size_t kBandsAt = 11;
    if (!r.Has(kBandsAt)) {
        return std::nullopt;
    }
    RegionExtent region;
    std::size_t at = kBandsAt;
    for (std::size_t band = 0; band < r.U(5); ++band) {
        if (!r.Has(at + 1)) {
            return std::nullopt;
        }
        const std::size_t edges = r.U(at);
        const std::size_t end = at + edges + 3;
        // Has(end + 1) makes the repeated count at `end` readable, and with it all the edges
        // before it. The rectangle total is tested before the band is added, so a refused region
        // costs no more than the limit.
        if (edges % 2 != 0 || !r.Has(end + 1) || r.U(end) != edges ||
            region.rectangles + edges / 2 > limits::kRegionRectangles) {
            return std::nullopt;
        }
        for (std::size_t pair = 0; pair < edges / 2; ++pair) {
            // Each pair of edges becomes a rectangle from (left, top) to (right, bottom), with top
            // and bottom shared by the whole band.
            region.Add(r.At(at + 3 + 2 * pair, at + 1), r.At(at + 4 + 2 * pair, at + 2));
        }
        at = end + 1;
    }
    return region;
}

// The caller must have checked that 2 * count words follow `firstWord`; that check also bounds the
// allocation by the size of the record.
std::vector<Point> Points(const Record& r, std::size_t firstWord, std::size_t count) {
    std::vector<Point> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = r.At(firstWord + 2 * i, firstWord + 2 * i + 1);
    }
    return points;
}

// Bytes to whole words: a string of 5 bytes takes 3 words.
std::size_t HalfUp(std::size_t bytes) {
    return (bytes + 1) / 2;
}

// The four numbers x, y, w and h are word indices, not values. Width and height are read as signed
// and go on with their sign; `sourcePixels` is 0 for a fill without a bitmap.
bool Blit(Canvas& canvas, const Record& r, std::size_t x, std::size_t y, std::size_t w, std::size_t h,
          std::int64_t sourcePixels) {
    return canvas.Blit(r.At(x, y), r.S(w), r.S(h), sourcePixels);
}

// Widened before multiplying, so the product is formed in 64 bits.
std::int64_t PixelsOf(const DibLayout& dib) {
    return static_cast<std::int64_t>(dib.header.width) * static_cast<std::int64_t>(dib.header.Rows());
}

// Checks that the record holds the words it is about to read, then passes them to the canvas or
// the object table. Fixed parameters are stored last argument first, hence calls such as S(1),
// S(0) for x, y. The length test must stay on the left of each &&, since the reads after it are
// unchecked. False ends the whole check.
bool Play(const Record& r, Canvas& canvas, Objects& objects) {
    // Fixed parameter words of the simple records.
    auto words = [&r](std::size_t n) { return r.Has(n); };
    switch (r.function) {
    case kSaveDc:
        canvas.Save();
        return true;
    // The canvas is told nothing of these settings, so their length is all that is tested.
    case kSetBkMode:
    case kSetRop2:
    case kSetRelAbs:
    case kSetPolyFillMode:
    case kSetStretchBltMode:
    case kSetTextCharExtra:
    case kSetTextAlign:
        return words(1);
    case kSetBkColor:
    case kSetTextColor:
    case kSetTextJustification:
    case kSetMapperFlags:
    case kOffsetClipRgn:
        return words(2);
    case kSetMapMode:
        return words(1) && canvas.SetMapMode(r.U(0));
    case kRestoreDc:
        if (!words(1)) {
            return false;
        }
        // Signed because the platform takes a negative number as counting back from the current
        // state and a positive one as a particular saved state.
        canvas.Restore(static_cast<std::int64_t>(r.S(0)));
        return true;
    case kSetWindowOrg:
        return words(2) && canvas.SetWindowOrigin(r.S(1), r.S(0));
    case kSetWindowExt:
        return words(2) && canvas.SetWindowExtent(r.S(1), r.S(0));
    case kSetViewportOrg:
        return words(2) && canvas.SetViewportOrigin(r.S(1), r.S(0));
    case kSetViewportExt:
        return words(2) && canvas.SetViewportExtent(r.S(1), r.S(0));
    case kOffsetWindowOrg:
        return words(2) && canvas.OffsetWindowOrigin(r.S(1), r.S(0));
    case kOffsetViewportOrg:
        return words(2) && canvas.OffsetViewportOrigin(r.S(1), r.S(0));
    case kScaleWindowExt:
        return words(4) && canvas.ScaleWindowExtent(r.S(3), r.S(2), r.S(1), r.S(0));
    case kScaleViewportExt:
        return words(4) && canvas.ScaleViewportExtent(r.S(3), r.S(2), r.S(1), r.S(0));
    // Nothing is remembered as selected; pens and fonts are reported to the canvas when they are
    // created instead.
    case kSelectObject:
        return words(1) && objects.Names(r.U(0));
    case kDeleteObject:
        return words(1) && objects.Delete(r.U(0));
    case kCreateRegion: {
        const std::optional<RegionExtent> region = ReadRegion(r);
        return region && objects.Create(*region);
    }
    // Names comes before Region, which indexes the table directly. A slot without rectangles
    // counts as one, so 0 becomes 1 and 40 stays 40.
    case kSelectClipRegion:
        // Region 0 removes the clip for some players and is that region for others.
        return words(1) && objects.Names(r.U(0)) &&
               canvas.ClipRegion(ClipMode::Replace,
                                 std::max<std::uint64_t>(1, objects.Region(r.U(0)).rectangles));
    // The region is named by word 1; the index in word 0 has only to lie in the table.
    case kFillRegion:
        return words(2) && objects.Names(r.U(0)) && objects.Names(r.U(1)) &&
               canvas.Region(objects.Region(r.U(1)));
    // Word 3 names the region, and words 1 and 0 give the width and height of the frame drawn
    // along its edge.
    case kFrameRegion: {
        if (!words(4) || !objects.Names(r.U(2)) || !objects.Names(r.U(3))) {
            return false;
        }
        const Point stroke = r.At(1, 0);
        return canvas.Region(objects.Region(r.U(3)), &stroke);
    }
    case kInvertRegion:
    case kPaintRegion:
        return words(1) && objects.Names(r.U(0)) && canvas.Region(objects.Region(r.U(0)));
    case kCreatePenIndirect:
        if (!words(5) || (r.U(0) & 0x000F) > kLastPenStyle) {
            return false;
        }
        canvas.PenCreated(r.S(1));
        return objects.Create();
    // The hatch word matters for style 2 alone: style 1 with 9 in that word passes, style 2 with 9
    // does not.
    case kCreateBrushIndirect:
        if (!words(4) || r.U(0) > kLastPlainBrush || (r.U(0) == 2 && r.U(3) > kLastHatch)) {
            return false;
        }
        return objects.Create();
    case kCreateFontIndirect: {
        // The platform copies the whole face-name field and then reads the name to its terminator.
        if (!words(9 + kFaceNameBytes / 2)) {
            return false;
        }
        // The field is 32 bytes at words 9 to 24, so 25 words must be present. The terminator has
        // to lie within it, or reading the name would run on past the field.
        const ByteView face = r.bytes.subspan(2 * (kRecordHeaderWords + 9), kFaceNameBytes);
        if (std::find(face.begin(), face.end(), std::uint8_t{0}) == face.end()) {
            return false;
        }
        // Signs are dropped, as the platform gives a negative height its own meaning; the larger
        // of the two sizes is what the canvas hears of.
        canvas.FontCreated(std::max(std::fabs(r.S(0)), std::fabs(r.S(1))));
        return objects.Create();
    }
    case kDibCreatePatternBrush: {
        if (!words(2) || (r.U(0) != kPatternBrush && r.U(0) != kDibPatternBrush)) {
            return false;
        }
        const std::optional<ColourUse> use = UseOf(r.U(1));
        // The object takes a slot only once its bitmap has passed.
        return use && r.Bitmap(2, *use) && objects.Create();
    }
    case kMoveTo:
        return words(2) && canvas.MoveTo(r.At(1, 0));
    case kLineTo:
        return words(2) && canvas.LineTo(r.At(1, 0));
    // The canvas learns how the clip changes but not the rectangle, whose four words need only be
    // there.
    case kExcludeClipRect:
        return words(4) && canvas.ClipRectangle(ClipMode::Combine);
    case kIntersectClipRect:
        return words(4) && canvas.ClipRectangle(ClipMode::Intersect);
    // Stored as bottom, right, top, left, so At(3, 2) is the top left corner and At(1, 0) the
    // bottom right.
    case kRectangle:
        return words(4) && canvas.Shape(Box::Rectangle, r.At(3, 2), r.At(1, 0));
    case kEllipse:
        return words(4) && canvas.Shape(Box::Ellipse, r.At(3, 2), r.At(1, 0));
    // Words 0 and 1, the size of the corner ellipse, must be present but are not passed on.
    case kRoundRect:
        return words(6) && canvas.Shape(Box::RoundRectangle, r.At(5, 4), r.At(3, 2));
    case kArc:
    case kPie:
    // The box is in the upper four words and the two points that bound the curve in the lower
    // four.
    case kChord: {
        if (!words(8)) {
            return false;
        }
        const Box kind = r.function == kArc ? Box::Arc : (r.function == kPie ? Box::Pie : Box::Chord);
        const Point ends[2] = {r.At(3, 2), r.At(1, 0)};
        return canvas.Shape(kind, r.At(7, 6), r.At(5, 4), ends);
    }
    case kSetPixel:
        return words(4) && canvas.Pixel(r.At(3, 2));
    case kPatBlt:
        return words(6) && Blit(canvas, r, 5, 4, 3, 2, 0);
    case kPolygon:
    // The count is read only after words(1) holds. Three points then need 1 + 2 * 3 = 7 words.
    case kPolyline: {
        if (!words(1) || !words(1 + 2 * static_cast<std::size_t>(r.U(0)))) {
            return false;
        }
        const std::vector<Point> points = Points(r, 1, r.U(0));
        return r.function == kPolygon ? canvas.Polygon(points) : canvas.Polyline(points);
    }
    // The number of polygons, then a count for each, then all points in one run. Polygons of 3 and
    // 4 points need 1 + 2 + 2 * 7 = 17 words, with the points starting at word 3.
    case kPolyPolygon: {
        if (!words(1) || !words(1 + static_cast<std::size_t>(r.U(0)))) {
            return false;
        }
        const std::size_t polygons = r.U(0);
        std::vector<std::uint32_t> counts(polygons);
        std::size_t total = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            // The platform adds the counts as signed numbers.
            if (r.S(1 + i) <= 0) {
                return false;
            }
            counts[i] = r.U(1 + i);
            total += counts[i];
        }
        // Tested before Points allocates for the total, which the counts alone could make far
        // larger than the record.
        if (!words(1 + polygons + 2 * total)) {
            return false;
        }
        return canvas.PolyPolygon(Points(r, 1 + polygons, total), counts, true);
    }
    // The position follows the string. With 5 bytes of text, the string fills words 1 to 3, y is
    // word 4 and x word 5, so 6 words are needed.
    case kTextOut: {
        if (!words(1) || r.S(0) < 0) {
            return false;
        }
        const std::size_t length = r.U(0);
        const std::size_t textWords = HalfUp(length);
        return words(1 + textWords + 2) && canvas.Text(r.At(2 + textWords, 1 + textWords), length, nullptr);
    }
    case kExtTextOut: {
        if (!words(4)) {
            return false;
        }
        const std::size_t length = r.U(2);
        const std::uint16_t options = r.U(3);
        // Glyph indices and vertical spacing would make the platform read twice what the record holds.
        if ((options & (kTextGlyphIndex | kTextPdy)) != 0) {
            return false;
        }
        const bool withRectangle = (options & (kTextOpaque | kTextClipped)) != 0;
        // Clipped text of 5 bytes needs 4 + 4 + 3 = 11 words; without the rectangle it needs 7.
        if (!words(4 + (withRectangle ? 4 : 0) + HalfUp(length))) {
            return false;
        }
        // Unlike the box shapes, this rectangle is stored left, top, right, bottom.
        const Point rectangle[2] = {withRectangle ? r.At(4, 5) : Point{},
                                    withRectangle ? r.At(6, 7) : Point{}};
        return canvas.Text(r.At(1, 0), length, withRectangle ? rectangle : nullptr);
    }
    case kEscape:
        // Only comments: the platform passes other escapes on to the device.
        return words(2) && r.U(0) == kCommentEscape && words(2 + HalfUp(r.U(1)));
    // The form without a bitmap has an extra word before the height, so its destination indices
    // are each one higher than in the form with one. Nine words cannot be the other form, as that
    // would leave one word for the bitmap.
    case kDibBitBlt: {
        // Without a bitmap the record is a pattern fill in nine words.
        if (r.Words() == 9) {
            return Blit(canvas, r, 8, 7, 6, 5, 0);
        }
        if (r.Words() < 9) {
            return false;
        }
        const std::optional<DibLayout> dib = r.Bitmap(8, ColourUse::Colours);
        return dib && Blit(canvas, r, 7, 6, 5, 4, PixelsOf(*dib));
    }
    case kDibStretchBlt: {
        const std::optional<DibLayout> dib = words(10) ? r.Bitmap(10, ColourUse::Colours) : std::nullopt;
        return dib && Blit(canvas, r, 9, 8, 7, 6, PixelsOf(*dib));
    }
    case kStretchDib: {
        // An empty `use` leaves `dib` empty too, so a short record or an unknown colour use is
        // refused before any bitmap is read.
        const std::optional<ColourUse> use = words(11) ? UseOf(r.U(2)) : std::nullopt;
        const std::optional<DibLayout> dib = use ? r.Bitmap(11, *use) : std::nullopt;
        return dib && Blit(canvas, r, 10, 9, 8, 7, PixelsOf(*dib));
    }
    case kSetDibToDev: {
        // The bitmap holds the scan lines the record names, not necessarily all of its rows.
        const std::optional<ColourUse> use = words(9) ? UseOf(r.U(0)) : std::nullopt;
        if (!use) {
            return false;
        }
        const ByteView dibBytes = r.bytes.subspan(2 * (kRecordHeaderWords + 9));
        const std::optional<DibHeader> h = ReadDibHeader(dibBytes, *use, limits::kRecordBitmapPixels);
        const std::size_t lines = r.U(1);
        // The pixels start after the colour table, at `tableEnd`. A record naming 20 lines of a
        // 100-row bitmap with a stride of 40 needs 800 bytes there, not 4000.
        if (!h || h->RunLength() || lines > h->Rows() ||
            h->Stride() * lines > dibBytes.size() - h->tableEnd) {
            return false;
        }
        // Charged for the lines the record carries, not for the header's full height.
        return Blit(canvas, r, 8, 7, 6, 5,
                    static_cast<std::int64_t>(h->width) * static_cast<std::int64_t>(lines));
    }
    // A function not listed above fails the whole metafile.
    default:
        return false;
    }
}

// The metafile header and the records up to the end record, each whole; the window the records set.
struct Walk {
    std::size_t bytes = 0;
    // The header's table size, which fixes how many slots Objects has.
    std::size_t objects = 0;
    // Both stay empty until such a record is met; a later one replaces an earlier one, so the last
    // stands.
    std::optional<Point> windowOrigin;
    std::optional<Point> windowExtent;
};

// Doubling happens in 64 bits, so a size of 0x80000000 words does not wrap to 0. The size must
// cover the header and fit in the file, but bytes after it are allowed.
std::optional<Walk> WalkRecords(ByteView file) {
    ByteReader in(file);
    const unsigned type = in.U16(0);
    const unsigned headerWords = in.U16(2);
    const unsigned version = in.U16(4);
    const std::uint64_t size = static_cast<std::uint64_t>(in.U32(6)) * 2;
    Walk walk;
    walk.objects = in.U16(10);
    if (!in.Ok() || (type != 1 && type != 2) || headerWords != kHeaderBytes / 2 ||
        (version != 0x0100 && version != 0x0300) || size < kHeaderBytes || size > file.size()) {
        return std::nullopt;
    }
    walk.bytes = static_cast<std::size_t>(size);
    std::uint32_t records = 0;
    // Leaves the loop at the end record or on failure. A record is at least 6 bytes and no longer
    // than what remains, so `at` moves on and `size - at` cannot wrap; reaching the end without an
    // end record leaves 0 bytes, and the next record is refused.
    for (std::size_t at = kHeaderBytes;;) {
        const std::uint64_t recordBytes = static_cast<std::uint64_t>(in.U32(at)) * 2;
        const unsigned function = in.U16(at + 4);
        if (!in.Ok() || recordBytes < 2 * kRecordHeaderWords || recordBytes > size - at ||
            ++records > limits::kRecords) {
            return std::nullopt;
        }
        if (function == kEof) {
            return walk;
        }
        // Ten bytes are the header and two parameter words, y at 6 and x at 8. A shorter record is
        // left for Play to refuse.
        if ((function == kSetWindowOrg || function == kSetWindowExt) && recordBytes >= 10) {
            const Point p{static_cast<double>(in.I16(at + 8)), static_cast<double>(in.I16(at + 6))};
            (function == kSetWindowOrg ? walk.windowOrigin : walk.windowExtent) = p;
        }
        at += static_cast<std::size_t>(recordBytes);
    }
}

// Rounds to the nearest whole number when `a` and `b` are not negative and `c` is positive: 1000 *
// 96 / 1440 is 66.67 and gives 67.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    return static_cast<std::int32_t>((a * b + c / 2) / c);
}

// Takes the same bytes WalkRecords accepted, cut to their declared size. It repeats that walk
// without tests, so a view that was not walked must not be passed in.
bool PlayAll(ByteView metafile, const Walk& walk, Canvas& canvas) {
    Objects objects(walk.objects);
    for (std::size_t at = kHeaderBytes;;) {
        Record r;
        const std::size_t recordBytes =
            2 * static_cast<std::size_t>(metafile[at] | metafile[at + 1] << 8 | metafile[at + 2] << 16 |
                                         static_cast<std::uint32_t>(metafile[at + 3]) << 24);
        r.bytes = metafile.subspan(at, recordBytes);
        r.function = static_cast<std::uint16_t>(metafile[at + 4] | metafile[at + 5] << 8);
        // Counted before the record is examined, the end record included.
        if (!canvas.Record()) {
            return false;
        }
        if (r.function == kEof) {
            return true;
        }
        if (!Play(r, canvas, objects)) {
            return false;
        }
        at += recordBytes;
    }
}

} // namespace

std::optional<WindowsMetafile> CheckWindowsMetafile(ByteView file, const Screen& screen) {
    ByteReader in(file);
    WindowsMetafile result;
    if (!screen.Sound()) {
        return std::nullopt;
    }
    if (in.U32(0) == kPlaceableKey) {
        // The placeable header gives the picture's box in its own units and how many make an inch.
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i) {
            // The header's checksum is the exclusive or of its first ten words, bytes 0 to 19.
            checksum ^= in.U16(2 * i);
        }
        const std::int32_t left = in.I16(6), top = in.I16(8), right = in.I16(10), bottom = in.I16(12);
        const std::int32_t unitsPerInch = in.U16(14);
        if (!in.Ok() || !in.Has(0, kPlaceableHeader) || checksum != in.U16(20) || unitsPerInch == 0 ||
            left == right || top == bottom) {
            return std::nullopt;
        }
        result.frame = WindowsMetafile::Frame::Placeable;
        result.recordsAt = kPlaceableHeader;
        result.originX = left;
        result.originY = top;
        // The sign is kept, so a box running right to left or bottom to top still maps its origin
        // corner to the picture's; the pixel size uses the absolute value. A box 1440 units wide
        // at 1440 to the inch and 96 dpi gives 96 pixels.
        result.extentX = right - left;
        result.extentY = bottom - top;
        result.width = MulDiv(std::abs(result.extentX), screen.dpiX, unitsPerInch);
        result.height = MulDiv(std::abs(result.extentY), screen.dpiY, unitsPerInch);
    }
    const ByteView metafile = file.subspan(result.recordsAt);
    const std::optional<Walk> walk = WalkRecords(metafile);
    if (!walk) {
        return std::nullopt;
    }
    result.bytes = walk->bytes;
    // Without a placeable header the window the records set gives the size, one unit a pixel.
    if (result.frame != WindowsMetafile::Frame::Placeable && walk->windowExtent &&
        walk->windowExtent->x != 0 && walk->windowExtent->y != 0) {
        result.frame = WindowsMetafile::Frame::Window;
        const Point origin = walk->windowOrigin.value_or(Point{});
        result.originX = static_cast<std::int32_t>(origin.x);
        result.originY = static_cast<std::int32_t>(origin.y);
        result.extentX = static_cast<std::int32_t>(walk->windowExtent->x);
        result.extentY = static_cast<std::int32_t>(walk->windowExtent->y);
        result.width = std::abs(result.extentX);
        result.height = std::abs(result.extentY);
    }

    Canvas canvas(screen, Transform{});
    if (result.frame != WindowsMetafile::Frame::Drawn) {
        // Rounding can leave no pixel at all: 5 units at 1440 to the inch and 96 dpi give 0, which
        // is refused.
        if (result.width < 1 || result.height < 1 || result.width > limits::kPictureSide ||
            result.height > limits::kPictureSide) {
            return std::nullopt;
        }
        // The picture is recorded with the window mapped onto its pixels.
        canvas.SetMapMode(8);
        // Set before the first record plays, so records that shift or scale the window start from
        // this mapping.
        canvas.SetWindowOrigin(result.originX, result.originY);
        canvas.SetWindowExtent(result.extentX, result.extentY);
        canvas.SetViewportExtent(result.width, result.height);
    }
    if (!PlayAll(metafile.first(result.bytes), *walk, canvas)) {
        return std::nullopt;
    }
    return result;
}

} // namespace picturecheck
