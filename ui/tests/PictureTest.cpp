/*
 * Tests ui::Picture from the outside: files go into a temporary folder, are loaded with FromFile,
 * and are then judged by size, bitmap handle, alpha flag and the pixels they draw on a white
 * Surface. Two tables drive most of it, one of files that must load and one of files that must
 * throw Failure with an exact text; their entries hold functions that make the bytes when a test
 * runs. Further tests load metafiles recorded by the platform itself, move pictures between
 * objects, and compare bitmap resources with the source files they were built from.
 */
#include "ui/Picture.h"

#include "PictureFixtures.h"
#include "base/Failure.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace picture_fixtures;

namespace {

// A white 32-bit surface to draw on, read back pixel by pixel.
class Surface {
public:
    // Selecting the bitmap into a memory context lets GDI draw into memory that `bits_` can read
    // directly. The white fill matters: the tests treat white as "nothing was drawn here".
    Surface(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, so At can use y * width + x. Rows of
        // 32-bit pixels need no padding, which keeps that formula exact.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ =
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The order counts: a bitmap can't be deleted while it is selected in a context, so the
    // previous one goes back first. `bits_` points into the bitmap's memory and ends with it.
    ~Surface() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // A copy would delete the same handles a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const {
        // GDI may hold drawing calls back in a batch, so they have to be finished before the
        // memory is read directly.
        GdiFlush();
        const std::uint32_t v = bits_[static_cast<std::size_t>(y) * width_ + x];
        // The memory holds red in bits 16 to 23, while a COLORREF has red in the lowest byte.
        // 0x00FF0000 therefore has to come back as RGB(255, 0, 0), not as blue.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int width_, height_;
    std::uint32_t* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The tolerance applies to each channel separately, not to their sum. The byte values are promoted
// to int before subtraction, so 248 - 255 is -7 and doesn't wrap.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Describe(COLORREF c) {
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

class TempFolder {
public:
    TempFolder() {
        // The process id keeps test programs that run at the same time out of each other's
        // folders, and the tick count separates later runs that get the same id.
        path_ = fs::temp_directory_path() / ("picture-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                             std::to_string(GetTickCount64()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code doesn't report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The name may contain a folder, as in "art.v2\\logo", so the parent is created first. The
    // stream closes as the function returns, so the caller gets the path of a file that is
    // complete on disk.
    std::wstring Write(const std::wstring& name, const Bytes& bytes) const {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.wstring();
    }
    std::wstring PathOf(const std::wstring& name) const { return (path_ / name).wstring(); }

private:
    fs::path path_;
};

// `axis` is LOGPIXELSX or LOGPIXELSY. Expected metafile sizes are derived from this value, so they
// hold at whatever resolution the tests run.
int ScreenDpi(int axis) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// What a picture is expected to show: `colourAt` for each of its pixels, drawn over white.
using Expected = std::function<COLORREF(int x, int y)>;

// The picture is captured by value because the function outlives the local variables of GoodFiles.
Expected From(const Pixels& pixels) {
    return [pixels](int x, int y) { return pixels.At(x, y); };
}

Expected Solid(COLORREF colour) {
    return [colour](int, int) { return colour; };
}

// Draws `picture` at (3, 2) on white and checks every pixel of the surface: the picture's own pixels
// inside its own size, white all around. Pixels within `edgeSlack` of the picture's border are not
// looked at (metafiles are scaled and may round by one there).
void ExpectDrawnAtOwnSize(const ui::Picture& picture, const Expected& expected, int tolerance,
                          int edgeSlack) {
    // The surface leaves 3 columns free on the left, 5 on the right, 2 rows above and 4 below, so
    // that drawing outside the picture's own area is noticed. The size comes from the picture
    // itself; whether it is the right one is checked in a separate test.
    const SIZE size = picture.Size();
    constexpr int left = 3, top = 2;
    Surface surface(size.cx + 8, size.cy + 6);
    picture.Draw(surface.Dc(), left, top);
    int wrong = 0;
    // Stops after five wrong pixels, since a misplaced picture would otherwise report nearly every
    // pixel.
    for (int y = 0; y < surface.Height() && wrong < 5; ++y) {
        for (int x = 0; x < surface.Width() && wrong < 5; ++x) {
            const int px = x - left, py = y - top;
            // True in a band on both sides of the border. With a slack of 1 and a width of 40, the
            // columns -1, 0, 39 and 40 are skipped. With a slack of 0 the two halves of the
            // condition exclude each other, so every pixel is checked.
            const bool nearEdge =
                px >= -edgeSlack && px < size.cx + edgeSlack && py >= -edgeSlack &&
                py < size.cy + edgeSlack &&
                (px < edgeSlack || px >= size.cx - edgeSlack || py < edgeSlack || py >= size.cy - edgeSlack);
            if (nearEdge) {
                continue;
            }
            const bool inside = px >= 0 && px < size.cx && py >= 0 && py < size.cy;
            const COLORREF want = inside ? expected(px, py) : RGB(255, 255, 255);
            if (!Near(surface.At(x, y), want, tolerance)) {
                ++wrong;
                ADD_FAILURE() << "at (" << x << ", " << y << ") " << Describe(surface.At(x, y))
                              << ", expected " << Describe(want);
            }
        }
    }
}

// --- Pictures that load ----------------------------------------------------------------------------

enum class Kind { Bitmap, Icon, Metafile };

// One row of the table. The later fields have defaults, so an entry lists them just up to the last
// one it changes; their order is therefore part of every entry.
struct GoodFile {
    std::string label;
    std::wstring name;
    // A function instead of finished bytes, so that the file is made inside the test that needs
    // it.
    std::function<Bytes()> make;
    SIZE size;
    Expected expected;
    Kind kind = Kind::Bitmap;
    int tolerance = 0;  // per colour channel
    int sizeSlack = 0;  // pixels, for metafiles made through the screen's own rounding
    int edgeSlack = 0;  // see ExpectDrawnAtOwnSize
    bool alpha = false; // a 32-bit bitmap with alpha
};

// googletest finds this overload by argument lookup and prints the label instead of the raw bytes
// of the structure.
void PrintTo(const GoodFile& file, std::ostream* out) {
    *out << file.label;
}

// Lets the platform write the file, as a counterpart to the ones built by hand. The frame is in
// hundredths of a millimetre, and 2540 of those are an inch: a width of 2540 at 96 pixels an inch
// gives a fill 96 pixels wide. The screen context is kept until the recorder exists and both
// resolutions have been read.
Bytes RecordedEmf(int widthHundredthsMm, int heightHundredthsMm, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    const RECT frame{0, 0, widthHundredthsMm, heightHundredthsMm};
    HDC recorder = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    // Fill the frame, in the screen's pixels.
    const RECT fill{0, 0, MulDiv(widthHundredthsMm, GetDeviceCaps(screen, LOGPIXELSX), 2540),
                    MulDiv(heightHundredthsMm, GetDeviceCaps(screen, LOGPIXELSY), 2540)};
    ReleaseDC(nullptr, screen);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(recorder, &fill, brush);
    DeleteObject(brush);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    // The first call, without a buffer, returns the number of bytes needed; the second fills them.
    // Parentheses are needed here, as braces would make a vector of one element.
    Bytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
    return bytes;
}

std::vector<GoodFile> GoodFiles() {
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    const Pixels two = Pattern(7, 5, 2);
    const Pixels eight = Pattern(7, 5, 8);
    const int dpiX = ScreenDpi(LOGPIXELSX), dpiY = ScreenDpi(LOGPIXELSY);

    // Alpha: opaque, clear, half; over white the half one shows half way to white.
    const Pixels alphaPixels = Pattern(3, 2, 3);
    const std::vector<std::uint8_t> alpha = {255, 0, 128, 128, 255, 0};
    // Integer blend over white, with 127 added to round to nearest. The third pixel is blue with
    // alpha 128: its red is (0 * 128 + 255 * 127 + 127) / 255 = 127 and its blue stays 255. Alpha
    // 0 gives plain white, and 255 gives the colour unchanged.
    const Expected alphaOverWhite = [alphaPixels, alpha](int x, int y) {
        const unsigned a = alpha[static_cast<std::size_t>(y) * 3 + x];
        const COLORREF c = alphaPixels.At(x, y);
        auto over = [a](unsigned v) { return (v * a + 255 * (255 - a) + 127) / 255; };
        return RGB(over(GetRValue(c)), over(GetGValue(c)), over(GetBValue(c)));
    };

    // The 16-bit entries have a tolerance of 8, because five bits per channel can't hold a value
    // such as 132 exactly. The other bitmaps without alpha must match to the last bit. Several
    // names are in capitals so that the extension is also tested regardless of case.
    std::vector<GoodFile> files = {
        {"Bits1", L"depth1.bmp", [two] { return BmpFile(two, 1); }, {7, 5}, From(two)},
        {"Bits4", L"depth4.bmp", [eight] { return BmpFile(eight, 4); }, {7, 5}, From(eight)},
        {"Bits8", L"depth8.bmp", [eight] { return BmpFile(eight, 8); }, {7, 5}, From(eight)},
        {"Bits16",
         L"depth16.bmp",
         [eight] { return BmpFile(eight, 16); },
         {7, 5},
         From(eight),
         Kind::Bitmap,
         8},
        {"Bits16Masks565",
         L"depth16m.bmp",
         [eight] { return BmpFile(eight, 16, Header::Info, Rows::BottomUp, Sixteen::Bitfields565); },
         {7, 5},
         From(eight),
         Kind::Bitmap,
         8},
        {"Bits24", L"depth24.bmp", [eight] { return BmpFile(eight, 24); }, {7, 5}, From(eight)},
        {"Bits32WithoutAlpha", L"depth32.bmp", [eight] { return BmpFile(eight, 32); }, {7, 5}, From(eight)},
        {"TopRowFirst",
         L"topdown.bmp",
         [eight] { return BmpFile(eight, 24, Header::Info, Rows::TopDown); },
         {7, 5},
         From(eight)},
        {"CoreHeader", L"core.bmp", [eight] { return BmpFile(eight, 8, Header::Core); }, {7, 5}, From(eight)},
        {"UpperCaseExtension", L"LOGO.BMP", [eight] { return BmpFile(eight, 24); }, {7, 5}, From(eight)},
        {"RunLength8",
         L"rle.bmp",
         [=] {
             // Rows are listed from the bottom up: five red pixels are row 1 of the picture, and
             // two blue followed by three green are row 0. The expected colours therefore test y
             // == 1 for red.
             return Rle8BmpFile({red, blue, green}, 5, {{{0, 5}}, {{1, 2}, {2, 3}}});
         },
         {5, 2},
         [=](int x, int y) { return y == 1 ? red : (x < 2 ? blue : green); }},
        {"Bits32WithAlpha",
         L"alpha.bmp",
         [=] { return BmpFileWithAlpha(alphaPixels, alpha); },
         {3, 2},
         alphaOverWhite,
         Kind::Bitmap,
         2,
         0,
         0,
         true},
        // The larger image is the one shown; its right half is transparent.
        {"IconLargestImage",
         L"logo.ico",
         [=] {
             // The largest image stands in the middle, so a loader that takes the first or the
             // last one fails.
             return IcoFile({{16, blue}, {32, red}, {24, green}});
         },
         {32, 32},
         [=](int x, int) { return x < 16 ? red : RGB(255, 255, 255); },
         Kind::Icon,
         2},
        {"IconUpperCase",
         L"LOGO.ICO",
         [=] {
             return IcoFile({{16, green}});
         },
         {16, 16},
         [=](int x, int) { return x < 8 ? green : RGB(255, 255, 255); },
         Kind::Icon,
         2},
        // Half an inch by a quarter at 1440 units an inch: the size follows the screen's resolution.
        {"PlaceableWmf",
         L"placeable.wmf",
         [=] {
             // 720 of 1440 units is half an inch and 360 a quarter, which at 96 pixels an inch
             // gives 48 by 24.
             return PlaceableWmf(RECT{0, 0, 720, 360}, 1440, green);
         },
         {dpiX / 2, dpiY / 4},
         Solid(green),
         Kind::Metafile,
         0,
         0,
         1},
        {"PlaceableWmfAwayFromOrigin",
         L"offset.wmf",
         [=] {
             // The box starts at (100, 50), so its size has to come from the differences, 1440 by
             // 720, and not from the right and bottom edges alone. The drawing must still begin at
             // the picture's top left corner.
             return PlaceableWmf(RECT{100, 50, 100 + 1440, 50 + 720}, 1440, blue);
         },
         {dpiX, dpiY / 2},
         Solid(blue),
         Kind::Metafile,
         0,
         0,
         1},
        {"PlainWmfWindowExtent",
         L"plain.wmf",
         [=] {
             // Without a placeable header there is no physical unit; the window extent of 40 by 24
             // is taken as pixels.
             return WmfRecordsFillingWindow(POINT{10, 20}, SIZE{40, 24}, red);
         },
         {40, 24},
         Solid(red),
         Kind::Metafile,
         0,
         0,
         1},
        {"PlainWmfWithoutWindow",
         L"drawn.wmf",
         [=] {
             // With no window records either, the size has to come from what the records draw.
             // That measuring may round, hence the size slack of 1.
             return WmfRecordsFillingWindow(POINT{5, 5}, SIZE{20, 10}, blue, false);
         },
         {20, 10},
         Solid(blue),
         Kind::Metafile,
         0,
         1,
         1},
        // 25 mm by 12.5 mm on a device of 4 pixels a millimetre.
        {"EmfFrame",
         L"frame.emf",
         [] {
             // 1000 pixels over 250 millimetres is 4 a millimetre, so a frame of 2500 hundredths
             // is 25 mm or 100 pixels wide, and 1250 is 50 high. There are no drawing records, so
             // the whole area must stay white.
             return EmfFile(RECT{0, 0, 2500, 1250}, SIZE{1000, 800}, SIZE{250, 200});
         },
         {100, 50},
         Solid(RGB(255, 255, 255)),
         Kind::Metafile},
        {"EmfRecorded",
         L"UPPER.EMF",
         [=] { return RecordedEmf(2540, 1270, red); },
         {dpiX, dpiY / 2},
         Solid(red),
         Kind::Metafile,
         0,
         1,
         2},
    };
    return files;
}

// googletest creates a new fixture object for each test, so every case writes into a folder that
// is removed when it ends.
class GoodPicture : public ::testing::TestWithParam<GoodFile> {
protected:
    TempFolder folder_;
};

TEST_P(GoodPicture, LoadsWithItsOwnSize) {
    const GoodFile& file = GetParam();
    const ui::Picture picture = ui::Picture::FromFile(folder_.Write(file.name, file.make()));
    // Stops here if nothing was loaded, since the checks that follow would then describe an empty
    // picture.
    ASSERT_FALSE(picture.Empty());
    EXPECT_NEAR(picture.Size().cx, file.size.cx, file.sizeSlack);
    EXPECT_NEAR(picture.Size().cy, file.size.cy, file.sizeSlack);
    // Bitmap() must be set for bitmaps and null for icons and metafiles; the comparison of the two
    // truth values checks both directions at once.
    EXPECT_EQ(picture.Bitmap() != nullptr, file.kind == Kind::Bitmap);
    EXPECT_EQ(picture.HasAlpha(), file.alpha);
}

TEST_P(GoodPicture, DrawsItsPixelsAtItsOwnSize) {
    const GoodFile& file = GetParam();
    const ui::Picture picture = ui::Picture::FromFile(folder_.Write(file.name, file.make()));
    ExpectDrawnAtOwnSize(picture, file.expected, file.tolerance, file.edgeSlack);
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, GoodPicture, ::testing::ValuesIn(GoodFiles()),
                         [](const auto& info) { return info.param.label; });

// --- Pictures that fail, with the text the user sees -----------------------------------------------

enum class Setup { Nothing, File, Folder };

// One file that must be refused. `setup` says what exists at the path before loading; `make` is
// called for Setup::File and may be null otherwise.
struct BadFile {
    std::string label;
    std::wstring name;
    Setup setup;
    std::function<Bytes()> make;
    std::wstring text; // "%s" stands for the full path
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.label;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Takes its own copy, so the sound file it starts from can be used again for other cases. The
// helpers below work the same way.
Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    // at() checks the position, so a wrong offset in the table raises an exception instead of
    // writing outside the vector.
    bytes.at(at) = value;
    return bytes;
}

Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value) {
    // Lowest byte first, matching Put32, so a header field can be replaced by its offset.
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

std::vector<BadFile> BadFiles() {
    const Pixels pixels = Pattern(7, 5, 8);
    // The sound files from which most cases are made by changing one thing. This one is 174 bytes
    // long, with its pixel offset at byte 10, width at 18, height at 22 and depth at 28. Writing
    // 0x40 to byte 11 turns the offset 54 into 16438, far past the end.
    const Bytes bmp = BmpFile(pixels, 24);
    const Bytes ico = IcoFile({{16, RGB(1, 2, 3)}});
    const Bytes wmf = WmfRecordsFillingWindow(POINT{0, 0}, SIZE{10, 10}, RGB(1, 2, 3));
    const Bytes placeable = PlaceableWmf(RECT{0, 0, 100, 100}, 1440, RGB(1, 2, 3));
    const Bytes emf = EmfFile(RECT{0, 0, 2500, 1250}, SIZE{1000, 800}, SIZE{250, 200});
    const std::wstring cannotOpen = L"Cannot open file %s";
    const std::wstring badBitmap = L"Bitmap image is not valid";
    const std::wstring badIcon = L"Icon image is not valid";
    const std::wstring badMetafile = L"Metafile is not valid";
    // Wraps finished bytes in the function that BadFile expects; the capture keeps a copy alive
    // for as long as the table entry.
    auto bytes = [](Bytes b) { return [b] { return b; }; };
    // Two handle slots: slot 0 belongs to the metafile itself, which leaves slot 1 for the brush
    // that one case creates.
    auto emfWith = [](const std::vector<Bytes>& records) {
        return EmfFile(RECT{0, 0, 2500, 1250}, SIZE{1000, 800}, SIZE{250, 200}, records, 2);
    };

    // Each entry breaks a different rule. Writing 0x7F to bytes 20 and 24 gives a bitmap millions
    // of pixels wide and high. The icon's info header starts at 6 + 16 = 22, and its height is set
    // to 200000 because it counts colour and mask rows. The polygon record claims 0x10000000
    // points but carries one, and 5000 is far beyond the two slots declared. 0xFFFFC180 is -16000,
    // so each of the hundred ellipses is 32000 units across.
    return {
        {"MissingFile", L"missing.bmp", Setup::Nothing, nullptr, cannotOpen},
        {"FolderNamedAsBitmap", L"folder.bmp", Setup::Folder, nullptr, cannotOpen},
        {"MissingIcon", L"missing.ico", Setup::Nothing, nullptr, cannotOpen},
        // The kind is known before the file is looked for.
        {"MissingJpeg", L"missing.jpg", Setup::Nothing, nullptr, L"Unknown picture file extension (.jpg)"},
        {"Jpeg", L"logo.jpg", Setup::File, bytes(bmp), L"Unknown picture file extension (.jpg)"},
        {"JpegUpperCase", L"LOGO.JPG", Setup::File, bytes(bmp), L"Unknown picture file extension (.JPG)"},
        {"NoExtension", L"logo", Setup::File, bytes(bmp), L"Unknown picture file extension (.)"},
        {"DotInFolderOnly", L"art.v2\\logo", Setup::File, bytes(bmp), L"Unknown picture file extension (.)"},
        {"TrailingDot", L"logo.", Setup::File, bytes(bmp), L"Unknown picture file extension (.)"},
        {"EmptyBitmap", L"empty.bmp", Setup::File, bytes({}), badBitmap},
        {"TruncatedBitmap", L"truncated.bmp", Setup::File, bytes(Cut(bmp, bmp.size() / 2)), badBitmap},
        {"BitmapHeaderOnly", L"header.bmp", Setup::File, bytes(Cut(bmp, 30)), badBitmap},
        {"TextAsBitmap", L"text.bmp", Setup::File, bytes(Text("this is no picture at all, just words")),
         badBitmap},
        {"SevenBitsPerPixel", L"seven.bmp", Setup::File, bytes(WithByte(bmp, 28, 7)), badBitmap},
        {"ZeroWidth", L"zero.bmp", Setup::File, bytes(WithByte(bmp, 18, 0)), badBitmap},
        {"HugeClaimedSize", L"huge.bmp", Setup::File, bytes(WithByte(WithByte(bmp, 20, 0x7F), 24, 0x7F)),
         badBitmap},
        {"PixelsPastTheEnd", L"offset.bmp", Setup::File, bytes(WithByte(bmp, 11, 0x40)), badBitmap},
        {"GarbageIcon", L"garbage.ico", Setup::File, bytes(Text("not an icon, only some text to read")),
         badIcon},
        {"BitmapNamedIcon", L"bitmap.ico", Setup::File, bytes(bmp), badIcon},
        {"IconImagePastTheEnd", L"past.ico", Setup::File, bytes(Cut(ico, ico.size() - 10)), badIcon},
        {"IconWithoutImages", L"none.ico", Setup::File, bytes({0, 0, 1, 0, 0, 0}), badIcon},
        {"GarbageWmf", L"garbage.wmf", Setup::File, bytes(Text("neither placeable nor plain, only text")),
         badMetafile},
        {"TruncatedWmf", L"truncated.wmf", Setup::File, bytes(Cut(wmf, wmf.size() - 8)), badMetafile},
        {"PlaceableWrongChecksum", L"checksum.wmf", Setup::File,
         bytes(WithByte(placeable, 20, placeable[20] ^ 1)), badMetafile},
        {"PlaceableEmptyBox", L"box.wmf", Setup::File,
         bytes(PlaceableWmf(RECT{10, 10, 10, 100}, 1440, RGB(1, 2, 3))), badMetafile},
        {"GarbageEmf", L"garbage.emf", Setup::File,
         bytes(Text("an enhanced metafile this is not, nor will be")), badMetafile},
        {"TruncatedEmf", L"truncated.emf", Setup::File, bytes(Cut(emf, emf.size() - 4)), badMetafile},
        {"WmfNamedEmf", L"plain.emf", Setup::File, bytes(wmf), badMetafile},
        {"BitmapNamedWmf", L"bitmap.wmf", Setup::File, bytes(bmp), badMetafile},
        // Headers that claim 10^10 pixels.
        {"BitmapHundredThousandSquare", L"square.bmp", Setup::File,
         bytes(With32(With32(bmp, 18, 100000), 22, 100000)), badBitmap},
        {"IconHundredThousandSquare", L"square.ico", Setup::File,
         bytes(With32(With32(ico, 6 + 16 + 4, 100000), 6 + 16 + 8, 200000)), badIcon},
        // Well-formed headers, records that make the platform read past them or keep it busy for long.
        {"EmfPolygonPointsPastTheRecord", L"points.emf", Setup::File,
         bytes(emfWith({EmfRecord(EMR_POLYGON16, {0, 0, 10, 10, 0x10000000, 0x00050005})})), badMetafile},
        {"EmfSelectPastTheHandleTable", L"select.emf", Setup::File,
         bytes(emfWith({EmfRecord(EMR_SELECTOBJECT, {5000})})), badMetafile},
        {"EmfBrushFromAPointer", L"brush.emf", Setup::File,
         bytes(emfWith({EmfRecord(EMR_CREATEBRUSHINDIRECT, {1, BS_DIBPATTERNPT, 0, 0x12345678})})),
         badMetafile},
        {"EmfEllipsesKeepingThePlatformBusy", L"ellipses.emf", Setup::File,
         bytes(emfWith(
             std::vector<Bytes>(100, EmfRecord(EMR_ELLIPSE, {0xFFFFC180, 0xFFFFC180, 16000, 16000})))),
         badMetafile},
        {"WmfDeletePastTheObjectTable", L"delete.wmf", Setup::File,
         bytes(WmfFile({WmfRecord(0x01F0, {5000})}, 2)), badMetafile},
        {"WmfPolygonPointsPastTheRecord", L"points.wmf", Setup::File,
         bytes(WmfFile({WmfRecord(0x0324, {30000, 0, 0, 5, 5})}, 2)), badMetafile},
    };
}

class BadPicture : public ::testing::TestWithParam<BadFile> {
protected:
    TempFolder folder_;
};

TEST_P(BadPicture, FailsWithTheUsersText) {
    const BadFile& file = GetParam();
    // For Setup::Nothing this path is used as it is, with nothing behind it. For Setup::Folder a
    // directory takes the name of the picture, so the path exists but isn't a file.
    std::wstring path = folder_.PathOf(file.name);
    if (file.setup == Setup::File) {
        path = folder_.Write(file.name, file.make());
    } else if (file.setup == Setup::Folder) {
        fs::create_directories(path);
    }
    std::wstring expected = file.text;
    // The full path is known only now, because the folder's name is made at run time. Texts
    // without the placeholder are compared as they stand.
    if (const auto at = expected.find(L"%s"); at != std::wstring::npos) {
        expected.replace(at, 2, path);
    }
    try {
        (void)ui::Picture::FromFile(path);
        // Reached only if loading succeeds. An exception of a type other than Failure isn't caught
        // here, and googletest reports it as a failure of the test.
        ADD_FAILURE() << "loaded";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadPicture, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.label; });

// --- Metafiles the platform itself records ---------------------------------------------------------

// A little of every kind of output the platform records, then a red square at (60, 40)-(80, 60) on top.
void DrawEveryKind(HDC dc, bool enhanced) {
    // These modes are set before SaveDC, so the RestoreDC near the end returns to them and not to
    // the defaults.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    SetBkColor(dc, RGB(255, 255, 200));
    SetROP2(dc, R2_COPYPEN);
    SetPolyFillMode(dc, WINDING);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    const LOGBRUSH green{BS_SOLID, RGB(0, 128, 0), 0};
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &green, 0, nullptr);
    HBRUSH hatched = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 200));
    // One row of a monochrome bitmap takes a whole 16-bit word, of which 8 pixels use the low
    // byte. 0xAA and 0x55 alternate, which gives a checkerboard.
    const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pattern = CreatePatternBrush(mono);
    HFONT font = CreateFontW(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    // Everything selected, clipped or transformed from here on is undone by the RestoreDC below.
    // That also deselects the pens, brushes and font, which is necessary before they can be
    // deleted.
    SaveDC(dc);
    SelectObject(dc, dashed);
    SelectObject(dc, hatched);
    Rectangle(dc, 2, 2, 40, 30);
    SelectObject(dc, wide);
    SelectObject(dc, pattern);
    Ellipse(dc, 42, 2, 80, 30);
    RoundRect(dc, 2, 32, 40, 50, 6, 6);
    Arc(dc, 42, 32, 60, 50, 60, 41, 42, 41);
    Pie(dc, 62, 32, 80, 50, 80, 41, 62, 41);
    Chord(dc, 82, 2, 98, 20, 98, 11, 82, 11);
    const POINT triangle[3] = {{5, 95}, {20, 70}, {35, 95}};
    Polygon(dc, triangle, 3);
    const POINT twoTriangles[6] = {{40, 95}, {45, 85}, {50, 95}, {52, 95}, {57, 85}, {62, 95}};
    // The number of points in each polygon; together they must equal the six points given above.
    const INT counts[2] = {3, 3};
    PolyPolygon(dc, twoTriangles, counts, 2);
    Polyline(dc, triangle, 3);
    const POINT curve[4] = {{65, 95}, {70, 70}, {80, 99}, {95, 70}};
    PolyBezier(dc, curve, 4);
    MoveToEx(dc, 0, 99, nullptr);
    LineTo(dc, 99, 99);
    SelectObject(dc, font);
    TextOutW(dc, 4, 52, L"Logo", 4);
    const RECT opaque{4, 66, 40, 80};
    const INT spacing[3] = {8, 8, 8};
    ExtTextOutW(dc, 4, 66, ETO_OPAQUE | ETO_CLIPPED, &opaque, L"abc", 3, spacing);
    IntersectClipRect(dc, 0, 0, 100, 100);
    ExcludeClipRect(dc, 95, 95, 100, 100);
    HRGN ellipse = CreateEllipticRgn(82, 22, 98, 38);
    FillRgn(dc, ellipse, hatched);
    FrameRgn(dc, ellipse, hatched, 1, 1);
    // Clips to the full 100 by 100 area, replacing the clipping built up by the two calls above.
    HRGN clip = CreateRectRgn(0, 0, 100, 100);
    SelectClipRgn(dc, clip);
    BITMAPINFO info{};
    // The image size given: Wine's Windows-metafile recorder copies that many pixel bytes, not the rows.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 48, 0, 0, 0, 0};
    // Four rows of 4 * 3 = 12 bytes, already a multiple of four, give the 48 bytes stated in the
    // header.
    const std::vector<std::uint8_t> pixels(4 * 12, 0x80);
    StretchDIBits(dc, 84, 42, 12, 12, 0, 0, 4, 4, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP block = CreateCompatibleBitmap(dc, 6, 6);
    const HGDIOBJ previous = SelectObject(memory, block);
    PatBlt(memory, 0, 0, 6, 6, WHITENESS);
    BitBlt(dc, 84, 56, 6, 6, memory, 0, 0, SRCCOPY);
    StretchBlt(dc, 84, 62, 12, 6, memory, 0, 0, 6, 6, SRCCOPY);
    PatBlt(dc, 90, 56, 6, 6, PATCOPY);
    SetPixel(dc, 1, 1, RGB(1, 2, 3));
    // Paths, world transforms, alpha blending and comments exist only in enhanced metafiles; the
    // older format has no records for them.
    if (enhanced) {
        BeginPath(dc);
        Rectangle(dc, 42, 52, 58, 66);
        EndPath(dc);
        StrokeAndFillPath(dc);
        // SetWorldTransform fails unless the advanced graphics mode has been set first.
        SetGraphicsMode(dc, GM_ADVANCED);
        // A turn without scaling, since 0.8 and 0.6 squared add up to 1, moved 20 to the right.
        // The corner (10, 10) lands at x = 8 - 6 + 20 = 22 and y = 6 + 8 = 14.
        const XFORM rotate{0.8F, 0.6F, -0.6F, 0.8F, 20, 0};
        SetWorldTransform(dc, &rotate);
        Rectangle(dc, 10, 10, 20, 20);
        // Back to the identity, so that the blend that follows lands at the coordinates written.
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
        // One alpha of 128 for the whole block; the last 0 says that the source has no alpha of
        // its own.
        const BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
        GdiAlphaBlend(dc, 84, 70, 6, 6, memory, 0, 0, 6, 6, half);
        GdiComment(dc, 4, reinterpret_cast<const BYTE*>("note"));
    }
    // The block has to leave the memory context before it can be deleted.
    SelectObject(memory, previous);
    DeleteObject(block);
    DeleteDC(memory);
    RestoreDC(dc, -1);
    // Clears the clipping so that the whole red square is recorded. It is drawn last because the
    // test reads its colour, which nothing may cover.
    SelectClipRgn(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT square{60, 40, 80, 60};
    FillRect(dc, &square, red);
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(dashed), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(hatched),
          static_cast<HGDIOBJ>(mono), static_cast<HGDIOBJ>(pattern), static_cast<HGDIOBJ>(font),
          static_cast<HGDIOBJ>(ellipse), static_cast<HGDIOBJ>(clip), static_cast<HGDIOBJ>(red)}) {
        DeleteObject(object);
    }
}

Bytes RecordedEmfOfEveryKind() {
    HDC screen = GetDC(nullptr);
    // Converts 100 screen pixels to hundredths of a millimetre. A screen 508 mm and 1920 pixels
    // wide gives 100 * 50800 / 1920, rounded to 2646. This makes the picture about 100 pixels wide
    // on whatever screen records it.
    const RECT frame{0, 0, MulDiv(100, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)),
                     MulDiv(100, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES))};
    HDC recorder = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    DrawEveryKind(recorder, true);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    Bytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
    return bytes;
}

Bytes RecordedWmfOfEveryKind() {
    HDC recorder = CreateMetaFileW(nullptr);
    // The window records come before any drawing. The file has no placeable header, so its size of
    // 100 by 100 comes from this extent.
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, 100, 100, nullptr);
    DrawEveryKind(recorder, false);
    HMETAFILE metafile = CloseMetaFile(recorder);
    Bytes bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    return bytes;
}

TEST(RecordedMetafile, EveryKindOfOutputTheRecorderWritesLoadsAndDraws) {
    TempFolder folder;
    for (const auto& [name, bytes] : {std::pair{L"every.emf", RecordedEmfOfEveryKind()},
                                      std::pair{L"every.wmf", RecordedWmfOfEveryKind()}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        ui::Picture picture;
        // The picture is declared outside the macro so that it can be used afterwards. ASSERT ends
        // the test if loading throws, so the drawing checks don't run on an empty picture.
        ASSERT_NO_THROW(picture = ui::Picture::FromFile(folder.Write(name, bytes)));
        // One pixel of slack, because the size of the enhanced file passes through rounded
        // millimetre values.
        EXPECT_NEAR(picture.Size().cx, 100, 1);
        EXPECT_NEAR(picture.Size().cy, 100, 1);
        Surface surface(110, 110);
        picture.Draw(surface.Dc(), 0, 0);
        // (70, 50) is the middle of the red square, so it shows that playback reached the last
        // drawing record. (105, 105) lies outside the 100 by 100 picture and must stay white.
        EXPECT_EQ(surface.At(70, 50), RGB(255, 0, 0));
        EXPECT_EQ(surface.At(105, 105), RGB(255, 255, 255));
    }
}

// --- The picture as an object ----------------------------------------------------------------------

TEST(Picture, EmptyHasNoSizeAndDrawsNothing) {
    const ui::Picture empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Size().cx, 0);
    EXPECT_EQ(empty.Size().cy, 0);
    EXPECT_EQ(empty.Bitmap(), nullptr);
    Surface surface(4, 4);
    // Drawing an empty picture must be harmless: no exception, and the white surface unchanged.
    empty.Draw(surface.Dc(), 0, 0);
    EXPECT_EQ(surface.At(0, 0), RGB(255, 255, 255));
}

TEST(Picture, MovingHandsThePictureOver) {
    TempFolder folder;
    ui::Picture first = ui::Picture::FromFile(folder.Write(L"a.bmp", BmpFile(Pattern(7, 5, 8), 24)));
    // Noted before the move, so that the test can tell a handed-over handle from a newly made
    // copy.
    const HBITMAP handle = first.Bitmap();
    ui::Picture second = std::move(first);
    EXPECT_TRUE(first.Empty()); // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_EQ(second.Bitmap(), handle);
    // Assigning to a picture that already holds a bitmap must replace it; the width changes from 7
    // to 3.
    second = ui::Picture::FromFile(folder.Write(L"b.bmp", BmpFile(Pattern(3, 2, 2), 24)));
    EXPECT_EQ(second.Size().cx, 3);
}

TEST(Picture, BitmapHandleTilesAsAPatternBrush) {
    TempFolder folder;
    const Pixels pixels = Pattern(4, 4, 8);
    const ui::Picture picture = ui::Picture::FromFile(folder.Write(L"tile.bmp", BmpFile(pixels, 24)));
    HBRUSH brush = CreatePatternBrush(picture.Bitmap());
    ASSERT_NE(brush, nullptr);
    // Three tiles across and two down. The brush starts at the surface's origin by default, so
    // pixel (x, y) shows tile pixel (x % 4, y % 4).
    Surface surface(12, 8);
    const RECT all{0, 0, 12, 8};
    FillRect(surface.Dc(), &all, brush);
    DeleteObject(brush);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(surface.At(x, y), pixels.At(x % 4, y % 4)) << x << ", " << y;
        }
    }
}

// --- The pictures built into the programs ----------------------------------------------------------

std::wstring SourcePath(const std::wstring& relative) {
    // TRELLIS_SOURCE_DIR is set when the tests are compiled. A root such as /src becomes Z:/src,
    // while one that already starts with a drive letter stays as it is.
    std::wstring root = fs::path(TRELLIS_SOURCE_DIR).wstring();
    if (!root.empty() && root.front() == L'/') {
        root = L"Z:" + root; // the build host's root as Wine shows it
    }
    return root + L"\\" + relative;
}

struct BuiltIn {
    const char* label;
    int id;
    // Relative to the source folder, with backslashes, as SourcePath expects.
    const wchar_t* file;
    SIZE size;
    bool alpha;
};

void PrintTo(const BuiltIn& b, std::ostream* out) {
    *out << b.label;
}

class BuiltInPicture : public ::testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInPicture, ResourceIsTheCheckedInFile) {
    const BuiltIn& b = GetParam();
    // A null module name means the running program, so the resources must be linked into the test
    // program itself.
    const ui::Picture resource = ui::Picture::FromBitmapResource(GetModuleHandleW(nullptr), b.id);
    EXPECT_EQ(resource.Size().cx, b.size.cx);
    EXPECT_EQ(resource.Size().cy, b.size.cy);
    EXPECT_EQ(resource.HasAlpha(), b.alpha);
    ASSERT_NE(resource.Bitmap(), nullptr);

    const ui::Picture file = ui::Picture::FromFile(SourcePath(b.file));
    // Both pictures are drawn on white and compared pixel by pixel, so for the one with alpha it
    // is the blended result that must agree. Counting the differences gives one failure in place
    // of up to 106 * 106 = 11236.
    Surface fromResource(b.size.cx, b.size.cy), fromFile(b.size.cx, b.size.cy);
    resource.Draw(fromResource.Dc(), 0, 0);
    file.Draw(fromFile.Dc(), 0, 0);
    int differences = 0;
    for (int y = 0; y < b.size.cy; ++y) {
        for (int x = 0; x < b.size.cx; ++x) {
            differences += fromResource.At(x, y) != fromFile.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, BuiltInPicture,
    ::testing::Values(BuiltIn{"Granite", IDB_GRANITE, L"resources\\granite.bmp", {64, 64}, false},
                      BuiltIn{"Streaks", IDB_STREAKS, L"resources\\streaks.bmp", {106, 106}, false},
                      BuiltIn{"ExitGlyph", IDB_EXIT_GLYPH, L"resources\\exit-glyph.bmp", {32, 32}, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BuiltInPicture, MissingResourceFails) {
    // An id that matches no resource must raise Failure, not return an empty picture.
    EXPECT_THROW(ui::Picture::FromBitmapResource(GetModuleHandleW(nullptr), 9999), Failure);
}

// The glyph's surround is transparent: on a yellow face the corner shows yellow, the middle does not.
TEST(BuiltInPicture, ExitGlyphBlendsOntoTheButtonFace) {
    const ui::Picture glyph = ui::Picture::FromBitmapResource(GetModuleHandleW(nullptr), IDB_EXIT_GLYPH);
    Surface surface(32, 32);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    const RECT all{0, 0, 32, 32};
    // Filled with yellow because on the usual white a transparent corner and a white one would
    // look the same.
    FillRect(surface.Dc(), &all, yellow);
    DeleteObject(yellow);
    glyph.Draw(surface.Dc(), 0, 0);
    EXPECT_EQ(surface.At(16, 0), RGB(255, 255, 0));
    // Not yellow proves that something was drawn in the middle, and not black that the pixel isn't
    // merely zeros.
    EXPECT_NE(surface.At(16, 14), RGB(255, 255, 0));
    EXPECT_NE(surface.At(16, 14), RGB(0, 0, 0));
}

TEST(WizPictures, BothExitPicturesLoadAsBitmaps) {
    // Both files are read straight from the source tree, not from resources. They must be real
    // bitmaps, with a handle, and 32 pixels square.
    for (const wchar_t* name : {L"resources\\disc\\Wiz\\Exit1.bmp", L"resources\\disc\\Wiz\\Exit2.bmp"}) {
        const ui::Picture picture = ui::Picture::FromFile(SourcePath(name));
        EXPECT_NE(picture.Bitmap(), nullptr);
        EXPECT_EQ(picture.Size().cx, 32);
        EXPECT_EQ(picture.Size().cy, 32);
    }
}

} // namespace
