/*
 * Feeds whole enhanced metafiles to CheckEnhancedMetafile: a long one that must pass, many with
 * one flaw, pairs on either side of a limit, and well-formed files that would take too much work
 * to draw. Helpers make record bodies out of words and bytes, and Emf puts each body behind its
 * type and size, then the header and end record around them all. A body therefore starts 8 bytes
 * into its record, while the offsets written inside it count from the record's start.
 */
#include "picturecheck/EnhancedMetafile.h"

#include "Builders.h"
#include "picturecheck/Limits.h"
#include "picturecheck/MetafileRecords.h"

#include <gtest/gtest.h>

#include <string>

using namespace builders;
using picturecheck::CheckEnhancedMetafile;
using picturecheck::Screen;

namespace {

using namespace picturecheck::emr;

// Record types refused whatever their records hold.
enum : std::uint32_t {
    kSetColorAdjustment = 23,
    kSetPaletteEntries = 50,
    kExtFloodFill = 53,
    kMaskBlt = 78,
    kPolyTextOutW = 97,
};

const Screen kScreen;

Bytes Words(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (const std::uint32_t w : words) {
        Put32(out, w);
    }
    return out;
}

// The conversion wraps modulo 2^32, so -1 becomes 0xFFFFFFFF, the same bits a signed field holds.
std::uint32_t Neg(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// An EXTCREATEFONTINDIRECTW body: the index, then a LOGFONTW with its height and face name.
Bytes FontBody(std::uint32_t index, std::int32_t height, bool terminated = true) {
    // The index takes 4 bytes and the LOGFONTW 92: 28 bytes of numbers and flags, then 32 UTF-16
    // units of face name. The name is five letters and zeros, or 32 letters with no zero at all
    // when `terminated` is false.
    Bytes body = Words({index, Neg(height), 0, 0, 0, 400, 0, 0});
    body.resize(4 + 92, 0);
    for (std::size_t i = 0; i < 32; ++i) {
        Set16(body, 4 + 28 + 2 * i, terminated && i >= 5 ? 0 : 'A');
    }
    return body;
}

// An EXTTEXTOUTW body: bounds, graphics mode, scales, then the text record and its string and spacing.
Bytes TextBody(const std::u16string& text, std::uint32_t options = 0, bool withSpacing = true,
               std::uint32_t charsClaimed = 0) {
    const auto chars = static_cast<std::uint32_t>(text.size());
    // The 17 words below are 68 bytes, so with the 8 of type and size the string starts at 76. The
    // spacing follows at the next multiple of four: three characters take 6 bytes, rounded up to
    // 8, which puts it at 84. `charsClaimed` changes only the count the record states, not the
    // string or the spacing written.
    const std::uint32_t stringAt = 76, dxAt = withSpacing ? 76 + (2 * chars + 3) / 4 * 4 : 0;
    Bytes body = Words({0, 0, 100, 20, 1, FloatBits(1), FloatBits(1), 10, 10,
                        charsClaimed ? charsClaimed : chars, stringAt, options, 0, 0, 100, 20, dxAt});
    for (const char16_t c : text) {
        Put16(body, c);
    }
    body.resize((body.size() + 3) / 4 * 4, 0);
    if (withSpacing) {
        for (std::uint32_t i = 0; i < chars; ++i) {
            Put32(body, 8);
        }
    }
    return body;
}

// A STRETCHDIBITS body drawing `dib` (header and table, then pixels) at 0, 0 over 40 x 40.
Bytes StretchBody(const Bytes& dib, std::uint32_t tableEnd, std::uint32_t usage = 0) {
    // Eighteen words and the 8 bytes before them put the bitmap at 80, and its pixels at 80 +
    // `tableEnd`. Everything after `tableEnd` is declared as pixels, so it must not exceed the
    // size of `dib`, or the subtraction wraps. A `tableEnd` that is too small makes a record whose
    // stated header length cuts off the colour table.
    const auto pixelBytes = static_cast<std::uint32_t>(dib.size() - tableEnd);
    Bytes body = Words(
        {0, 0, 40, 40, 0, 0, 0, 0, 2, 2, 80, tableEnd, 80 + tableEnd, pixelBytes, usage, 0x00CC0020, 40, 40});
    body.insert(body.end(), dib.begin(), dib.end());
    return body;
}

// What tools commonly write: a mapping, objects made, chosen and dropped, shapes, a path, a clip,
// text and a bitmap.
Bytes TypicalFile() {
    // The header is built with 5 handles, so the objects made here may use slots 1 to 4 and no
    // others; slot 0 cannot be created into. A further object needs a larger count in Build, or a
    // slot used again.
    Emf e;
    e.Add(kSetMapMode, {8}).Add(kSetWindowExtEx, {200, 100}).Add(kSetViewportExtEx, {100, 50});
    e.Add(kSetBkMode, {1}).Add(kSetTextColor, {0x00FF00});
    e.Add(kCreatePen, {1, 0, 3, 0, 0x0000FF});
    e.Add(kExtCreatePen, {2, 0, 0, 0, 0, 0x00012200, 6, 0, 0x00FF00, 0, 0});
    e.Add(kCreateBrushIndirect, {3, 2, 0xFF0000, 4});
    e.Add(kExtCreateFontIndirectW, FontBody(4, -16));
    // The first three choose the objects in slots 1, 3 and 4. The high bit in the last marks a
    // stock object, which needs no slot in the table.
    e.Add(kSelectObject, {1})
        .Add(kSelectObject, {3})
        .Add(kSelectObject, {4})
        .Add(kSelectObject, {0x80000005});
    e.Add(kSaveDc, {}).Add(kIntersectClipRect, {0, 0, 180, 90});
    e.Add(kRectangle, {10, 10, 190, 90}).Add(kEllipse, {20, 20, 60, 60});
    // Each 16-bit point is one word with y in the upper half: 0x000A0064 is x 100, y 10.
    e.Add(kPolygon16, {0, 0, 100, 100, 3, 0x000A000A, 0x000A0064, 0x00500032});
    e.Add(kPolyPolygon, {0, 0, 100, 100, 2, 6, 3, 3, 0, 0, 10, 0, 5, 5, 20, 20, 30, 20, 25, 25});
    e.Add(kMoveToEx, {0, 0}).Add(kLineTo, {200, 100});
    e.Add(kBeginPath, {}).Add(kPolyline, {0, 0, 100, 100, 3, 0, 0, 50, 0, 50, 50}).Add(kEndPath, {});
    e.Add(kFillPath, {0, 0, 100, 100});
    e.Add(kModifyWorldTransform, {FloatBits(1), 0, 0, FloatBits(1), FloatBits(5), FloatBits(5), 3});
    e.Add(kExtTextOutW, TextBody(u"Hello"));
    e.Add(kStretchDiBits, StretchBody(PackedDib(2, 2, 24), 40));
    e.Add(kRestoreDc, {Neg(-1)});
    e.Add(kExtSelectClipRgn, {0, 5});
    e.Add(kGdiComment, {8, 0x2B464D45, 1});
    // A region is a 32-byte header (its own size, type 1, one rectangle, 16 bytes of rectangles,
    // the bounds) and then the rectangles. That makes 48 bytes, the size the frame record below
    // states.
    const Bytes region = Words({32, 1, 1, 16, 0, 0, 10, 10, 0, 0, 10, 10});
    e.Add(kFrameRgn, Concat({Words({0, 0, 10, 10, 48, 3, 2, 2}), region}));
    // A one-bit pattern brush without a colour table, as the platform records it.
    e.Add(kCreateMonoBrush, Concat({Words({2, 2, 32, 40, 72, 32}), InfoHeader(8, 8, 1), Bytes(32, 0x55)}));
    // Pen 1 is still selected here, since it was chosen before the save that the restore went back
    // to. Slot 2 held the extended pen until the pattern brush was created over it. Both must be
    // accepted.
    e.Add(kDeleteObject, {1}).Add(kDeleteObject, {2});
    return e.Build(2500, 1250, 5);
}

TEST(EnhancedMetafile, TakesWhatToolsCommonlyWrite) {
    const Bytes file = TypicalFile();
    const auto checked = CheckEnhancedMetafile(file, kScreen);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->bytes, file.size());
}

TEST(EnhancedMetafile, TakesItsSizeFromTheFrameOnItsDevice) {
    // 25 mm by 12.5 mm on a device of 4 pixels a millimetre.
    const auto checked = CheckEnhancedMetafile(Emf().Build(2500, 1250), kScreen);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->width, 100);
    EXPECT_EQ(checked->height, 50);
    // Bytes after the size the header gives are not the platform's.
    Bytes longer = Emf().Build();
    longer.resize(longer.size() + 8, 0);
    EXPECT_EQ(CheckEnhancedMetafile(longer, kScreen)->bytes, longer.size() - 8);
}

Bytes One(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    return Emf().Add(type, words).Build();
}

Bytes OneBody(std::uint32_t type, const Bytes& body) {
    return Emf().Add(type, body).Build();
}

std::vector<Refused> BadFiles() {
    // The header cases patch this file by offset: 4 is the header record's size, 32 the frame's
    // right edge, 40 the signature, 48 the file size, 56 the handle count, 60 and 64 the
    // description's length and place, and 80 the device's width in millimetres.
    const Bytes good = One(kRectangle, {0, 0, 10, 10});
    Bytes manyRecords;
    {
        Emf e;
        // The loop adds one record fewer than the limit; the header and the end record then bring
        // the total to one more than it.
        for (std::uint32_t i = 0; i + 1 < picturecheck::limits::kRecords; ++i) {
            e.Add(kSetBkMode, {1});
        }
        manyRecords = e.Build();
    }
    // Offset 16 of a bitmap header is its compression, so this turns a plain 8-bit picture into
    // one that says it is run-length coded.
    Bytes rle = PackedDib(2, 2, 8, 2);
    Set32(rle, 16, 1);
    // Of the 96 bytes 60 remain, which ends the record inside the face name.
    Bytes fontShort = FontBody(1, -12);
    fontShort.resize(60);
    const Bytes region = Words({32, 1, 1, 16, 0, 0, 10, 10, 0, 0, 10, 10});
    // The same 48 bytes, now claiming 1000 rectangles, which would need 16000 bytes.
    const Bytes regionPast = Words({32, 1, 1000, 16, 0, 0, 10, 10, 0, 0, 10, 10});
    // Patches to a StretchBody count from the body, not the record: 44 is the length of the header
    // and table, 52 that of the pixels. Two rows of two 24-bit pixels take 8 bytes each, so a
    // length of 12 lies within the record yet is too short for the 16 the picture needs. Build's
    // default of 8 handles makes 7 the last usable slot, so creating or selecting at 8 is just
    // past the table.
    return {
        // The header.
        {"Empty", {}},
        {"NotAHeader", With32(good, 0, 2)},
        {"NoSignature", With32(good, 40, 0x20202020)},
        {"HeaderShort", With32(good, 4, 84)},
        {"SizePastTheFile", With32(good, 48, static_cast<std::uint32_t>(good.size() + 4))},
        {"SizeUnaligned", With32(good, 48, static_cast<std::uint32_t>(good.size() - 2))},
        {"NoHandles", With32(good, 56, 0)},
        {"DescriptionPastTheFile", With32(With32(good, 60, 100), 64, 88)},
        {"EmptyFrame", With32(good, 32, 0)},
        {"DeviceWithoutMillimetres", With32(good, 80, 0)},
        {"FrameLargerThanAPicture", Emf().Build(2000000000, 1250)},
        {"FrameUnderAPixel", Emf().Build(10, 1250)},
        // The records' frame.
        {"RecordSizeZero", Emf().Raw(kRectangle, 0, Bytes(16, 0)).Build()},
        {"RecordSizeUnaligned", Emf().Raw(kRectangle, 22, Bytes(16, 0)).Build()},
        {"RecordPastTheFile", Emf().Raw(kRectangle, 400, Bytes(16, 0)).Build()},
        {"SecondHeader", Emf().Add(kHeader, Bytes(80, 0)).Build()},
        {"NoEndRecord", Emf().Add(kRectangle, {0, 0, 10, 10}).Build(2500, 1250, 8, false)},
        {"RecordsAfterTheEnd", Emf().Add(14, {0, 16, 20}).Add(kRectangle, {0, 0, 10, 10}).Build()},
        {"TooManyRecords", manyRecords},
        // Records refused whatever they hold.
        {"ColorAdjustment", One(kSetColorAdjustment, {24, 0, 0, 0, 0, 0})},
        {"PaletteEntries", One(kSetPaletteEntries, {1, 0, 1, 0})},
        {"FloodFill", One(kExtFloodFill, {5, 5, 0, 1})},
        {"MaskBlt", OneBody(kMaskBlt, Bytes(120, 0))},
        {"PolyTextOut", OneBody(kPolyTextOutW, Bytes(100, 0))},
        {"FrameWiderThanAPen", OneBody(kFrameRgn, Concat({Words({0, 0, 10, 10, 48, 1, 2000, 2}), region}))},
        {"MonochromeBrushOfManyColours",
         [] {
             // The offsets and lengths agree here: 40 bytes of header and 8 of table, then 64 of
             // pixels at 32 + 48 = 80. What differs from the accepted brush in TypicalFile is the
             // 8-bit depth.
             const Bytes dib = PackedDib(8, 8, 8, 2);
             return OneBody(kCreateMonoBrush, Concat({Words({1, 2, 32, 48, 80, 64}), dib}));
         }()},
        // Fixed records too short for what the platform reads.
        {"RectangleShort", One(kRectangle, {0, 0, 10})},
        {"SelectShort", One(kSelectObject, {})},
        {"FontShort", OneBody(kExtCreateFontIndirectW, fontShort)},
        // Counts that reach past the record.
        {"PolygonCountPastTheRecord", One(kPolygon, {0, 0, 10, 10, 100, 0, 0, 5, 5})},
        {"Polygon16CountHuge", One(kPolygon16, {0, 0, 10, 10, 0x40000000, 0, 0})},
        {"PolyPolygonCountsDisagree",
         One(kPolyPolygon16, {0, 0, 10, 10, 1, 3, 4, 0, 0x00050005, 0x000A0000})},
        {"PolyPolygonCountsPastTheRecord", One(kPolyPolygon16, {0, 0, 10, 10, 0x10000000, 3, 3})},
        {"TextPastTheRecord", OneBody(kExtTextOutW, TextBody(u"abc", 0, true, 200))},
        {"TextSpacingPastTheRecord", OneBody(kExtTextOutW, TextBody(u"abc", 0x2000))},
        {"CommentPastTheRecord", One(kGdiComment, {100, 0})},
        {"RegionCountPastTheRecord", OneBody(kExtSelectClipRgn, Concat({Words({48, 5}), regionPast}))},
        {"RegionHeaderWrong", OneBody(kExtSelectClipRgn, Concat({Words({48, 5}), With32(region, 4, 2)}))},
        {"UnknownClipMode", OneBody(kExtSelectClipRgn, Concat({Words({48, 6}), region}))},
        // The object table the header sizes.
        {"CreateAtIndexZero", One(kCreatePen, {0, 0, 1, 0, 0})},
        {"CreatePastTheTable", One(kCreatePen, {8, 0, 1, 0, 0})},
        {"SelectPastTheTable", One(kSelectObject, {8})},
        {"SelectUnknownStockObject", One(kSelectObject, {0x80000020})},
        {"DeletePastTheTable", One(kDeleteObject, {0x80000001})},
        {"FillWithStockBrush", OneBody(kFillRgn, Concat({Words({0, 0, 10, 10, 48, 0x80000000}), region}))},
        {"BrushOfPackedBitmapPointer", One(kCreateBrushIndirect, {1, 6, 0, 0x12345678})},
        {"BrushUnknownHatch", One(kCreateBrushIndirect, {1, 2, 0, 6})},
        {"PenOfPatternBrush", One(kExtCreatePen, {1, 0, 0, 0, 0, 0x00010000, 6, 3, 0, 0, 0})},
        {"PenStylePastTheRecord", One(kExtCreatePen, {1, 0, 0, 0, 0, 0x00010007, 6, 0, 0, 0, 40})},
        {"FontFaceNameUnterminated", OneBody(kExtCreateFontIndirectW, FontBody(1, -12, false))},
        // Bitmaps inside records.
        {"BitmapHeaderPastTheRecord",
         OneBody(kStretchDiBits, With32(StretchBody(PackedDib(2, 2, 24), 40), 44, 400))},
        {"BitmapPixelsPastTheRecord",
         OneBody(kStretchDiBits, With32(StretchBody(PackedDib(2, 2, 24), 40), 52, 400))},
        {"BitmapPixelsFewerThanItsRows",
         OneBody(kStretchDiBits, With32(StretchBody(PackedDib(2, 2, 24), 40), 52, 12))},
        {"BitmapTablePastItsStretch", OneBody(kStretchDiBits, StretchBody(PackedDib(2, 2, 8, 256), 40))},
        {"BitmapRunLengthCoded", OneBody(kStretchDiBits, StretchBody(rle, 48))},
        {"BitmapUnknownColourUse", OneBody(kStretchDiBits, StretchBody(PackedDib(2, 2, 24), 40, 2))},
        {"BitmapHundredThousandSquare",
         OneBody(kStretchDiBits, StretchBody(InfoHeader(100000, 100000, 24), 40))},
        {"PatternBrushOfNothing", One(kCreateDibPatternBrushPt, {1, 0, 32, 40, 72, 0})},
        {"AlphaBlendMorePixelsThanTheBitmap",
         [] {
             // These 25 words put the bitmap at 108 and its pixels at 148. The record states 32
             // bytes of pixels.
             Bytes body =
                 Words({0, 0, 10, 10, 0,   0,  2,   2,  0x01FF0000, 0, 0, FloatBits(1), 0, 0, FloatBits(1),
                        0, 0, 0,  0,  108, 40, 148, 32, 2,          2});
             Bytes dib = PackedDib(2, 2, 32);
             // Two rows of two 32-bit pixels take 16 bytes; 16 more make the stated 32 really
             // present, so the record is not refused for running past its end.
             dib.resize(dib.size() + 16, 0);
             body.insert(body.end(), dib.begin(), dib.end());
             return OneBody(kAlphaBlend, body);
         }()},
        {"GradientIndexPastTheVertices",
         One(kGradientFill, {0, 0, 10, 10, 2, 1, 0, 0, 0, 0, 0, 10, 10, 0, 0, 0, 2})},
        // The coordinate mapping.
        {"UnknownMapMode", One(kSetMapMode, {9})},
        {"ZeroWindowExtent", Emf().Add(kSetMapMode, {8}).Add(kSetWindowExtEx, {0, 10}).Build()},
        {"SingularWorldTransform",
         One(kSetWorldTransform, {FloatBits(1), FloatBits(1), FloatBits(1), FloatBits(1), 0, 0})},
        {"WorldTransformNotANumber", One(kSetWorldTransform, {0x7FC00000, 0, 0, FloatBits(1), 0, 0})},
        {"UnknownTransformChange", One(kModifyWorldTransform, {FloatBits(1), 0, 0, FloatBits(1), 0, 0, 4})},
        // An arc swept round a thousand times.
        {"AngleArcSweptOnAndOn", One(kAngleArc, {50, 50, 20, FloatBits(0), FloatBits(360000)})},
    };
}

class BadEnhancedMetafile : public ::testing::TestWithParam<Refused> {};

TEST_P(BadEnhancedMetafile, IsRefused) {
    EXPECT_FALSE(CheckEnhancedMetafile(GetParam().file, kScreen).has_value());
}

// The label becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadEnhancedMetafile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.label; });

// The transform comes first so that it applies to every record after it; it scales both axes alike
// and shifts nothing.
Bytes Transformed(float scale, std::initializer_list<std::pair<std::uint32_t, Bytes>> records) {
    Emf e;
    e.Add(kSetWorldTransform, {FloatBits(scale), 0, 0, FloatBits(scale), 0, 0});
    for (const auto& [type, body] : records) {
        e.Add(type, body);
    }
    return e.Build();
}

std::vector<Limit> Limits() {
    // Each pair differs by one logical unit, which the scale magnifies. 327 x 100 = 32700 stays
    // under 32768 and 328 x 100 = 32800 does not. Pen widths of 256 and 257 at scale 4 give 1024
    // and 1028, and font heights of 512 and 513 at scale 2 give 1024 and 1026. The pen and the
    // font are not selected, yet the larger ones must be refused.
    return {
        // Points lie within 32768 device pixels of the picture, whatever the world transform.
        {"Coordinates", Transformed(100, {{kRectangle, Words({0, 0, 327, 10})}}),
         Transformed(100, {{kRectangle, Words({0, 0, 328, 10})}})},
        {"PenWidth", Transformed(4, {{kCreatePen, Words({1, 0, 256, 0, 0})}, {kLineTo, Words({10, 10})}}),
         Transformed(4, {{kCreatePen, Words({1, 0, 257, 0, 0})}, {kLineTo, Words({10, 10})}})},
        {"FontHeight",
         Transformed(2, {{kExtCreateFontIndirectW, FontBody(1, -512)}, {kExtTextOutW, TextBody(u"A")}}),
         Transformed(2, {{kExtCreateFontIndirectW, FontBody(1, -513)}, {kExtTextOutW, TextBody(u"A")}})},
    };
}

class EnhancedMetafileLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(EnhancedMetafileLimit, HoldsExactly) {
    EXPECT_TRUE(CheckEnhancedMetafile(GetParam().within, kScreen).has_value());
    EXPECT_FALSE(CheckEnhancedMetafile(GetParam().beyond, kScreen).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, EnhancedMetafileLimit, ::testing::ValuesIn(Limits()),
                         [](const auto& info) { return info.param.label; });

// A clip cut by many rectangles makes every later drawing slow: its growing count of pieces is work too.
TEST(EnhancedMetafile, RefusesClipsCutIntoTooManyPieces) {
    // Every rectangle is one unit wide with a gap of one before the next, so none merge and the
    // clip gains pieces each time. If a cut costs as much as the pieces so far, 50 cuts add up to
    // 1275 and 2000 to about two million. The last x is 3999, well inside the coordinate limit, so
    // that is not what refuses the longer file.
    auto cuts = [](int count) {
        Emf e;
        for (int i = 0; i < count; ++i) {
            e.Add(29, {static_cast<std::uint32_t>(2 * i), 0, static_cast<std::uint32_t>(2 * i + 1),
                       1}); // exclude
        }
        return e.Build();
    };
    EXPECT_TRUE(CheckEnhancedMetafile(cuts(50), kScreen).has_value());
    EXPECT_FALSE(CheckEnhancedMetafile(cuts(2000), kScreen).has_value());
}

// Drawing inside a path costs nothing until the path is filled: then its every edge counts.
TEST(EnhancedMetafile, CountsAPathsWorkWhenItIsFilled) {
    // Zigzags whose every edge spans 32000 scan lines.
    Bytes zigzag = Words({0, 0, 0, 0, 64});
    for (std::uint32_t i = 0; i < 64; ++i) {
        Put16(zigzag, i);
        Put16(zigzag, static_cast<std::uint32_t>(i % 2 == 0 ? -16000 : 16000));
    }
    // Both files hold the same polygons inside the same path; only the records that use the
    // finished path are left out of the first.
    auto path = [&zigzag](bool fill) {
        Emf e;
        e.Add(kBeginPath, {});
        for (int i = 0; i < 300; ++i) {
            e.Add(kPolygon16, zigzag);
        }
        e.Add(kEndPath, {});
        if (fill) {
            e.Add(kFillPath, {0, 0, 0, 0});
            e.Add(kSelectClipPath, {5});
        }
        return e.Build();
    };
    EXPECT_TRUE(CheckEnhancedMetafile(path(false), kScreen).has_value());
    EXPECT_FALSE(CheckEnhancedMetafile(path(true), kScreen).has_value());
}

// A wide pen's outline is one region, each piece combined into all the pieces before it: a line across
// 1000 x 750 pixels.
TEST(EnhancedMetafile, CountsTheRegionAWidePensPiecesMake) {
    // The remainders keep x below 1000 and y below 750 however many points there are, so more
    // points mean more work and not a larger drawing. The line starts again from the left every
    // 500 points. The pen has to be selected before the polyline for its width and style to count.
    auto zigzag = [](std::uint32_t points, std::uint32_t style, std::uint32_t width) {
        Bytes line = Words({0, 0, 100, 100, points});
        for (std::uint32_t i = 0; i < points; ++i) {
            Put16(line, i * 2 % 1000);
            Put16(line, (i * 37) % 750);
        }
        return Emf()
            .Add(kExtCreatePen, {1, 0, 0, 0, 0, style, width, 0, 0, 0, 0})
            .Add(kSelectObject, {1})
            .Add(kPolyline16, line)
            .Build();
    };
    constexpr std::uint32_t kSolid = 0x00010000, kDashed = 0x00010001;
    EXPECT_TRUE(
        CheckEnhancedMetafile(zigzag(1000, kSolid, 1), kScreen).has_value()); // one pixel: drawn as lines
    EXPECT_TRUE(CheckEnhancedMetafile(zigzag(1000, kSolid, 10), kScreen).has_value());
    // Same pen and same area as the line before, with twenty times the points.
    EXPECT_FALSE(CheckEnhancedMetafile(zigzag(20000, kSolid, 10), kScreen).has_value());
    // Dashes cut the same line into many more pieces.
    EXPECT_TRUE(CheckEnhancedMetafile(zigzag(400, kSolid, 3), kScreen).has_value());
    // Points and width match the accepted line above, so only the dash style can make the
    // difference.
    EXPECT_FALSE(CheckEnhancedMetafile(zigzag(400, kDashed, 3), kScreen).has_value());
}

} // namespace
