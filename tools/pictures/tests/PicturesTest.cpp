/*
 * Checks the pictures from two sides. The built program runs once into a scratch folder and its
 * files are compared byte for byte with those under the resources folder, while the drawing and
 * encoding functions are called directly on pictures made in the tests. The bitmap and icon
 * readers below parse raw bytes without the encoders' own helpers, so a layout mistake there is
 * not repeated here. They read through at(), so a file that is too short ends the test with an
 * exception instead of a read past its end.
 */
#include "tools/pictures/Bmp.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Drawings.h"
#include "tools/pictures/Emblems.h"
#include "tools/pictures/Ico.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const fs::path kResources = fs::path(TRELLIS_SOURCE_DIR) / "resources";

// A file that cannot be opened comes back as no bytes, not as an error, so a missing file has to
// be noticed by the caller.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first. A byte is promoted to int before it is shifted, so the last one
// is cast first: 0x80 << 24 would not fit in an int.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// The fields of a bitmap file the programs rely on, read independently of the encoder.
struct BmpFacts {
    std::int32_t width, height;
    std::uint16_t bits;
    std::uint32_t compression, paletteEntries, pixelOffset, fileSize;
};

// Positions count from the start of the file: the file header takes 14 bytes and the 40 of the
// info header follow, which makes the 54 asked for here. The EXPECTs record a wrong field and go
// on, so one run can report several.
BmpFacts ReadFacts(const Bytes& b) {
    EXPECT_GE(b.size(), 54U);
    EXPECT_EQ(b.at(0), 'B');
    EXPECT_EQ(b.at(1), 'M');
    EXPECT_EQ(U32(b, 14), 40U) << "BITMAPINFOHEADER";
    EXPECT_EQ(U16(b, 26), 1U) << "planes";
    return BmpFacts{static_cast<std::int32_t>(U32(b, 18)),
                    static_cast<std::int32_t>(U32(b, 22)),
                    U16(b, 28),
                    U32(b, 30),
                    U32(b, 46),
                    U32(b, 10),
                    U32(b, 2)};
}

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4
// gives 12 bytes.
std::uint32_t Stride(std::int32_t width, int bits) {
    return (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
}

// One picture's entry in an icon file's directory, read independently of the encoder.
struct IconEntry {
    int width, height; // a 0 in the directory stands for 256
    std::uint16_t planes, bits;
    std::uint32_t bytes, offset;
};

std::vector<IconEntry> ReadIconDirectory(const Bytes& b) {
    EXPECT_EQ(U16(b, 0), 0U) << "reserved";
    EXPECT_EQ(U16(b, 2), 1U) << "an icon, not a cursor";
    std::vector<IconEntry> entries;
    for (std::size_t i = 0, count = U16(b, 4); i < count; ++i) {
        const std::size_t at = 6 + 16 * i;
        EXPECT_EQ(b.at(at + 2), 0U) << "no palette";
        EXPECT_EQ(b.at(at + 3), 0U) << "reserved";
        entries.push_back(IconEntry{b.at(at) == 0 ? 256 : b.at(at), b.at(at + 1) == 0 ? 256 : b.at(at + 1),
                                    U16(b, at + 4), U16(b, at + 6), U32(b, at + 8), U32(b, at + 12)});
    }
    return entries;
}

// Pixel (x, y) of an icon's picture, top row 0: its alpha and whether its AND-mask bit is set.
struct IconPixel {
    std::uint8_t alpha;
    bool masked;
};

// Finds both values by position alone: after the 40-byte header come the colour pixels at four
// bytes each, then the mask. In a 16 x 16 picture, pixel (10, 15) lies in stored row 0; its alpha
// is 40 + 10 * 4 + 3 = 83 bytes past the entry's offset, and its mask bit is 0x20 in byte 1 of the
// mask, which starts 40 + 1024 bytes past that offset.
IconPixel ReadIconPixel(const Bytes& b, const IconEntry& e, int x, int y) {
    const std::size_t pixels = e.offset + 40;
    const auto row = static_cast<std::size_t>(e.height - 1 - y); // stored bottom-up
    const auto width = static_cast<std::size_t>(e.width);
    const std::size_t mask = pixels + width * static_cast<std::size_t>(e.height) * 4;
    const std::size_t maskStride = (width + 31) / 32 * 4;
    const auto bit = static_cast<std::uint8_t>(0x80U >> (x % 8));
    return IconPixel{b.at(pixels + (row * width + static_cast<std::size_t>(x)) * 4 + 3),
                     (b.at(mask + row * maskStride + static_cast<std::size_t>(x / 8)) & bit) != 0};
}

// Owns a folder below the system's temporary directory; the destructor tries to remove it with
// everything in it.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() / ("pictures-test-" + std::to_string(std::rand()) + "-" +
                                             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// --- What the generator writes is what is checked in --------------------------------------------

const char* const kOutputs[] = {"granite.bmp",        "streaks.bmp",        "exit-glyph.bmp",
                                "disc/Wiz/Exit1.bmp", "disc/Wiz/Exit2.bmp", "disc/Autorun.inf",
                                "installer.ico",      "trellis.ico",        "sample-disc/InstDemo/Logo.bmp"};

// Runs the program once before the first test and shares the outcome. Google Test makes a new
// fixture object for each test, so the folder and the exit code are static; the tests read the
// folder and must not change it, as the next one sees the same files.
class GeneratedOutputs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string command =
            std::string("\"") + MAKE_PICTURES + "\" \"" + folder_->Path().string() + "\"";
        exitCode_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static TempFolder* folder_;
    static int exitCode_;
};
TempFolder* GeneratedOutputs::folder_ = nullptr;
// Starts as a failure, so a zero seen by a test comes from a run that took place.
int GeneratedOutputs::exitCode_ = -1;

TEST_F(GeneratedOutputs, EveryFileMatchesTheCheckedInCopy) {
    ASSERT_EQ(exitCode_, 0);
    for (const char* name : kOutputs) {
        SCOPED_TRACE(name);
        const Bytes made = ReadAll(folder_->Path() / name);
        // Stops two missing files, which both read as empty, from passing as equal.
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(made == ReadAll(kResources / name))
            << "run make-pictures resources/ and check the pictures in";
    }
}

// Counts files at any depth and skips the folders. With each listed name already found by the test
// above, an equal count means nothing was added.
TEST_F(GeneratedOutputs, WritesNothingElse) {
    ASSERT_EQ(exitCode_, 0);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder_->Path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, std::size(kOutputs));
}

// Without an argument argc is 1 and main returns 2 before drawing anything. The usage message is
// discarded to keep it out of the test log.
TEST(MakePicturesProgram, RefusesToRunWithoutAFolder) {
    const std::string command = std::string("\"") + MAKE_PICTURES + "\" 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

// --- The checked-in bitmaps have the sizes and depths the windows expect ------------------------

struct BitmapCase {
    const char* name;
    std::int32_t width, height;
    std::uint16_t bits;
    std::uint32_t paletteEntries;
};

// Google Test finds this overload through the argument's namespace and uses it in failure
// messages; without it, it would print the struct's raw bytes.
void PrintTo(const BitmapCase& c, std::ostream* out) {
    *out << c.name;
}

// Google Test takes just letters, digits and underscores in a parameter's name, so
// disc/Wiz/Exit1.bmp becomes disc_Wiz_Exit1_bmp. Names within a suite must differ, so two paths
// must not differ in replaced characters alone.
std::string Identifier(const char* path) {
    std::string name;
    for (const char* p = path; *p != '\0'; ++p) {
        // isalnum is undefined for a negative value, which a plain char can hold, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

std::string CaseName(const ::testing::TestParamInfo<BitmapCase>& info) {
    return Identifier(info.param.name);
}

class CheckedInBitmap : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(CheckedInBitmap, HeaderDescribesTheExpectedPicture) {
    const BitmapCase& c = GetParam();
    const Bytes file = ReadAll(kResources / c.name);
    ASSERT_FALSE(file.empty()) << c.name;
    const BmpFacts facts = ReadFacts(file);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.bits, c.bits);
    EXPECT_EQ(facts.compression, 0U) << "BI_RGB";
    EXPECT_EQ(facts.paletteEntries, c.paletteEntries);
    // A palette entry takes four bytes, so 256 of them put the pixels at 54 + 1024 = 1078.
    EXPECT_EQ(facts.pixelOffset, 54U + 4 * c.paletteEntries);
    EXPECT_EQ(facts.fileSize, file.size());
    // For streaks.bmp a row of 106 bytes is padded to 108, which makes 1078 + 108 * 106 = 12526
    // bytes in all.
    EXPECT_EQ(file.size(),
              facts.pixelOffset + Stride(c.width, c.bits) * static_cast<std::uint32_t>(c.height));
}

INSTANTIATE_TEST_SUITE_P(Resources, CheckedInBitmap,
                         ::testing::Values(BitmapCase{"granite.bmp", 64, 64, 8, 256},
                                           BitmapCase{"streaks.bmp", 106, 106, 8, 256},
                                           BitmapCase{"exit-glyph.bmp", 32, 32, 32, 0},
                                           BitmapCase{"disc/Wiz/Exit1.bmp", 32, 32, 24, 0},
                                           BitmapCase{"disc/Wiz/Exit2.bmp", 32, 32, 24, 0},
                                           BitmapCase{"sample-disc/InstDemo/Logo.bmp", 360, 260, 24, 0}),
                         CaseName);

TEST(CheckedInAutorun, StartsAndShowsTheInstallerWithWindowsLineEnds) {
    const Bytes file = ReadAll(kResources / "disc/Autorun.inf");
    const std::string text(file.begin(), file.end());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("[autorun]\r\n", 0), 0U);
    EXPECT_NE(text.find("\r\nopen=installer.exe\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nicon=installer.exe\r\n"), std::string::npos);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

// The programs' icons: small, large and extra large, with alpha, and a mask for viewers without it.
class CheckedInIcon : public ::testing::TestWithParam<const char*> {};

TEST_P(CheckedInIcon, HoldsThreeSizesInThirtyTwoBits) {
    const Bytes file = ReadAll(kResources / GetParam());
    ASSERT_GE(file.size(), 6U);
    const std::vector<IconEntry> entries = ReadIconDirectory(file);
    // The sizes and their order are those passed to EncodeIco by the icon template in
    // PictureSet.cpp, so a change there needs one here.
    const int sides[] = {16, 32, 48};
    ASSERT_EQ(entries.size(), std::size(sides));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(sides[i]);
        const IconEntry& e = entries[i];
        EXPECT_EQ(e.width, sides[i]);
        EXPECT_EQ(e.height, sides[i]);
        EXPECT_EQ(e.planes, 1U);
        EXPECT_EQ(e.bits, 32U);
        ASSERT_LE(e.offset + e.bytes, file.size());
        EXPECT_EQ(U32(file, e.offset), 40U) << "BITMAPINFOHEADER";
        EXPECT_EQ(U32(file, e.offset + 8), 2U * static_cast<std::uint32_t>(sides[i])) << "colour and mask";
        EXPECT_EQ(U16(file, e.offset + 14), 32U);
    }
    EXPECT_EQ(entries.back().offset + entries.back().bytes, file.size());
}

TEST_P(CheckedInIcon, MaskMatchesAlphaAroundASolidPicture) {
    const Bytes file = ReadAll(kResources / GetParam());
    ASSERT_GE(file.size(), 6U);
    for (const IconEntry& e : ReadIconDirectory(file)) {
        SCOPED_TRACE(e.width);
        ASSERT_LE(e.offset + e.bytes, file.size());
        int disagreeing = 0, opaque = 0;
        for (int y = 0; y < e.height; ++y) {
            for (int x = 0; x < e.width; ++x) {
                const IconPixel p = ReadIconPixel(file, e, x, y);
                // Counts a disagreement either way: a masked pixel with some alpha, or a clear one
                // left unmasked. A half-transparent pixel has to be unmasked.
                disagreeing += p.masked != (p.alpha == 0) ? 1 : 0;
                opaque += p.alpha == 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(disagreeing, 0) << "the mask marks exactly the fully transparent pixels";
        // Multiplying by three avoids an integer division that would round the limit down: at 16 x
        // 16, 86 solid pixels pass (258 > 256) and 85 do not.
        EXPECT_GT(opaque * 3, e.width * e.height) << "a third or more drawn solid";
        EXPECT_EQ(ReadIconPixel(file, e, 0, 0).alpha, 0) << "the corner shows the desktop";
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, CheckedInIcon, ::testing::Values("installer.ico", "trellis.ico"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return Identifier(info.param);
                         });

// --- The fills tile without a visible seam ------------------------------------------------------

// Mean difference between neighbouring pixels inside the picture, and across the edge where two
// tiles meet (last column beside the first, last row above the first).
struct SeamStatistics {
    double inside = 0, seam = 0;
};

// Compares each pixel with its right and lower neighbour, where the remainder takes the last
// column back to column 0 and the last row to row 0. Those wrapped pairs go to the seam, the rest
// to the inside: a 64 x 64 picture has 128 seam pairs and 8064 inside ones. The picture needs more
// than one pixel, or the inside mean divides by zero.
template <typename GreyAt> SeamStatistics MeasureSeams(int width, int height, GreyAt grey) {
    double inside = 0, seam = 0;
    int insideCount = 0, seamCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double right = std::abs(grey(x, y) - grey((x + 1) % width, y));
            const double below = std::abs(grey(x, y) - grey(x, (y + 1) % height));
            (x == width - 1 ? seam : inside) += right;
            (x == width - 1 ? seamCount : insideCount) += 1;
            (y == height - 1 ? seam : inside) += below;
            (y == height - 1 ? seamCount : insideCount) += 1;
        }
    }
    return SeamStatistics{inside / insideCount, seam / seamCount};
}

TEST(Fills, GraniteTilesWithoutASeam) {
    const pictures::IndexedImage granite = pictures::DrawGranite();
    const auto stats = MeasureSeams(granite.width, granite.height, [&](int x, int y) {
        return static_cast<double>(granite.palette[granite.At(x, y)].g);
    });
    EXPECT_GT(stats.inside, 5.0) << "granite needs visible grain";
    // The seam mean comes from far fewer pairs than the inside mean, so it varies more; the factor
    // leaves room for that, while a hard edge with larger steps than the grain goes beyond it.
    EXPECT_LT(stats.seam, stats.inside * 1.3);
}

TEST(Fills, StreaksTileWithoutASeamAndRunDiagonally) {
    const pictures::IndexedImage streaks = pictures::DrawStreaks();
    auto grey = [&](int x, int y) { return static_cast<double>(streaks.palette[streaks.At(x, y)].g); };
    const auto stats = MeasureSeams(streaks.width, streaks.height, grey);
    EXPECT_LT(stats.seam, stats.inside * 1.3);

    // Along one diagonal the picture changes far less than along the other.
    double along = 0, across = 0;
    for (int y = 0; y < streaks.height; ++y) {
        for (int x = 0; x < streaks.width; ++x) {
            const int left = (x + streaks.width - 1) % streaks.width;
            const int right = (x + 1) % streaks.width;
            const int down = (y + 1) % streaks.height;
            // A step down and to the left follows a streak, and a step down and to the right
            // crosses it.
            along += std::abs(grey(x, y) - grey(left, down));
            across += std::abs(grey(x, y) - grey(right, down));
        }
    }
    EXPECT_LT(along * 2, across);
}

// --- The glyph and the Exit pictures ------------------------------------------------------------

TEST(Glyph, HasTransparentSurroundAndOpaqueBody) {
    const pictures::Image glyph = pictures::DrawFistGlyph();
    int transparent = 0, opaque = 0;
    for (const auto& p : glyph.pixels) {
        transparent += p.a == 0 ? 1 : 0;
        opaque += p.a == 255 ? 1 : 0;
        if (p.a == 0) {
            EXPECT_EQ(p, (pictures::Rgba{0, 0, 0, 0}));
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 32 * 32 / 2);
    EXPECT_EQ(glyph.At(16, 14).a, 255) << "the fist is in the middle";
}

// A speed button may treat the lower left pixel as its transparent colour; it is the background,
// which is the face colour of the state each picture is shown in.
TEST(ExitPictures, CornersShowTheButtonFaceOfTheirState) {
    const pictures::Image normal = pictures::DrawExitDoor(false);
    const pictures::Image hover = pictures::DrawExitDoor(true);
    for (const auto& [x, y] : {std::pair{0, 31}, std::pair{0, 0}, std::pair{31, 0}}) {
        EXPECT_EQ(normal.At(x, y), (pictures::Rgba{240, 240, 240, 255}));
        EXPECT_EQ(hover.At(x, y), (pictures::Rgba{255, 255, 0, 255}));
    }
    EXPECT_NE(normal.pixels, hover.pixels);
}

// The menu shows the logo on white: its border is plain white, and there is a picture inside it.
TEST(SampleLogo, HasAWhiteBorderAroundAColourfulPicture) {
    const pictures::Image logo = pictures::DrawSampleLogo();
    ASSERT_EQ(logo.width, 360);
    ASSERT_EQ(logo.height, 260);
    const pictures::Rgba white{255, 255, 255, 255};
    int border = 0;
    for (int x = 0; x < logo.width; ++x) {
        // A comparison adds 0 or 1. Corner pixels are counted by both loops, which does no harm as
        // the total has to be 0.
        border += (logo.At(x, 0) != white) + (logo.At(x, logo.height - 1) != white);
    }
    for (int y = 0; y < logo.height; ++y) {
        border += (logo.At(0, y) != white) + (logo.At(logo.width - 1, y) != white);
    }
    EXPECT_EQ(border, 0) << "pixels off white on the border";

    int drawn = 0, green = 0, grey = 0;
    for (const auto& p : logo.pixels) {
        EXPECT_EQ(p.a, 255);
        drawn += p != white ? 1 : 0;
        green += p.g > p.r + 40 && p.g > p.b + 20 ? 1 : 0;
        // The limit on red keeps the white background out of the grey count: white has equal
        // channels and would pass the first two conditions.
        grey += std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 24 && p.r < 235 ? 1 : 0;
    }
    const int total = logo.width * logo.height;
    EXPECT_GT(drawn, total / 3);
    EXPECT_GT(green, total / 20) << "the trellis";
    EXPECT_GT(grey, total / 10) << "the disc";
}

// --- The encoder --------------------------------------------------------------------------------

TEST(BmpEncoder, RowsAreStoredBottomUpAndPaddedToFourBytes) {
    pictures::Image image(3, 2); // 9 bytes a row at 24 bits: padded to 12
    image.At(0, 0) = {1, 2, 3, 255};
    image.At(2, 1) = {7, 8, 9, 255};
    const Bytes file = pictures::EncodeBmp24(image);
    ASSERT_EQ(file.size(), 54U + 2 * 12);
    // The bottom row comes first: (2, 1) is its third pixel, blue first.
    EXPECT_EQ(file[54 + 6], 9);
    EXPECT_EQ(file[54 + 7], 8);
    EXPECT_EQ(file[54 + 8], 7);
    EXPECT_EQ(file[54 + 9], 0) << "padding";
    // The second stored row is the top one; it starts 12 bytes on, padding included, with pixel
    // (0, 0) as 3, 2, 1.
    EXPECT_EQ(file[54 + 12 + 0], 3);
    EXPECT_EQ(file[54 + 12 + 2], 1);
}

TEST(BmpEncoder, ThirtyTwoBitsKeepStraightAlpha) {
    pictures::Image image(1, 1);
    image.At(0, 0) = {200, 100, 50, 128};
    const Bytes file = pictures::EncodeBmp32(image);
    ASSERT_EQ(file.size(), 58U);
    EXPECT_EQ(ReadFacts(file).bits, 32);
    // Blue comes first and the colours keep their values. Premultiplied by 128 / 255 they would be
    // about 25, 50, 100.
    EXPECT_EQ((Bytes{file.begin() + 54, file.end()}), (Bytes{50, 100, 200, 128}));
}

TEST(BmpEncoder, PaletteFollowsTheHeaderAndIndicesArePadded) {
    pictures::IndexedImage image(5, 1);
    image.palette = {{10, 20, 30, 255}, {40, 50, 60, 255}};
    image.At(4, 0) = 1;
    const Bytes file = pictures::EncodeBmp8(image);
    const BmpFacts facts = ReadFacts(file);
    EXPECT_EQ(facts.paletteEntries, 2U);
    EXPECT_EQ(facts.pixelOffset, 54U + 8);
    // Each colour is stored as blue, green, red and a zero byte, not the alpha of 255.
    EXPECT_EQ((Bytes{file.begin() + 54, file.begin() + 62}), (Bytes{30, 20, 10, 0, 60, 50, 40, 0}));
    EXPECT_EQ((Bytes{file.begin() + 62, file.end()}), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(BmpEncoder, RefusesAPixelPastThePalette) {
    pictures::IndexedImage image(1, 1);
    image.palette = {{0, 0, 0, 255}};
    // With one colour in the palette, 0 is the highest index allowed, so 1 is the first that has
    // to be refused.
    image.At(0, 0) = 1;
    EXPECT_THROW(pictures::EncodeBmp8(image), std::invalid_argument);
}

// --- The icon encoder ---------------------------------------------------------------------------

TEST(IcoEncoder, DirectoryGivesEachPictureItsSizeDepthAndPlace) {
    struct SizeCase {
        int width, height;
        std::uint8_t directoryWidth, directoryHeight; // 256 is written as 0
        std::uint32_t maskStride;                     // one bit a pixel, rows padded to four bytes
    };
    // The widths cover both sides of a mask word: 32 pixels fill one, 33 need a second. The uneven
    // 33 x 20 would reveal a swap of width and height, and 256 checks the directory's special
    // value.
    const SizeCase cases[] = {{16, 16, 16, 16, 4},
                              {32, 32, 32, 32, 4},
                              {48, 48, 48, 48, 8},
                              {256, 256, 0, 0, 32},
                              {33, 20, 33, 20, 8}};
    std::vector<pictures::Image> images;
    for (const SizeCase& c : cases) {
        images.emplace_back(c.width, c.height);
    }
    const Bytes file = pictures::EncodeIco(images);
    ASSERT_GE(file.size(), 6U);
    EXPECT_EQ(U16(file, 0), 0U);
    EXPECT_EQ(U16(file, 2), 1U);
    ASSERT_EQ(U16(file, 4), std::size(cases));
    std::uint32_t offset = 6 + 16 * std::size(cases);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SizeCase& c = cases[i];
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::size_t at = 6 + 16 * i;
        EXPECT_EQ(file.at(at), c.directoryWidth);
        EXPECT_EQ(file.at(at + 1), c.directoryHeight);
        EXPECT_EQ(U16(file, at + 4), 1U) << "planes";
        EXPECT_EQ(U16(file, at + 6), 32U) << "bits";
        const auto pixels = static_cast<std::uint32_t>(c.width * c.height);
        // Worked out from the table rather than by the encoder: 33 x 20 gives 40 + 2640 + 8 * 20 =
        // 2840 bytes.
        const std::uint32_t bytes = 40 + pixels * 4 + c.maskStride * static_cast<std::uint32_t>(c.height);
        EXPECT_EQ(U32(file, at + 8), bytes);
        ASSERT_EQ(U32(file, at + 12), offset);
        EXPECT_EQ(U32(file, offset), 40U);
        EXPECT_EQ(U32(file, offset + 4), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(U32(file, offset + 8), static_cast<std::uint32_t>(2 * c.height));
        EXPECT_EQ(U16(file, offset + 12), 1U);
        EXPECT_EQ(U16(file, offset + 14), 32U);
        EXPECT_EQ(U32(file, offset + 16), 0U) << "BI_RGB";
        EXPECT_EQ(U32(file, offset + 20), bytes - 40) << "colour and mask bytes";
        offset += bytes;
    }
    EXPECT_EQ(file.size(), offset);
}

TEST(IcoEncoder, PixelsRunBottomUpAndTheMaskMarksOnlyFullyTransparentOnes) {
    pictures::Image image(3, 2); // opaque black unless set
    image.At(0, 0) = {0, 0, 0, 0};
    image.At(1, 0) = {10, 20, 30, 255};
    image.At(2, 1) = {200, 100, 50, 128};
    const Bytes file = pictures::EncodeIco({image});
    // The file header, one directory entry and the bitmap header come before the pixels, 62 bytes
    // in all.
    const std::size_t pixels = 6 + 16 + 40;
    ASSERT_EQ(file.size(), pixels + 3 * 2 * 4 + 2 * 4);
    const Bytes bottomRow{0, 0, 0, 255, 0, 0, 0, 255, 50, 100, 200, 128};
    const Bytes topRow{0, 0, 0, 0, 30, 20, 10, 255, 0, 0, 0, 255};
    EXPECT_EQ((Bytes{file.begin() + pixels, file.begin() + pixels + 12}), bottomRow);
    EXPECT_EQ((Bytes{file.begin() + pixels + 12, file.begin() + pixels + 24}), topRow);
    // Bottom row: nothing masked; top row: its first pixel, in the high bit.
    EXPECT_EQ((Bytes{file.begin() + pixels + 24, file.end()}), (Bytes{0, 0, 0, 0, 0x80, 0, 0, 0}));
}

TEST(IcoEncoder, RefusesWhatAnIconFileCannotHold) {
    // The cases are no pictures, sides of 0, one too wide and one too high. The last has a good
    // picture first, which shows that the check goes past the first one.
    const std::vector<std::vector<pictures::Image>> cases = {
        {},
        {pictures::Image(0, 0)},
        {pictures::Image(257, 16)},
        {pictures::Image(16, 257)},
        {pictures::Image(16, 16), pictures::Image(300, 300)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(pictures::EncodeIco(cases[i]), std::invalid_argument);
    }
}

// --- Painting -----------------------------------------------------------------------------------

TEST(Canvas, PaintingWithinAnAreaTouchesOnlyThatArea) {
    const pictures::Shape disc = pictures::Circle(6, 6, 4.5);
    const pictures::Colour red = pictures::Rgb(255, 0, 0);
    pictures::Canvas everywhere(12, 12);
    everywhere.Paint(disc, red);
    const pictures::Image whole = everywhere.ToImage();

    // An area round the whole shape, or past the canvas's edges, gives the same picture.
    for (const pictures::Area area : {pictures::Area{1, 1, 11, 11}, pictures::Area{-5, -5, 40, 40}}) {
        pictures::Canvas canvas(12, 12);
        canvas.Paint(disc, red, area);
        EXPECT_EQ(canvas.ToImage().pixels, whole.pixels);
    }

    // An area over part of it paints that part only.
    pictures::Canvas part(12, 12);
    part.Paint(disc, red, pictures::Area{0, 0, 6, 12});
    const pictures::Image left = part.ToImage();
    int painted = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(left.At(x, y), (x < 6 ? whole.At(x, y) : pictures::Rgba{0, 0, 0, 0})) << x << "," << y;
            painted += left.At(x, y).a > 0 ? 1 : 0;
        }
    }
    // Shows that the loop did not just compare empty pictures: half the disc covers about 32
    // pixels.
    EXPECT_GT(painted, 20);
}

} // namespace
