/*
 * Checks by pixel what labels and picture views draw. A test builds a form whose panel "Fill"
 * supplies the background, puts a label or a view on it, captures the client area of the control
 * and then looks at single pixels, counts a colour or finds the columns that hold ink. The label
 * tests need black text on a background without black, and the picture tests need a white panel,
 * since they count white as uncovered background.
 */
#include "ui/Label.h"
#include "ui/PictureView.h"

#include "resources/ResourceIds.h"
#include "ui/tests/Capture.h"
#include "ui/tests/PictureFixtures.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using ui::Align;
using ui::ControlDescription;
using ui::ControlKind;

// Compared exactly: a pixel blended with the background at the edge of a letter does not count as
// ink.
constexpr COLORREF kInk = RGB(0, 0, 0);

// `pattern` is the resource id of a bitmap to tile. The tests that pass 0 rely on seeing the plain
// colour.
ControlDescription Fill(std::wstring name, int pattern, ui::Colour colour = ui::Colour::Named(L"clBtnFace")) {
    return {.name = std::move(name),
            .kind = ControlKind::Panel,
            .align = Align::Client,
            .colour = colour,
            .pattern = pattern};
}

// The parent is fixed, so the table must hold a panel named "Fill" in an earlier row.
ControlDescription Text(std::wstring caption, ui::TextAlign align, ui::Box bounds) {
    return {.name = L"Text",
            .kind = ControlKind::Label,
            .parent = L"Fill",
            .bounds = bounds,
            .caption = std::move(caption),
            .font = ui::FontDescription{L"Arial", 20, FW_BOLD, DEFAULT_CHARSET, ui::Colour::Rgb(0, 0, 0)},
            .textAlign = align,
            .textLayout = ui::TextLayout::Centre};
}

// Columns holding ink, as first and last.
std::pair<int, int> InkColumns(const capture::Image& image) {
    // Both stay at -1 when no pixel is ink, which callers can test for. One ink pixel settles a
    // column, so the inner loop stops there; `first` is set once and `last` moves on with each
    // column found.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < image.height; ++y) {
            if (image.At(x, y) == kInk) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(Label, ShowsItsParentsTiledBitmapAroundTheText) {
    auto form = testwindow::Build(
        {300, 100}, {Fill(L"Fill", IDB_GRANITE), Text(L"Hi", ui::TextAlign::Centre, {37, 21, 200, 50})});
    form->Show();
    pointer::PumpFor(50ms);
    const capture::Image fill = capture::ClientOf(form->Find(L"Fill")->Handle());
    const capture::Image label = capture::ClientOf(form->Find(L"Text")->Handle());
    // The corners carry no text: there the label shows exactly the pattern behind it.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{199, 0}, std::pair{0, 49}, std::pair{199, 49}}) {
        // The label lies at 37, 21 in the panel, so its pixel 199, 49 must equal the panel's pixel
        // 236, 70. Tiling that started afresh at the label's own corner would be out of step with
        // the panel.
        EXPECT_EQ(label.At(x, y), fill.At(37 + x, 21 + y)) << x << ", " << y;
    }
    EXPECT_GT(label.Count(kInk), 0);
}

// `align` is the side written in the table, before reading order is applied. `inkOnTheRight` is
// not looked at for centred text.
struct AlignCase {
    const char* name;
    bool rightToLeft;
    ui::TextAlign align;
    bool inkOnTheRight;
};

void PrintTo(const AlignCase& value, std::ostream* out) {
    *out << value.name;
}

class LabelAlignTest : public ::testing::TestWithParam<AlignCase> {};

// Right to left, the side a label's text keeps to swaps; centred text stays centred.
TEST_P(LabelAlignTest, KeepsToTheSideItsReadingOrderGives) {
    ui::WindowDescription description;
    description.rightToLeft = GetParam().rightToLeft;
    auto form = testwindow::Build(
        {300, 60},
        {Fill(L"Fill", 0, ui::Colour::Named(L"clWhite")), Text(L"Abc", GetParam().align, {0, 0, 300, 60})},
        description);
    form->Show();
    pointer::PumpFor(50ms);
    const auto [first, last] = InkColumns(capture::ClientOf(form->Find(L"Text")->Handle()));
    ASSERT_GE(first, 0);
    if (GetParam().align == ui::TextAlign::Centre) {
        // The label is 300 wide, so its middle is 150. The tolerance allows for letters whose ink
        // does not fill their cells evenly on both sides.
        EXPECT_NEAR((first + last) / 2, 150, 4);
    } else if (GetParam().inkOnTheRight) {
        EXPECT_GT(first, 200);
    } else {
        EXPECT_LT(last, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignTest,
                         ::testing::Values(AlignCase{"LeftToRightLeft", false, ui::TextAlign::Left, false},
                                           AlignCase{"LeftToRightRight", false, ui::TextAlign::Right, true},
                                           AlignCase{"RightToLeftLeft", true, ui::TextAlign::Left, true},
                                           AlignCase{"RightToLeftRight", true, ui::TextAlign::Right, false},
                                           AlignCase{"RightToLeftCentre", true, ui::TextAlign::Centre,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// "&&" shows one ampersand, "&x" shows x underlined: with the same font, "A&&B" draws more ink than
// "A&B", which shows "AB" with B underlined, and the window text stays as given.
TEST(Label, AmpersandsMarkTheNextCharacter) {
    auto doubled = testwindow::Build({300, 60}, {Fill(L"Fill", 0, ui::Colour::Named(L"clWhite")),
                                                 Text(L"A&&B", ui::TextAlign::Left, {0, 0, 300, 60})});
    auto single = testwindow::Build({300, 60}, {Fill(L"Fill", 0, ui::Colour::Named(L"clWhite")),
                                                Text(L"A&B", ui::TextAlign::Left, {0, 0, 300, 60})});
    auto plain = testwindow::Build({300, 60}, {Fill(L"Fill", 0, ui::Colour::Named(L"clWhite")),
                                               Text(L"AB", ui::TextAlign::Left, {0, 0, 300, 60})});
    EXPECT_EQ(doubled->Find(L"Text")->Caption(), L"A&&B");
    // The distance between the outermost ink columns does not depend on where the text starts. An
    // underline stays within the columns of its letter, so "A&B" must measure the same as "AB",
    // and the extra ink is what gives the underline away.
    const auto width = [](ui::Form& form) {
        const auto [first, last] = InkColumns(capture::ClientOf(form.Find(L"Text")->Handle()));
        return last - first;
    };
    const auto ink = [](ui::Form& form) {
        return capture::ClientOf(form.Find(L"Text")->Handle()).Count(kInk);
    };
    EXPECT_GT(width(*doubled), width(*plain)) << "one ampersand is shown";
    EXPECT_EQ(width(*single), width(*plain)) << "the single ampersand is not shown";
    EXPECT_GT(ink(*single), ink(*plain)) << "its character is underlined";
}

// --- Pictures --------------------------------------------------------------------------------------

class PictureViewTest : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error, so a test that fails before writing its
    // bitmap still ends in order.
    void TearDown() override { std::filesystem::remove(file_); }

    // A bitmap of four quadrants: red, green above; blue, black below.
    ui::Picture Quadrants(int width, int height) {
        picture_fixtures::Pixels pixels{width, height, {}};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The right and lower halves begin at the middle: in a picture of 100 x 80, x = 50
                // is the first right column and y = 40 the first lower row.
                const bool right = x >= width / 2;
                const bool lower = y >= height / 2;
                pixels.colours.push_back(lower ? (right ? RGB(0, 0, 0) : RGB(0, 0, 255))
                                               : (right ? RGB(0, 255, 0) : RGB(255, 0, 0)));
            }
        }
        const auto bytes = picture_fixtures::BmpFile(pixels, 24);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before FromFile reads it.
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return ui::Picture::FromFile(file_.wstring());
    }

    std::unique_ptr<ui::Form> Open() {
        auto form = testwindow::Build(
            {200, 150},
            {Fill(L"Fill", 0, ui::Colour::Named(L"clWhite")),
             {.name = L"Logo", .kind = ControlKind::Image, .parent = L"Fill", .bounds = {10, 10, 60, 40}}});
        form->Show();
        return form;
    }

    std::filesystem::path file_ = std::filesystem::temp_directory_path() / L"picture-view-test.bmp";
};

TEST_F(PictureViewTest, ALargerPictureIsCentredAndClippedNotScaled) {
    auto form = Open();
    auto& view = form->Get<ui::PictureView>(L"Logo");
    // Centring 100 x 80 in a view of 60 x 40 puts the picture's corner at -20, -20. Its colours
    // change at 50, 40, which lands on 30, 20 in the view, so the four pixels round that point
    // show one quadrant each. Of the red quadrant 30 x 20 pixels remain.
    view.SetPicture(Quadrants(100, 80));
    const capture::Image image = capture::ClientOf(view.Handle());
    // The picture's middle is the view's middle; 20 pixels are cut on each side, 20 above and below.
    EXPECT_EQ(image.At(29, 19), RGB(255, 0, 0));
    EXPECT_EQ(image.At(30, 19), RGB(0, 255, 0));
    EXPECT_EQ(image.At(29, 20), RGB(0, 0, 255));
    EXPECT_EQ(image.At(30, 20), RGB(0, 0, 0));
    EXPECT_EQ(image.Count(RGB(255, 0, 0)), 30 * 20);
    EXPECT_EQ(image.Count(RGB(255, 255, 255)), 0);
}

TEST_F(PictureViewTest, ASmallerPictureIsCentredOnWhatIsBehindIt) {
    auto form = Open();
    auto& view = form->Get<ui::PictureView>(L"Logo");
    // The margins are (60 - 20) / 2 = 20 and (40 - 10) / 2 = 15, so the picture covers columns 20
    // to 39 and rows 15 to 24. The pixels just outside must be the white of the panel.
    view.SetPicture(Quadrants(20, 10));
    const capture::Image image = capture::ClientOf(view.Handle());
    EXPECT_EQ(image.At(20, 15), RGB(255, 0, 0));
    EXPECT_EQ(image.At(39, 24), RGB(0, 0, 0));
    EXPECT_EQ(image.At(19, 15), RGB(255, 255, 255));
    EXPECT_EQ(image.At(40, 24), RGB(255, 255, 255));
    EXPECT_EQ(image.Count(RGB(255, 255, 255)), 60 * 40 - 20 * 10);

    // An empty picture takes the old one away: all 2400 pixels are background again.
    view.SetPicture(ui::Picture());
    EXPECT_EQ(capture::ClientOf(view.Handle()).Count(RGB(255, 255, 255)), 60 * 40);
}

} // namespace
