/*
 * Builds small icon files and PNGs in memory and hands them to the two checkers, which answer with
 * an empty optional for a refusal. One good sample per format must be accepted with its exact
 * size. The tables of bad files then mostly change that sample in one place, so a refusal points
 * to the rule being tested.
 */
#include "picturecheck/IconFile.h"

#include "Builders.h"

#include <gtest/gtest.h>

#include <string>

using namespace builders;
using picturecheck::CheckIconFile;
using picturecheck::CheckPng;

namespace {

const Chunk kData{"IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}};
const Chunk kEnd{"IEND", {}};

TEST(IconFile, ShowsTheLargestImageThatHoldsTogether) {
    const Bytes small = IconBitmap(16);
    // The PNG sits between two smaller bitmaps, so a checker that took the first or the last image
    // would fail here.
    const Bytes png = Png(48, 48, {kData, kEnd});
    const Bytes large = IconBitmap(32);
    const Bytes file = IcoFile({small, png, large});
    const auto best = CheckIconFile(file);
    ASSERT_TRUE(best.has_value());
    EXPECT_TRUE(best->png);
    EXPECT_EQ(best->width, 48);
    EXPECT_EQ(best->height, 48);
    // Images follow the 6-byte header and three 16-byte directory entries in the order given, so
    // the PNG begins right after the small bitmap.
    EXPECT_EQ(best->at, 6 + 3 * 16 + small.size());
    EXPECT_EQ(best->bytes, png.size());

    // A damaged image is passed over for one that holds together.
    Bytes damaged = file;
    damaged[6 + 3 * 16 + small.size() + 20] ^= 1; // inside the PNG header: its checksum no longer fits
    const auto second = CheckIconFile(damaged);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->png);
    EXPECT_EQ(second->width, 32);
    EXPECT_EQ(second->height, 32);
}

TEST(IconFile, RefusesDirectoriesThatReachPastTheFile) {
    const Bytes good = IcoFile({IconBitmap(16)});
    // Start of the only image, byte 22. From there the bitmap header holds width at 4, height at
    // 8, bits a pixel at 14, compression at 16 and colours used at 32. The height counts picture
    // and mask rows together, 32 for a 16-pixel icon, so 33 cannot be halved and 100000 wide goes
    // with 200000.
    const std::size_t image = 6 + 16;
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"Empty", {}},
        {"NoImages", {0, 0, 1, 0, 0, 0}},
        {"CursorType", With32(good, 0, 0x00020000)},
        {"CountPastTheFile",
         [&] {
             Bytes b = good;
             // 65535 entries of 16 bytes would need over a million bytes of directory.
             Set16(b, 4, 0xFFFF);
             return b;
         }()},
        {"ImageSizePastTheFile", With32(good, 6 + 8, static_cast<std::uint32_t>(good.size()))},
        {"ImageOffsetHuge", With32(good, 6 + 12, 0xFFFFFFF0)},
        {"HundredThousandSquare", With32(With32(good, image + 4, 100000), image + 8, 200000)},
        {"OddDoubleHeight", With32(good, image + 8, 33)},
        {"SevenBits",
         [&] {
             Bytes b = good;
             Set16(b, image + 14, 7);
             return b;
         }()},
        {"Compressed", With32(good, image + 16, 1)},
        {"TableOfFourBillion", With32(good, image + 32, 0xFFFFFFFF)},
        {"MaskMissing",
         [] {
             Bytes image = IconBitmap(16);
             // Takes away one mask row: 16 pixels at one bit each, padded to 4 bytes.
             image.resize(image.size() - 4);
             return IcoFile({image});
         }()},
        {"PngHundredThousandSquare", IcoFile({Png(100000, 100000, {kData, kEnd})})},
        {"PngTooLargeForAnIcon", IcoFile({Png(2000, 2000, {kData, kEnd})})},
    };
    for (const auto& [label, file] : cases) {
        EXPECT_FALSE(CheckIconFile(file).has_value()) << label;
    }
}

TEST(Png, NeedsEveryChunkWholeAndChecksummedFromHeaderToEnd) {
    const Bytes good = Png(5, 3, {kData, kEnd});
    const auto size = CheckPng(good);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 5U);
    EXPECT_EQ(size->height, 3U);

    Bytes lengthPastEnd = good;
    // The 8-byte signature and the 25-byte header chunk put this length at byte 33. It is
    // big-endian, so its fourth byte turns 8 into 127, while only 24 bytes follow the chunk's
    // type.
    lengthPastEnd[8 + 25 + 3] = 0x7F; // the data chunk's length
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"NoEndChunk", Png(5, 3, {kData})},
        {"NoData", Png(5, 3, {kEnd})},
        {"ZeroWidth", Png(0, 3, {kData, kEnd})},
        {"DepthThreeOfTrueColour", Png(5, 3, {kData, kEnd}, 3, 2)},
        {"UnknownColourType", Png(5, 3, {kData, kEnd}, 8, 5)},
        {"SecondHeader", Png(5, 3, {{"IHDR", Bytes(13, 1)}, kData, kEnd})},
        {"ChunkLengthPastTheEnd", lengthPastEnd},
        {"Truncated", Bytes(good.begin(), good.end() - 6)},
        {"DamagedChecksum",
         [&] {
             Bytes b = good;
             // Hits the checksum of the end chunk, which must fit although that chunk holds no
             // data.
             b.back() ^= 1;
             return b;
         }()},
    };
    for (const auto& [label, png] : cases) {
        EXPECT_FALSE(CheckPng(png).has_value()) << label;
    }
}

} // namespace
