/*
 * Asks the bitmap checker where a picture's pixels lie, and makes sure it turns away files whose
 * fields contradict each other or the bytes present. Many refused files are a sound one with a
 * single field overwritten or its end cut off, so a failure points at one rule. Whole files go
 * through CheckBitmapFile, whose offsets include the 14-byte file header; ReadDibHeader and
 * CheckPackedDib take bare bitmaps and a pixel limit.
 */
#include "picturecheck/Dib.h"

#include "Builders.h"
#include "picturecheck/Limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace builders;
using picturecheck::CheckBitmapFile;

namespace {

constexpr std::uint32_t kPixelsAt8 = 14 + 40 + 256 * 4;

// Seven one-byte pixels are padded to a row of 8 bytes, so five rows take 40 and the file is 1078
// + 40 = 1118 bytes long. The refusal cases patch it by byte offset and rely on this layout.
Bytes Eight() {
    return BmpFile(PackedDib(7, 5, 8, 256), kPixelsAt8);
}

// A run-length stream over a 4 x 2 picture.
Bytes Rle(std::initializer_list<std::uint8_t> codes) {
    return Rle8File(4, 2, Bytes(codes));
}

TEST(BitmapFile, GivesWhereThePixelsAreAndHowManyBytesTheyTake) {
    struct Good {
        std::string label;
        Bytes file;
        std::size_t pixelsAt, pixelBytes;
        std::uint32_t usedEntries;
    };
    // Three four-byte masks follow the 40-byte header, so the pixels start at 14 + 52 = 66. A row
    // of three 16-bit pixels is 6 bytes, padded to 8.
    const Bytes bitfields = [] {
        Bytes dib = InfoHeader(3, 2, 16, 3);
        for (const std::uint32_t mask : {0xF800U, 0x07E0U, 0x001FU}) {
            Put32(dib, mask);
        }
        dib.resize(dib.size() + 8 * 2, 0);
        return BmpFile(dib, 14 + 52);
    }();
    const Bytes core = [] {
        Bytes dib = InfoHeader(3, 2, 1, 0, 0, 0, 12);
        dib.insert(dib.end(), {0, 0, 0, 255, 255, 255});
        dib.resize(dib.size() + 8, 0);
        return BmpFile(dib, 14 + 12 + 6);
    }();
    const std::vector<Good> cases = {
        {"EightBitsWithTable", Eight(), kPixelsAt8, 8 * 5, 256},
        {"TopRowFirst", BmpFile(PackedDib(7, -5, 24), 54), 54, 24 * 5, 0},
        {"MasksAfterPlainHeader", bitfields, 66, 16, 0},
        {"CoreHeaderThreeByteTable", core, 32, 8, 2},
        // Writers that leave the offset at 0 put the pixels right after the table.
        {"OffsetZero", BmpFile(PackedDib(7, 5, 8, 256), 0), kPixelsAt8, 8 * 5, 256},
        {"RunLength", Rle({4, 1, 0, 0, 4, 0, 0, 1}), 14 + 40 + 8, 8, 2},
        {"RunLengthEndingWithoutEndCode", Rle({4, 1, 0, 0, 4, 0}), 14 + 40 + 8, 6, 2},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.label);
        const auto layout = CheckBitmapFile(c.file);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->dibAt, 14U);
        EXPECT_EQ(layout->pixelsAt, c.pixelsAt);
        EXPECT_EQ(layout->pixelBytes, c.pixelBytes);
        EXPECT_EQ(layout->header.UsedEntries(), c.usedEntries);
        EXPECT_LE(layout->pixelsAt + layout->pixelBytes, c.file.size());
    }
}

TEST(BitmapFile, RefusesHeadersThatDoNotHoldTogether) {
    const Bytes eight = Eight();
    const Bytes rle = Rle({4, 1, 0, 0, 4, 0, 0, 1});
    // Offsets count from the file's start: 10 is the pixel offset, 14 the header size, 18 the
    // width, 22 the height, 30 the compression, 34 the image size and 46 the colours used. In a
    // run-length stream 0 0 ends a row, 0 1 ends the picture, 0 2 moves, and 0 with a larger count
    // starts literal pixels. RunBelowTheLastRow thus fills and ends both rows, then draws in a
    // third.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"Empty", {}},
        {"NotBM", With16(eight, 0, 'B' | 'A' << 8)},
        {"FileHeaderOnly", Cut(eight, 14)},
        {"UnknownHeaderSize", With32(eight, 14, 64)},
        {"HeaderSizeHuge", With32(eight, 14, 0xFFFFFFFF)},
        {"HeaderPastTheEnd", Cut(eight, 30)},
        {"ZeroWidth", With32(eight, 18, 0)},
        {"NegativeWidth", With32(eight, 18, static_cast<std::uint32_t>(-7))},
        {"ZeroHeight", With32(eight, 22, 0)},
        {"LowestHeight", With32(eight, 22, 0x80000000)},
        {"HundredThousandSquare", With32(With32(eight, 18, 100000), 22, 100000)},
        {"HundredThousandWide", With32(eight, 18, 100000)},
        {"TwoPlanes", With16(eight, 26, 2)},
        {"SevenBits", With16(eight, 28, 7)},
        {"JpegInside", With32(eight, 30, 4)},
        {"PngInside", With32(eight, 30, 5)},
        {"Rle4WithEightBits", With32(eight, 30, 2)},
        {"MasksWithEightBits", With32(eight, 30, 3)},
        {"TableOf257", With32(eight, 46, 257)},
        {"TableOfFourBillion", With32(eight, 46, 0xFFFFFFFF)},
        {"TablePastTheEnd", Cut(eight, 14 + 40 + 100)},
        {"PixelsPastTheEnd", Cut(eight, eight.size() - 1)},
        {"PixelOffsetInsideTheTable", With32(eight, 10, 14 + 40 + 8)},
        {"PixelOffsetPastTheEnd", With32(eight, 10, static_cast<std::uint32_t>(eight.size() + 4))},
        {"PixelOffsetHuge", With32(eight, 10, 0xFFFFFFF0)},
        {"PixelOffsetInsideFileHeader", With32(eight, 10, 13)},
        {"RunLengthTopRowFirst", With32(rle, 22, static_cast<std::uint32_t>(-2))},
        {"RunLengthSizePastTheEnd", With32(rle, 34, 9)},
        {"LiteralPastTheStream", Rle({4, 1, 0, 0, 0, 8, 1, 2})},
        {"MovePastTheStream", Rle({4, 1, 0, 2, 1})},
        {"RunBelowTheLastRow", Rle({4, 1, 0, 0, 4, 0, 0, 0, 4, 1})},
        {"LiteralBelowTheLastRow", Rle({0, 0, 0, 0, 0, 4, 1, 1, 1, 1})},
    };
    for (const auto& [label, file] : cases) {
        EXPECT_FALSE(CheckBitmapFile(file).has_value()) << label;
    }
}

TEST(BitmapFile, RefusesAHundredThousandSquareBeforeLookingForItsPixels) {
    // A header alone claiming 10^10 pixels: refused on its size, not on the missing pixels.
    Bytes header = InfoHeader(100000, 100000, 24);
    const auto h = picturecheck::ReadDibHeader(header, picturecheck::ColourUse::Colours,
                                               picturecheck::limits::kBitmapPixels);
    EXPECT_FALSE(h.has_value());
    // This header has no pixels after it either and still passes, so it is the size that decides
    // above.
    const auto small = picturecheck::ReadDibHeader(InfoHeader(100, 100, 24), picturecheck::ColourUse::Colours,
                                                   picturecheck::limits::kBitmapPixels);
    EXPECT_TRUE(small.has_value());
}

TEST(PackedDib, TableOfPaletteIndicesTakesTwoBytesAnEntry) {
    // Three entries of two bytes put the pixels at 46 and leave the 8 bytes that two padded rows
    // need. At four bytes an entry the table would end at 52, with only 2 of the 54 bytes left.
    Bytes dib = InfoHeader(2, 2, 8, 0, 0, 3);
    dib.insert(dib.end(), {0, 0, 1, 0, 2, 0});
    dib.resize(dib.size() + 8, 0);
    const auto asIndices = picturecheck::CheckPackedDib(dib, picturecheck::ColourUse::PaletteIndices, 100);
    ASSERT_TRUE(asIndices.has_value());
    EXPECT_EQ(asIndices->pixelsAt, 40U + 6);
    // Read as colours the same bytes leave too few pixels.
    EXPECT_FALSE(picturecheck::CheckPackedDib(dib, picturecheck::ColourUse::Colours, 100).has_value());
}

TEST(PackedDib, RefusesMorePixelsThanAllowed) {
    // Ten by ten is 100 pixels: a limit of exactly that many still allows the picture.
    const Bytes dib = PackedDib(10, 10, 24);
    EXPECT_TRUE(picturecheck::CheckPackedDib(dib, picturecheck::ColourUse::Colours, 100).has_value());
    EXPECT_FALSE(picturecheck::CheckPackedDib(dib, picturecheck::ColourUse::Colours, 99).has_value());
}

} // namespace
