// Both programs' windows on a screen of more than 96 DPI (the Wine prefix this test runs in): every
// design size, offset and font is the DPI's share larger, and nothing is clipped or overlaps. Geometry
// and fonts are read back from the real windows.
#include "maker/tests/MakerFixture.h"
#include "resources/ResourceIds.h"
#include "runtime/main.h"
#include "runtime/tests/MenuFolder.h"
#include "ui/InputBox.h"
#include "ui/tests/Capture.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"
#include "ui/tests/RecordingStarter.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TextFit.h"
#include "ui/tests/WindowTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = TRELLIS_TEST_DPI;

int Scaled(int design) {
    return MulDiv(design, kDpi, 96);
}
ui::Box Scaled(ui::Box design) {
    return {Scaled(design.left), Scaled(design.top), Scaled(design.width), Scaled(design.height)};
}
ui::Extent Scaled(ui::Extent design) {
    return {Scaled(design.width), Scaled(design.height)};
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return name;
}

std::string Describe(HWND window) {
    std::wstring text(256, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), 256)));
    const std::wstring described = ClassOf(window) + L" \"" + text + L"\"";
    std::string narrow;
    for (wchar_t c : described) {
        narrow += c < 128 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// More than `allowed` pixels across, both ways.
bool Overlap(const ui::Box& a, const ui::Box& b, int allowed) {
    const int across = std::min(a.Right(), b.Right()) - std::max(a.left, b.left);
    const int down = std::min(a.Bottom(), b.Bottom()) - std::max(a.top, b.top);
    return across > allowed && down > allowed;
}

// What the user would see go wrong on a larger screen: a control reaching out of its parent, controls
// lying over one another, text that does not fit its control.
void ExpectNothingClippedOrOverlapping(HWND root) {
    std::vector<HWND> shown;
    for (HWND window : windowtree::Descendants(root)) {
        if (IsWindowVisible(window) || (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE)) {
            shown.push_back(window);
        }
    }
    ASSERT_FALSE(shown.empty());
    // Every text has its font's whole height.
    for (const std::wstring& cut : textfit::CutTexts(root)) {
        ADD_FAILURE() << testing::PrintToString(cut);
    }
    // However near a field a label lies, its whole text shows.
    for (const std::wstring& hidden : windowtree::LabelTextsUnderSiblings(root)) {
        ADD_FAILURE() << testing::PrintToString(hidden);
    }
    // The designs let a frame reach one design pixel past its parent, where it is hidden.
    const int slack = Scaled(1);
    for (HWND window : shown) {
        SCOPED_TRACE(Describe(window));
        HWND parent = GetParent(window);
        const ui::Box place = windowtree::InParent(window);
        const ui::Extent room = windowtree::ClientSize(parent);
        EXPECT_GE(place.left, -slack);
        EXPECT_GE(place.top, -slack);
        EXPECT_LE(place.Right(), room.width + slack);
        EXPECT_LE(place.Bottom(), room.height + slack);

        const bool container = ClassOf(window) == L"UiPanel";
        for (HWND other : shown) {
            if (other != window && GetParent(other) == parent && !container && ClassOf(other) != L"UiPanel") {
                // A label that sizes itself to its caption ends in the blank after its last letter; the
                // editor's labels reach 2 pixels under their fields at the design's own size already.
                const bool label = ClassOf(window) == L"Static" || ClassOf(other) == L"Static";
                EXPECT_FALSE(Overlap(place, windowtree::InParent(other), label ? Scaled(3) : 0))
                    << "and " << Describe(other) << ": " << testing::PrintToString(place) << " and "
                    << testing::PrintToString(windowtree::InParent(other));
            }
        }

        const ui::Extent needed = windowtree::TextExtent(window);
        if (needed.width == 0) {
            continue;
        }
        const ui::Extent client = windowtree::ClientSize(window);
        EXPECT_LE(needed.height, client.height) << "the text's height fits";
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const bool pushButton = ClassOf(window) == L"Button" && (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
        const bool label = ClassOf(window) == L"Static";
        if (pushButton || label) {
            EXPECT_LE(needed.width, client.width) << "the text's width fits";
        }
    }
}

TEST(HighDpiScreen, TheScreenHasTheDpiOfTheTest) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), kDpi);
    ReleaseDC(nullptr, screen);
}

// The menu as the installer shows it: maximized, with a logo and three slots.
class HighDpiMenuTest : public ::testing::Test {
protected:
    static constexpr COLORREF kLogoColour = RGB(0, 128, 64);

    void SetUp() override {
        ui::SetDialogsForTesting(&dialogs_);
        std::string menu = "[Title]\r\nCaption=Disc\r\n[Options]\r\nDemoFileName=C:\\Art\\Logo.bmp\r\n";
        // Slots 1 to 3: caption and description "Slot N", file Inst0N\setup.txt; the rest hidden.
        for (const char* section :
             {"ButtonsCaption", "ButtonsDescription", "ButtonsAction", "ButtonsVisible"}) {
            menu += std::string("[") + section + "]\r\n";
            const std::string kind = section + 7;
            for (int n = 1; n <= 8; ++n) {
                const bool used = n <= 3;
                std::string value = used ? "Slot " + std::to_string(n) : "";
                if (kind == "Action") {
                    value = "Inst0" + std::to_string(n) + "\\setup.txt";
                    folder_.WriteFile(L"Inst0" + std::to_wstring(n) + L"\\setup.txt", "x");
                } else if (kind == "Visible") {
                    value = used ? "True" : "False";
                }
                menu += "Button" + std::to_string(n) + kind + "=" + value + "\r\n";
            }
        }
        folder_.WriteMenu(menu);
        folder_.WriteBitmap(L"InstDemo\\Logo.bmp", 40, 30, [](int, int) { return kLogoColour; });
        pointer::MoveTo({1, 1});
        form_ = std::make_unique<TMainForm>(folder_.Path(), folder_.Path(), starter_, nullptr);
        form_->ShowMaximized();
    }
    void TearDown() override {
        form_.reset();
        ui::SetDialogsForTesting(nullptr);
    }

    HWND Window(const wchar_t* name) const { return form_->Find(name)->Handle(); }

    fixture::MenuFolder folder_;
    testwindow::RecordingStarter starter_;
    testwindow::ScriptedDialogs dialogs_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(HighDpiMenuTest, BarsColumnButtonsAndFontsAreScaled) {
    ASSERT_TRUE(dialogs_.messages.empty()) << "the menu opened without an error";
    EXPECT_EQ(windowtree::InParent(Window(L"Panel2")).height, Scaled(56));
    EXPECT_EQ(windowtree::InParent(Window(L"Panel5")).height, Scaled(45));
    EXPECT_EQ(windowtree::InParent(Window(L"Panel3")).width, Scaled(293));
    // The column's buttons at their design places; the width follows the column, within rounding.
    constexpr int kTops[] = {5, 48, 90};
    for (int slot = 1; slot <= 3; ++slot) {
        const ui::Box place = windowtree::InParent(Window((L"Button" + std::to_wstring(slot)).c_str()));
        SCOPED_TRACE(slot);
        EXPECT_EQ(place.left, Scaled(slot == 1 ? 3 : 2));
        EXPECT_EQ(place.top, Scaled(kTops[slot - 1]));
        EXPECT_EQ(place.height, Scaled(36));
        EXPECT_NEAR(place.width, Scaled(287), 1);
    }
    const ui::Box exit = windowtree::InParent(Window(L"LMDSpeedButton0"));
    const ui::Extent column = windowtree::ClientSize(Window(L"LMDPanelFill1"));
    EXPECT_EQ(exit.height, Scaled(36));
    // 7 design pixels under Exit at the design's size.
    EXPECT_NEAR(column.height - exit.Bottom(), Scaled(7), 1);
    EXPECT_EQ(windowtree::FontHeight(Window(L"TitleLabel")), Scaled(30));
    EXPECT_EQ(windowtree::FontHeight(Window(L"Button1")), Scaled(17));
    ExpectNothingClippedOrOverlapping(form_->Handle());
}

// The description bar holds a description's whole height, the final letters of Hebrew and the
// descenders of Cyrillic included.
TEST_F(HighDpiMenuTest, TheDescriptionBarHoldsItsTextsWholeHeight) {
    for (const std::wstring text :
         {L"\u05D4\u05EA\u05E7\u05E0\u05D4 \u05DF \u05E3 \u05E5", L"\u0440\u0443 gjpqy"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        form_->DesLabel().SetCaption(text);
        EXPECT_EQ(textfit::CutTexts(form_->Handle(), textfit::Scripts::Any), std::vector<std::wstring>{});
    }
}

TEST_F(HighDpiMenuTest, TheLogoAndTheExitPictureAreDrawnAtTheScaledSize) {
    const capture::Image logo = capture::ClientOf(Window(L"LogoImage"));
    EXPECT_EQ(logo.Count(kLogoColour), Scaled(40) * Scaled(30));
    // The Exit picture's mark is 16 x 16 of its 32 x 32.
    const capture::Image exit = capture::ClientOf(Window(L"LMDSpeedButton0"));
    EXPECT_EQ(exit.Count(fixture::kNormalMark), Scaled(16) * Scaled(16));
}

// The fill textures keep their own pixel size: the pattern repeats every 64 screen pixels whatever the DPI.
TEST_F(HighDpiMenuTest, TheFillTexturesTileAtTheirOwnSize) {
    const capture::Image column = capture::ClientOf(Window(L"LMDPanelFill1"));
    BITMAP tile{};
    HBITMAP streaks = static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_STREAKS), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(streaks, nullptr);
    GetObjectW(streaks, sizeof tile, &tile);
    DeleteObject(streaks);
    ASSERT_GT(column.width, tile.bmWidth);
    // Away from the buttons: the column's left edge, below the last visible slot.
    const int top = windowtree::InParent(Window(L"Button3")).Bottom() + 2;
    int same = 0;
    int compared = 0;
    for (int y = top; y + tile.bmHeight < column.height && y < top + 20; ++y) {
        for (int x = 0; x + tile.bmWidth < column.width && x < 4; ++x) {
            ++compared;
            same += column.At(x, y) == column.At(x + tile.bmWidth, y) ? 1 : 0;
        }
    }
    ASSERT_GT(compared, 0);
    EXPECT_EQ(same, compared);
}

// Where a slot is at the scaled size and would not be at the design's: the lower edge of slot 3.
TEST_F(HighDpiMenuTest, ThePointerOnASlotShowsItsDescriptionAndAClickOpensItsFile) {
    POINT point{Scaled(2 + 287 / 2), Scaled(90 + 36) - 3};
    ClientToScreen(Window(L"LMDPanelFill1"), &point);
    ASSERT_TRUE(pointer::MoveTo(point));
    EXPECT_TRUE(pointer::PumpUntil([&] { return form_->DesLabel().Caption() == L"Slot 3"; }))
        << "the bar shows " << testing::PrintToString(form_->DesLabel().Caption());
    ASSERT_TRUE(pointer::ClickAt(point));
    pointer::PumpUntil([&] { return !starter_.requests.empty(); });
    ASSERT_EQ(starter_.requests.size(), 1U);
    EXPECT_EQ(starter_.requests[0].file, folder_.PathOf(L"Inst03\\setup.txt"));
}

class HighDpiEditorTest : public maker_test::MakerTest {
protected:
    HWND Window(ui::Form& form, const wchar_t* name) const { return form.Find(name)->Handle(); }
};

TEST_F(HighDpiEditorTest, TheEditorIsScaledWithItsMenuBarOnOneLine) {
    HWND editor = Editor().Handle();
    EXPECT_EQ(windowtree::ClientSize(editor), Scaled(ui::Extent{450, 534}));
    HMENU bar = GetMenu(editor);
    RECT first{};
    RECT last{};
    ASSERT_TRUE(GetMenuItemRect(editor, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(editor, bar, static_cast<UINT>(GetMenuItemCount(bar) - 1), &last));
    EXPECT_EQ(last.top, first.top) << "the menu bar does not wrap";
    EXPECT_EQ(windowtree::InParent(Window(Editor(), L"TitleEdit")), Scaled(ui::Box{96, 10, 225, 24}));
    EXPECT_EQ(windowtree::InParent(Window(Editor(), L"Button10")), Scaled(ui::Box{355, 510, 96, 25}));
    EXPECT_EQ(windowtree::FontHeight(Window(Editor(), L"TitleEdit")), Scaled(13));
    EXPECT_EQ(windowtree::FontHeight(Window(Editor(), L"CheckBox8")), Scaled(13));
    ExpectNothingClippedOrOverlapping(editor);
}

TEST_F(HighDpiEditorTest, TheDialogsAreScaled) {
    struct Case {
        ui::Form& form;
        const wchar_t* what;
        ui::Extent client;
        bool outer;
    };
    const std::vector<Case> cases{{Program().NewForm, L"name prompt", {321, 95}, false},
                                  {Program().OptionsForm, L"Options", {318, 176}, true},
                                  {Program().LogForm, L"log", {414, 440}, true},
                                  {Program().ProgressForm, L"progress", {360, 112}, false},
                                  {Program().InstallsForm, L"catalog", {737, 463}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what, c.what + wcslen(c.what)));
        HWND window = c.form.Handle();
        EXPECT_EQ(c.outer ? windowtree::WindowSize(window) : windowtree::ClientSize(window),
                  Scaled(c.client));
        ExpectNothingClippedOrOverlapping(window);
    }
    HWND log = Window(Program().LogForm, L"LogListBox");
    EXPECT_EQ(static_cast<int>(SendMessageW(log, LB_GETITEMHEIGHT, 0, 0)), Scaled(16));
}

TEST_F(HighDpiEditorTest, TheAboutBoxIsScaled) {
    bool seen = false;
    dialogs.modalScripts.push_back([&](ui::Form& about) {
        seen = true;
        EXPECT_EQ(windowtree::ClientSize(about.Handle()), Scaled(ui::Extent{300, 150}));
        EXPECT_EQ(windowtree::FontHeight(about.Find(L"ProductLabel")->Handle()), Scaled(24));
        ExpectNothingClippedOrOverlapping(about.Handle());
        about.Get<ui::PushButton>(L"OkButton").Click();
    });
    Command(L"About1");
    EXPECT_TRUE(seen);
}

TEST(HighDpiInputBox, TakesTheSystemsMessageFontAndFitsItsPrompt) {
    ui::InputBox box(nullptr, L"Insert", L"The folder name of the install to add:", L"Install");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    ASSERT_LT(metrics.lfMessageFont.lfHeight, 0) << "the system gives the character height";
    EXPECT_NEAR(windowtree::FontHeight(box.Field().Handle()), -metrics.lfMessageFont.lfHeight, 1);
    ExpectNothingClippedOrOverlapping(box.Handle());
}

// Moved to a screen of 96 DPI, the editor is the design's own size; back here, scaled again.
TEST_F(HighDpiEditorTest, TheEditorFollowsAMoveToAScreenOfAnotherDpi) {
    HWND editor = Editor().Handle();
    HWND title = Window(Editor(), L"TitleEdit");
    RECT here{};
    GetWindowRect(editor, &here);
    RECT there{here.left, here.top, here.left + 500, here.top + 600};
    SendMessageW(editor, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&there));
    EXPECT_EQ(windowtree::InParent(title), (ui::Box{96, 10, 225, 24}));
    EXPECT_EQ(windowtree::FontHeight(title), 13);
    SendMessageW(editor, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&here));
    EXPECT_EQ(windowtree::InParent(title), Scaled(ui::Box{96, 10, 225, 24}));
    EXPECT_EQ(windowtree::FontHeight(title), Scaled(13));
    EXPECT_EQ(windowtree::ClientSize(editor), Scaled(ui::Extent{450, 534}));
}

} // namespace
