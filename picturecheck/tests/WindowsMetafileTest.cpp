#include "picturecheck/WindowsMetafile.h"

#include "Builders.h"
#include "picturecheck/Limits.h"
#include "picturecheck/MetafileRecords.h"

#include <gtest/gtest.h>

#include <string>

using namespace builders;
using picturecheck::CheckWindowsMetafile;
using picturecheck::Screen;
using Frame = picturecheck::WindowsMetafile::Frame;

namespace {

using namespace picturecheck::meta;

// Functions refused whatever their records hold.
enum : std::uint16_t {
    kSetLayout = 0x0149,
    kSelectPalette = 0x0234,
    kFloodFill = 0x0419,
    kBitBlt = 0x0922,
};

const Screen kScreen; // 96 dots an inch

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A font record: height, width, escapement, orientation, weight, four words of flags, the face name.
Wmf& Font(Wmf& w, std::int32_t height, const Bytes& face) {
    return w.Add(kCreateFontIndirect, {height, 0, 0, 0, 400, 0, 0, 0, 0}, face);
}

Bytes FaceName(const std::string& name) {
    Bytes face = Text(name);
    face.resize(32, 0);
    return face;
}

// What tools commonly write: objects made, chosen and dropped, shapes, text, bitmaps, a comment.
Bytes TypicalFile() {
    Wmf w;
    w.Add(kSetWindowOrg, {0, 0}).Add(kSetWindowExt, {100, 200});
    w.Add(kCreatePenIndirect, {0, 2, 0, 0x00FF, 0});
    w.Add(kCreateBrushIndirect, {2, 0x00FF, 0, 3});
    Font(w, -12, FaceName("Arial"));
    w.Add(kSelectObject, {0}).Add(kSelectObject, {1}).Add(kSelectObject, {2});
    w.Add(kSaveDc, {}).Add(kIntersectClipRect, {90, 190, 10, 10});
    w.Add(kPolygon, {3, 10, 10, 100, 10, 50, 80});
    w.Add(kPolyline, {2, 0, 0, 200, 100});
    w.Add(kPolyPolygon, {2, 3, 3, 0, 0, 10, 0, 5, 5, 20, 20, 30, 20, 25, 25});
    w.Add(kEllipse, {90, 190, 10, 10}).Add(kArc, {50, 50, 0, 0, 90, 190, 10, 10});
    w.Add(kMoveTo, {5, 5}).Add(kLineTo, {95, 195});
    w.Add(kRestoreDc, {-1});
    w.Add(kTextOut, {5}, Concat({Text("Hello"), Bytes{0}, {5, 0, 5, 0}}));
    // y, x, length, options (opaque: a rectangle follows), the text, then a spacing for each letter.
    w.Add(kExtTextOut, {20, 10, 3, 2, 0, 0, 50, 20}, Concat({Text("abc"), Bytes{0}, {8, 0, 8, 0, 8, 0}}));
    // A 2 x 2 bitmap stretched over a 40 x 40 square.
    w.Add(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 50, 50}, PackedDib(2, 2, 24));
    w.Add(kDibBitBlt, {0x0020, 0x00CC, 0, 0, 2, 2, 10, 10}, PackedDib(2, 2, 24));
    w.Add(kDibCreatePatternBrush, {5, 0}, PackedDib(8, 8, 1, 2));
    w.Add(kDeleteObject, {1});
    w.Add(kEscape, {15, 6}, Text("made.."));
    // A region of one band holding two rectangles: made the clip, then painted.
    w.Add(kCreateRegion, {0, 6, 0, 0, 34, 1, 4, 0, 0, 30, 10, 4, 0, 10, 0, 10, 20, 30, 4});
    w.Add(kSelectClipRegion, {1}).Add(kFillRegion, {1, 0});
    return w.Build(4);
}

TEST(WindowsMetafile, TakesWhatToolsCommonlyWrite) {
    const auto checked = CheckWindowsMetafile(TypicalFile(), kScreen);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->frame, Frame::Window);
    EXPECT_EQ(checked->width, 200);
    EXPECT_EQ(checked->height, 100);
    EXPECT_EQ(checked->bytes, TypicalFile().size());
}

TEST(WindowsMetafile, TakesItsSizeFromThePlaceableBoxTheWindowOrTheDrawing) {
    const Bytes records = Wmf()
                              .Add(kSetWindowOrg, {20, 10})
                              .Add(kSetWindowExt, {24, 40})
                              .Add(kRectangle, {44, 50, 20, 10})
                              .Build();
    const auto window = CheckWindowsMetafile(records, kScreen);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->frame, Frame::Window);
    EXPECT_EQ(window->recordsAt, 0U);
    EXPECT_EQ(window->originX, 10);
    EXPECT_EQ(window->originY, 20);
    EXPECT_EQ(window->width, 40);
    EXPECT_EQ(window->height, 24);

    // Half an inch by a quarter at 1440 units an inch, on a screen of 96 dots an inch.
    const auto placeable = CheckWindowsMetafile(Placeable(records, 100, 50, 820, 410, 1440), kScreen);
    ASSERT_TRUE(placeable.has_value());
    EXPECT_EQ(placeable->frame, Frame::Placeable);
    EXPECT_EQ(placeable->recordsAt, 22U);
    EXPECT_EQ(placeable->originX, 100);
    EXPECT_EQ(placeable->extentX, 720);
    EXPECT_EQ(placeable->width, 48);
    EXPECT_EQ(placeable->height, 24);

    const auto drawn = CheckWindowsMetafile(Wmf().Add(kRectangle, {20, 30, 0, 0}).Build(), kScreen);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->frame, Frame::Drawn);
}

// One record after a window of 100 x 100, in a file with `objects` object slots.
Bytes One(std::uint16_t function, const std::vector<std::int32_t>& words, std::uint16_t objects = 2) {
    return Wmf().Add(kSetWindowExt, {100, 100}).Add(function, words).Build(objects);
}

Bytes OneWithTail(std::uint16_t function, std::initializer_list<std::int32_t> words, const Bytes& tail) {
    return Wmf().Add(kSetWindowExt, {100, 100}).Add(function, words, tail).Build();
}

std::vector<Refused> BadFiles() {
    const Bytes good = One(kRectangle, {50, 50, 0, 0});
    Bytes ninePens;
    {
        Wmf w;
        w.Add(kSetWindowExt, {100, 100});
        for (int i = 0; i < 9; ++i) {
            w.Add(kCreatePenIndirect, {0, 1, 0, 0, 0});
        }
        ninePens = w.Build(8);
    }
    Bytes manyRecords;
    {
        Wmf w;
        for (std::uint32_t i = 0; i < picturecheck::limits::kRecords; ++i) {
            w.Add(kSetTextColor, {0, 0});
        }
        manyRecords = w.Build();
    }
    Bytes dibCut = PackedDib(2, 2, 24);
    dibCut.resize(dibCut.size() - 4);
    Bytes dibRle = PackedDib(2, 2, 8, 2);
    Set32(dibRle, 16, 1);
    return {
        // The header and the records' frame.
        {"Empty", {}},
        {"HeaderOnlyPart", Bytes(good.begin(), good.begin() + 10)},
        {"UnknownType", With16(good, 0, 3)},
        {"HeaderOfTenWords", With16(good, 2, 10)},
        {"UnknownVersion", With16(good, 4, 0x0200)},
        {"SizePastTheFile", With32(good, 6, static_cast<std::uint32_t>(good.size() / 2 + 1))},
        {"NoEndRecord", Wmf().Add(kRectangle, {50, 50, 0, 0}).Build(2, false)},
        {"RecordOfTwoWords", Wmf().Raw(2, kRectangle, {}).Build()},
        {"RecordPastTheFile", Wmf().Raw(100, kRectangle, Bytes(8, 0)).Build()},
        {"PlaceableChecksumWrong", With16(Placeable(good, 0, 0, 100, 100, 1440), 20, 0)},
        {"PlaceableEmptyBox", Placeable(good, 10, 0, 10, 100, 1440)},
        {"PlaceableZeroUnitsAnInch", Placeable(good, 0, 0, 100, 100, 0)},
        {"PlaceableLargerThanAPicture", Placeable(good, -32000, 0, 32000, 100, 96)},
        {"TooManyRecords", manyRecords},
        // Records refused whatever they hold.
        {"Layout", One(kSetLayout, {1, 0})},
        {"FloodFill", One(kFloodFill, {0, 0, 5, 5})},
        {"RegionBandPastTheRecord", One(kCreateRegion, {0, 6, 0, 0, 30, 1, 2, 0, 0, 10, 10, 2, 0, 10, 0})},
        {"RegionBandOddEdges",
         One(kCreateRegion, {0, 6, 0, 0, 30, 1, 2, 0, 0, 10, 10, 3, 0, 10, 0, 10, 5, 3})},
        {"RegionBandCountsDisagree",
         One(kCreateRegion, {0, 6, 0, 0, 30, 1, 2, 0, 0, 10, 10, 2, 0, 10, 0, 10, 4})},
        {"FillPastTheTable", One(kFillRegion, {0, 2})},
        {"OldBitmapBlit", One(kBitBlt, {0x0020, 0x00CC, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 0, 0})},
        {"SelectPalette", One(kSelectPalette, {0})},
        {"EscapeToTheDevice", One(kEscape, {0x1013, 0})},
        // Fixed records too short for what the platform reads.
        {"RectangleOfThreeWords", One(kRectangle, {0, 0, 0})},
        {"SelectWithoutIndex", One(kSelectObject, {})},
        {"PenShort", One(kCreatePenIndirect, {0, 1})},
        {"BlitWithoutBitmapShort", One(kDibBitBlt, {0x0020, 0x00CC, 0, 0, 2, 2, 0, 0})},
        // Counts that reach past the record.
        {"PolygonCountPastTheRecord", One(kPolygon, {100, 0, 0, 10, 10})},
        {"PolyPolygonPointsPastTheRecord", One(kPolyPolygon, {2, 3, 30, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5})},
        {"PolyPolygonNegativeCount", One(kPolyPolygon, {2, -1, 3, 0, 0, 1, 1, 2, 2})},
        {"PolyPolygonCountsPastTheRecord", One(kPolyPolygon, {60, 3, 3})},
        {"TextPastTheRecord", OneWithTail(kTextOut, {40}, Text("abc"))},
        {"TextNegativeLength", OneWithTail(kTextOut, {-2}, {0, 0, 0, 0, 0, 0})},
        {"ExtTextPastTheRecord", OneWithTail(kExtTextOut, {0, 0, 30, 0}, Text("abcd"))},
        {"ExtTextRectangleMissing", OneWithTail(kExtTextOut, {0, 0, 2, 2}, Text("ab"))},
        {"ExtTextGlyphIndices", OneWithTail(kExtTextOut, {0, 0, 2, 0x10}, Text("ab"))},
        {"ExtTextVerticalSpacing", OneWithTail(kExtTextOut, {0, 0, 2, 0x2000}, Text("ab"))},
        {"CommentPastTheRecord", OneWithTail(kEscape, {15, 20}, Text("ab"))},
        {"FontFaceNameCut", OneWithTail(kCreateFontIndirect, {-12, 0, 0, 0, 400, 0, 0, 0, 0}, Text("Arial"))},
        {"FontFaceNameUnterminated",
         OneWithTail(kCreateFontIndirect, {-12, 0, 0, 0, 400, 0, 0, 0, 0}, Bytes(32, 'A'))},
        // The object table the header sizes.
        {"SelectPastTheTable", One(kSelectObject, {2})},
        {"DeletePastTheTable", One(kDeleteObject, {2})},
        {"MoreObjectsThanSlots", ninePens},
        {"PatternBrushStyle", One(kCreateBrushIndirect, {3, 0, 0, 0})},
        {"DibPatternStyleInPlainBrush", One(kCreateBrushIndirect, {6, 0, 0, 0})},
        {"UnknownHatch", One(kCreateBrushIndirect, {2, 0, 0, 9})},
        {"UnknownPenStyle", One(kCreatePenIndirect, {9, 1, 0, 0, 0})},
        // Bitmaps inside records.
        {"BitmapHeaderPastTheRecord",
         OneWithTail(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, Bytes(20, 0))},
        {"BitmapPixelsCut", OneWithTail(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, dibCut)},
        {"BitmapRunLengthCoded", OneWithTail(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, dibRle)},
        {"BitmapUnknownColourUse",
         OneWithTail(kStretchDib, {0x20, 0xCC, 2, 2, 2, 0, 0, 2, 2, 0, 0}, PackedDib(2, 2, 24))},
        {"BitmapHundredThousandSquare",
         OneWithTail(kStretchDib, {0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, InfoHeader(100000, 100000, 24))},
        {"PatternBrushOldBitmap", OneWithTail(kDibCreatePatternBrush, {3, 2}, PackedDib(8, 8, 1, 2))},
        // The coordinate mapping.
        {"UnknownMapMode", One(kSetMapMode, {9})},
        {"ZeroWindowExtent", One(kSetWindowExt, {0, 100})},
        {"ScaleByZero", One(kScaleWindowExt, {1, 0, 1, 1})},
    };
}

class BadWindowsMetafile : public ::testing::TestWithParam<Refused> {};

TEST_P(BadWindowsMetafile, IsRefused) {
    EXPECT_FALSE(CheckWindowsMetafile(GetParam().file, kScreen).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, BadWindowsMetafile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.label; });

// Each limit: a file just within it is taken, one just beyond it is refused.
// Records in a 100 x 100 window that fills a picture of 100 x 100 pixels, one unit a pixel.
Bytes InWindow(std::initializer_list<std::pair<std::uint16_t, std::vector<std::int32_t>>> records) {
    Wmf w;
    w.Add(kSetWindowExt, {100, 100});
    for (const auto& [function, words] : records) {
        w.Add(function, words);
    }
    return w.Build();
}

std::vector<Limit> Limits() {
    return {
        // Points lie within 32768 device pixels of the picture: a viewport of 300 pixels a unit
        // puts x = 100 at 30000, x = 110 at 33000.
        {"Coordinates",
         InWindow({{kSetMapMode, {8}},
                   {kSetWindowExt, {1, 1}},
                   {kSetViewportExt, {300, 300}},
                   {kRectangle, {1, 100, 0, 0}}}),
         InWindow({{kSetMapMode, {8}},
                   {kSetWindowExt, {1, 1}},
                   {kSetViewportExt, {300, 300}},
                   {kRectangle, {1, 110, 0, 0}}})},
        // A pen of 1024 pixels, not 1025.
        {"PenWidth", InWindow({{kCreatePenIndirect, {0, 1024, 0, 0, 0}}, {kLineTo, {10, 10}}}),
         InWindow({{kCreatePenIndirect, {0, 1025, 0, 0, 0}}, {kLineTo, {10, 10}}})},
        // The pen counts as the picture maps it: 300 units at 4 pixels a unit.
        {"PenWidthMapped",
         InWindow(
             {{kCreatePenIndirect, {0, 250, 0, 0, 0}}, {kSetViewportExt, {400, 400}}, {kLineTo, {10, 10}}}),
         InWindow(
             {{kCreatePenIndirect, {0, 300, 0, 0, 0}}, {kSetViewportExt, {400, 400}}, {kLineTo, {10, 10}}})},
    };
}

class WindowsMetafileLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(WindowsMetafileLimit, HoldsExactly) {
    EXPECT_TRUE(CheckWindowsMetafile(GetParam().within, kScreen).has_value());
    EXPECT_FALSE(CheckWindowsMetafile(GetParam().beyond, kScreen).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsMetafileLimit, ::testing::ValuesIn(Limits()),
                         [](const auto& info) { return info.param.label; });

TEST(WindowsMetafile, FontsCountAtTheHeightTheyAreDrawn) {
    auto file = [](std::int32_t height) {
        Wmf w;
        w.Add(kSetWindowExt, {100, 100});
        Font(w, height, FaceName("Arial"));
        w.Add(kSelectObject, {0}).Add(kTextOut, {1}, Concat({Text("A"), Bytes{0}, {0, 0, 0, 0}}));
        return w.Build();
    };
    EXPECT_TRUE(CheckWindowsMetafile(file(-1000), kScreen).has_value());
    EXPECT_FALSE(CheckWindowsMetafile(file(-1100), kScreen).has_value());
}

// Shapes that each cost little but together would keep the platform busy for long.
TEST(WindowsMetafile, RefusesMoreWorkThanAllowed) {
    auto ellipses = [](int count) {
        Wmf w;
        w.Add(kSetWindowExt, {100, 100});
        for (int i = 0; i < count; ++i) {
            w.Add(kEllipse, {16000, 16000, -16000, -16000});
        }
        return w.Build();
    };
    // Each counts the area a screen can show at most, 8192 x 8192 pixels, and an outline of about a
    // point a pixel: about 48 of them fit.
    EXPECT_TRUE(CheckWindowsMetafile(ellipses(40), kScreen).has_value());
    EXPECT_FALSE(CheckWindowsMetafile(ellipses(56), kScreen).has_value());

    // A zigzag polygon's every edge crosses every scan line: its fill costs points times height.
    const std::vector<std::int32_t> zigzag = [] {
        std::vector<std::int32_t> words{16000};
        for (int i = 0; i < 8000; ++i) {
            words.insert(words.end(), {i, -16000, i, 16000});
        }
        return words;
    }();
    EXPECT_FALSE(CheckWindowsMetafile(One(kPolygon, zigzag), kScreen).has_value());
}

} // namespace
