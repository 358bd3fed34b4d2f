/*
 * Opens the real menu window inside the test process and checks its layout, loading, drawing,
 * hover, keyboard and click behaviour. A test first writes the menu file, pictures and slot files
 * into a temporary folder, then Open builds the window from them, so whatever the window reads
 * while opening must be on disk by then. Input comes from the real pointer, from key presses or
 * from posted messages, and takes effect while the test pumps messages. Results are read from
 * captions, captured pixels and tooltips. A recording starter and scripted dialogs stand in for
 * the shell and the message boxes, and the tests read from them what would have been started or
 * shown.
 */
#include "runtime/main.h"

#include "runtime/tests/MenuFolder.h"
#include "ui/Dialogs.h"
#include "ui/tests/Capture.h"
#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"
#include "ui/tests/RecordingStarter.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TextFit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using fixture::MenuText;

using testwindow::RecordingStarter;

// Hebrew in windows-1255: "shalom" (shin, lamed, vav, final mem) and what it reads as.
const std::string kShalomBytes = "\xF9\xEC\xE5\xED";
const std::wstring kShalom = L"\u05E9\u05DC\u05D5\u05DD";

// A menu as the maker writes it: slots 1 to 3 visible with their files, the rest empty and hidden.
std::vector<std::string> StandardMenu() {
    // The order matters beyond this function: the case with the unknown logo kind replaces element
    // 3, the DemoFileName line, by its index.
    std::vector<std::string> lines{"[Title]", "Caption=" + kShalomBytes + " Disc", "[Options]",
                                   "DemoFileName=C:\\Art\\Logo.bmp", "[ButtonsCaption]"};
    for (int n = 1; n <= 8; ++n) {
        // Slots 4 to 8 get their keys with nothing after the equals sign, so an empty value is
        // exercised and not a missing key.
        lines.push_back("Button" + std::to_string(n) +
                        "Caption=" + (n <= 3 ? "Slot " + std::to_string(n) : ""));
    }
    lines.push_back("[ButtonsDescription]");
    for (int n = 1; n <= 8; ++n) {
        lines.push_back("Button" + std::to_string(n) +
                        "Description=" + (n <= 3 ? "About slot " + std::to_string(n) : ""));
    }
    lines.push_back("[ButtonsAction]");
    for (int n = 1; n <= 8; ++n) {
        // A slot without a file still names its folder: slot 1 gets Inst01\setup1.txt, slot 5 gets
        // just Inst05\.
        lines.push_back("Button" + std::to_string(n) + "Action=Inst0" + std::to_string(n) + "\\" +
                        (n <= 3 ? "setup" + std::to_string(n) + ".txt" : ""));
    }
    lines.push_back("[ButtonsVisible]");
    for (int n = 1; n <= 8; ++n) {
        lines.push_back("Button" + std::to_string(n) + "Visible=" + (n <= 3 ? "True" : "False"));
    }
    return lines;
}

class MainFormTest : public ::testing::Test {
protected:
    // Installed before a test opens its window, so that errors reported during opening land in
    // `dialogs_` and no real box blocks the run.
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    void TearDown() override {
        // The window goes first, while the scripted dialogs are still installed, so anything it
        // shows while closing still reaches them.
        form_.reset();
        ui::SetDialogsForTesting(nullptr);
    }

    // The standard menu with its logo and slot files in place.
    void WriteStandardDisc() {
        folder_.WriteMenu(MenuText(StandardMenu()));
        // The menu names C:\Art\Logo.bmp, yet the picture lies in InstDemo: the window takes just
        // the file name from that path.
        folder_.WriteBitmap(L"InstDemo\\Logo.bmp", 40, 30, [](int, int) { return kLogoColour; });
        for (int n = 1; n <= 3; ++n) {
            // The content does not matter, because the recording starter never runs these files;
            // they only have to exist for a click to count.
            folder_.WriteFile(L"Inst0" + std::to_wstring(n) + L"\\setup" + std::to_wstring(n) + L".txt", "x");
        }
    }

    // Not part of SetUp, because each test first decides what lies in the folder. The returned
    // reference is good until `form_` is replaced or reset.
    TMainForm& Open() {
        // Away from every button, so that no control starts out under the pointer.
        pointer::MoveTo({1, 1});
        form_ = std::make_unique<TMainForm>(folder_.Path(), folder_.Path(), starter_, nullptr);
        form_->ShowMaximized();
        // The window lives on the test's own thread, so its pending size and paint messages are
        // handled only when the test pumps them.
        pointer::PumpFor(100ms);
        return *form_;
    }

    // Moves the real pointer onto the middle of `window`.
    static void MovePointerOnto(HWND window) { ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(window))); }

    // Moves the real pointer onto `window` and waits until `reacted` holds.
    static bool HoverUntil(HWND window, const std::function<bool()>& reacted) {
        // False means either that the pointer could not be placed or that the reaction did not
        // come before the wait ran out.
        return pointer::MoveTo(pointer::CentreOf(window)) && pointer::PumpUntil(reacted);
    }

    // A click as the button's window receives it from the mouse, wherever the pointer is.
    static void ClickByMessages(HWND button) {
        RECT client{};
        GetClientRect(button, &client);
        // Mouse messages carry client coordinates. A client area of 287 x 36 gives the point (143,
        // 18).
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageW(button, WM_LBUTTONUP, 0, middle);
        // Posted messages only sit in the queue; the click takes effect during this pump, so
        // callers can check its result right away.
        pointer::PumpFor(50ms);
    }

    // How many pixels of the Exit button show each mark of the Exit pictures.
    struct ExitMarks {
        int normal;
        int hover;
    };
    // Counting the two mark colours tells which picture is on the button: the normal one, the
    // hover one, or neither when the button falls back to its own glyph.
    ExitMarks ExitButtonMarks() const {
        const capture::Image image = capture::ClientOf(form_->LMDSpeedButton0().Handle());
        return {image.Count(fixture::kNormalMark), image.Count(fixture::kHoverMark)};
    }

    // Asks the tooltip control for the text registered for a button, whether or not the tip is on
    // screen. Returns an empty string when the form has no tooltip window.
    std::wstring ToolTipText(HWND button) const {
        HWND tips = form_->ToolTipHandle();
        if (!tips) {
            return {};
        }
        // Filled with zeros, so a button the tooltip does not know yields an empty text.
        std::vector<wchar_t> buffer(4096, L'\0');
        TTTOOLINFOW tool{};
        // This size ends before the last member of the structure and is accepted by the older
        // common controls as well as by version 6; the older ones reject the full size.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // A tool is identified by the pair of parent window and id, here the button's own handle;
        // both must be the ones it was registered with.
        tool.hwnd = GetParent(button);
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = buffer.data();
        SendMessageW(tips, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
        return buffer.data();
    }

    // Static and constexpr, so the bitmap lambda can use it without capturing anything.
    static constexpr COLORREF kLogoColour = RGB(0, 160, 64);

    fixture::MenuFolder folder_;
    RecordingStarter starter_;
    testwindow::ScriptedDialogs dialogs_;
    // Declared last and so destroyed first: the window must not outlive the folder, the starter
    // and the dialogs it works with.
    std::unique_ptr<TMainForm> form_;
};

// --- Layout ----------------------------------------------------------------------------------------

struct LayoutCase {
    // Becomes part of the test's name, so within one suite it has to be unique and made of letters
    // and digits.
    const char* name;
    int showCommand;
};

// GoogleTest finds this by the type of its argument and prints the name in messages; without it a
// failing case would be shown as raw bytes.
void PrintTo(const LayoutCase& value, std::ostream* out) {
    *out << value.name;
}

class MainFormLayoutTest : public MainFormTest, public ::testing::WithParamInterface<LayoutCase> {};

// The column keeps its width at the right, the slot buttons their tops, Exit its distance to the bottom;
// the description bar runs under the column and the logo takes what is left.
TEST_P(MainFormLayoutTest, ColumnBarAndLogoAreWhereTheLayoutPutsThem) {
    // No menu file is written: the positions do not depend on what the menu says.
    TMainForm& form = Open();
    // Open has already maximized the window, so the restored case also checks that the controls
    // move back when it shrinks.
    ShowWindow(form.Handle(), GetParam().showCommand);
    pointer::PumpFor(200ms);

    const ui::Extent client = form.ClientSize();
    if (GetParam().showCommand == SW_RESTORE) {
        // Restored, the heights work out as follows: 490 less the title's 56 leaves 434 for the
        // body, less the bar's 45 leaves 389 for the column, less its frames' 4 leaves 385 inside.
        // Exit then starts at 385 - 7 - 36 = 342, the figure checked at the end.
        EXPECT_EQ(client, (ui::Extent{790, 490}));
    } else {
        EXPECT_GT(client.height, 490) << "maximized in the 1280 x 1024 desktop";
        EXPECT_GT(client.width, 790);
    }
    const ui::Control& title = *form.Find(L"Panel2");
    EXPECT_EQ(title.Bounds(), (ui::Box{0, 0, client.width, 56}));
    const ui::Control& body = *form.Find(L"Panel1");
    EXPECT_EQ(body.Bounds(), (ui::Box{0, 56, client.width, client.height - 56}));

    const ui::Extent bodySize = body.ClientSize();
    // The bar is as high as a line of its font needs in whichever of Windows' fonts draws the text.
    constexpr int kBar = 45;
    EXPECT_EQ(form.Find(L"Panel5")->Bounds(), (ui::Box{0, bodySize.height - kBar, bodySize.width, kBar}));
    const ui::Box column = form.Find(L"Panel3")->Bounds();
    EXPECT_EQ(column, (ui::Box{bodySize.width - 293, 0, 293, bodySize.height - kBar}));
    EXPECT_EQ(form.LogoImage().Bounds(), (ui::Box{0, 0, bodySize.width - 293, bodySize.height - kBar}));

    // Inside the column's two one-pixel frames.
    const ui::Control& fill = *form.Find(L"LMDPanelFill1");
    const ui::Extent inside = fill.ClientSize();
    EXPECT_EQ(inside, (ui::Extent{289, column.height - 4}));
    // The tops are 43 and 42 pixels apart in turn, which leaves gaps of 7 and 6 between buttons 36
    // high.
    const int tops[] = {5, 48, 90, 133, 175, 218, 260, 303};
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE(slot);
        // The first slot starts one pixel further right than the others.
        EXPECT_EQ(form.SlotButton(slot).Bounds(), (ui::Box{slot == 1 ? 3 : 2, tops[slot - 1], 287, 36}));
    }
    const ui::Box exit = form.LMDSpeedButton0().Bounds();
    EXPECT_EQ(exit, (ui::Box{2, inside.height - 7 - 36, 287, 36}));
    if (GetParam().showCommand == SW_RESTORE) {
        EXPECT_EQ(exit.top, 342);
        // Slot 8 ends at 303 + 36 = 339, three pixels above Exit, so the restored size has almost
        // no height to spare.
        EXPECT_LT(form.SlotButton(8).Bounds().Bottom(), exit.top) << "slot 8 stays clear of Exit";
    }
}

INSTANTIATE_TEST_SUITE_P(States, MainFormLayoutTest,
                         ::testing::Values(LayoutCase{"Maximized", SW_SHOWMAXIMIZED},
                                           LayoutCase{"Restored", SW_RESTORE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, SlotsAreSystemButtonsReadingRightToLeftInALayoutThatIsNotMirrored) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // Pressed the way the keyboard and accessibility tools press a system button.
    SendMessageW(form.SlotButton(1).Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(starter_.requests.size(), 1u);
    EXPECT_EQ(starter_.requests[0].file, folder_.PathOf(L"Inst01\\setup1.txt"));
    EXPECT_EQ(form.LMDSpeedButton0().Caption(), L"Exit") << "the caption is the window text";
    // The slot column keeps the right side of the screen, the logo the left.
    RECT window{};
    // All three rectangles are in screen coordinates, which makes them comparable although the
    // windows have different parents.
    RECT slot{};
    RECT logo{};
    GetWindowRect(form.Handle(), &window);
    GetWindowRect(form.SlotButton(1).Handle(), &slot);
    GetWindowRect(form.LogoImage().Handle(), &logo);
    EXPECT_GT(slot.left, (window.left + window.right) / 2);
    EXPECT_LT(logo.left, slot.left);
    for (const HWND text : {form.Handle(), form.SlotButton(4).Handle(), form.TitleLabel().Handle()}) {
        // This style changes the reading order of text only. Mirroring the window would also swap
        // the logo and the slot column, which the position checks above rule out.
        EXPECT_NE(GetWindowLongPtrW(text, GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
    }
    EXPECT_NE(GetWindowLongPtrW(form.SlotButton(4).Handle(), GWL_STYLE) & WS_TABSTOP, 0);
}

// --- Loading the menu ------------------------------------------------------------------------------

TEST_F(MainFormTest, TheMenuGivesTitleCaptionsHintsAndVisibleSlots) {
    WriteStandardDisc();
    TMainForm& form = Open();

    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(form.Caption(), L"Install Wizard");
    EXPECT_EQ(form.TitleLabel().Caption(), kShalom + L" Disc");
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE(slot);
        const ui::FlatButton& button = form.SlotButton(slot);
        const std::wstring n = std::to_wstring(slot);
        // Hidden slots are checked too: they keep their empty caption and description, while their
        // hint still names the folder.
        const bool filled = slot <= 3;
        EXPECT_EQ(button.Visible(), filled);
        EXPECT_EQ(button.Caption(), filled ? L"Slot " + n : L"");
        // Slot 2 expects Inst02\setup2.txt and slot 5 expects Inst05\, each below the menu folder.
        const std::wstring action =
            folder_.PathOf(L"Inst0" + n + L"\\" + (filled ? L"setup" + n + L".txt" : L""));
        EXPECT_EQ(button.Hint(), action);
        EXPECT_EQ(ToolTipText(button.Handle()), action) << "the real tooltip shows the hint";
        // Slots count from 1 and the descriptions from 0, so slot 8 is element 7.
        EXPECT_EQ(form.SlotDescriptions[static_cast<std::size_t>(slot - 1)],
                  filled ? L"About slot " + n : L"");
    }
    EXPECT_TRUE(form.LMDSpeedButton0().Visible());
    EXPECT_EQ(form.DesLabel().Caption(), L"");
}

TEST_F(MainFormTest, OnlySlotsTwoAndSevenShowAndKeepTheirPlaces) {
    // A slot shows only for the word True in exactly this spelling, with spaces around it ignored.
    // Slot 7 has such spaces and shows; "true" on slot 4 and "1" on slot 5 do not count.
    std::vector<std::string> lines{"[ButtonsCaption]",    "Button2Caption=Two",  "Button7Caption=Seven",
                                   "[ButtonsVisible]",    "Button2Visible=True", "Button7Visible=  True  ",
                                   "Button4Visible=true", "Button5Visible=1"};
    folder_.WriteMenu(MenuText(lines));
    TMainForm& form = Open();
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(form.SlotButton(slot).Visible(), slot == 2 || slot == 7) << slot;
    }
    // These are the same tops as in the full column: visible slots do not move up to fill the
    // places of hidden ones.
    EXPECT_EQ(form.SlotButton(2).Bounds().top, 48);
    EXPECT_EQ(form.SlotButton(7).Bounds().top, 260);
}

TEST_F(MainFormTest, AMissingMenuFileLeavesOnlyExitAndNoMessage) {
    // Nothing is written here, so the Exit pictures checked below are those the folder fixture
    // brings along by itself.
    TMainForm& form = Open();
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(form.TitleLabel().Caption(), L"");
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_FALSE(form.SlotButton(slot).Visible()) << slot;
    }
    EXPECT_TRUE(form.LMDSpeedButton0().Visible());
    // With no logo named there is no picture to load, and so nothing to report.
    EXPECT_TRUE(form.LogoImage().CurrentPicture().Empty());
    const ExitMarks marks = ExitButtonMarks();
    EXPECT_GT(marks.normal, 0) << "Wiz\\Exit1.bmp is shown";
    EXPECT_EQ(marks.hover, 0);
}

// UTF-16 little-endian bytes, with the mark, of the menu's UTF-8 text.
std::string Utf16Menu(const std::wstring& text) {
    // The two bytes of the mark come first, then each unit with its low byte first: the letter A,
    // 0x0041, becomes 41 00. Units are written one by one without checking pairs, which is how a
    // lone surrogate gets into the file.
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A UTF-16 menu shows; one whose bytes are broken shows what can be read, the broken places as U+FFFD,
// with no message.
TEST_F(MainFormTest, AUtf16MenuShowsEvenWithBrokenBytes) {
    // An unpaired surrogate in slot 1's caption, an odd last byte after slot 2's.
    const std::wstring menu = L"[Title]\r\nCaption=\u0423\u0441\u0442 \xD83D\xDE00\r\n[ButtonsVisible]\r\n"
                              L"Button1Visible=True\r\nButton2Visible=True\r\n[ButtonsCaption]\r\n"
                              L"Button1Caption=a\xD800"
                              L"b\r\nButton2Caption=c";
    // The extra byte leaves half a unit at the end of the text, right after slot 2's caption, and
    // so makes a second kind of damage besides the lone surrogate.
    folder_.WriteMenu(Utf16Menu(menu) + "\x41");
    TMainForm& form = Open();
    EXPECT_TRUE(dialogs_.messages.empty());
    // The title holds a proper surrogate pair, which must survive as it is; only the unpaired half
    // in slot 1 is replaced.
    EXPECT_EQ(form.TitleLabel().Caption(), L"\u0423\u0441\u0442 \xD83D\xDE00");
    // The literal is split in two because b is also a hexadecimal digit and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(form.SlotButton(1).Caption(), L"a\xFFFD"
                                            L"b");
    EXPECT_TRUE(form.SlotButton(1).Visible());
    EXPECT_TRUE(form.SlotButton(2).Visible());
    EXPECT_EQ(form.SlotButton(2).Caption(), L"c\xFFFD");
}

TEST_F(MainFormTest, TheLogoIsCentredOnWhiteFromTheFileNamePartOfItsPath) {
    // The folder in this path has nothing to do with the test folder, so the logo can be found
    // only through its file name.
    folder_.WriteMenu(MenuText({"[Options]", "DemoFileName=D:\\Somewhere\\Else\\Logo.BMP"}));
    folder_.WriteBitmap(L"InstDemo\\Logo.BMP", 40, 30, [](int, int) { return kLogoColour; });
    TMainForm& form = Open();
    ASSERT_TRUE(dialogs_.messages.empty());

    const capture::Image logo = capture::ClientOf(form.LogoImage().Handle());
    // Exactly 1200 pixels means that the picture is drawn at its own size, neither stretched nor
    // cut off.
    EXPECT_EQ(logo.Count(kLogoColour), 40 * 30);
    // What is left over is halved and rounded down: in an area 497 wide the picture would start at
    // (497 - 40) / 2 = 228.
    const int left = (logo.width - 40) / 2;
    const int top = (logo.height - 30) / 2;
    EXPECT_EQ(logo.At(left, top), kLogoColour);
    // The last pixel of the picture, 39 right of and 29 below its first.
    EXPECT_EQ(logo.At(left + 39, top + 29), kLogoColour);
    // One pixel further left is already background, which pins the edge exactly.
    EXPECT_EQ(logo.At(left - 1, top), RGB(255, 255, 255));
    EXPECT_EQ(logo.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(logo.At(logo.width - 1, logo.height - 1), RGB(255, 255, 255));
}

// --- Every script -----------------------------------------------------------------------------------

// Two texts of one script with the same number of characters, all different: drawn with real glyphs they
// differ, drawn as the boxes of missing glyphs they are alike, and like text that has no glyph anywhere.
// Chinese is not among them: under Wine no font fallback reaches a CJK font, even with one installed.
struct Script {
    // `one` and `other` must have equal length; texts of different length would differ as boxes
    // too, and the comparison would prove nothing.
    const char* name;
    std::wstring one;
    std::wstring other;
};

void PrintTo(const Script& value, std::ostream* out) {
    *out << value.name;
}

class MainFormScriptTest : public MainFormTest, public ::testing::WithParamInterface<Script> {};

TEST_P(MainFormScriptTest, TitleAndButtonsDrawTheirOwnGlyphs) {
    WriteStandardDisc();
    TMainForm& form = Open();
    const Script& script = GetParam();
    // Private-use characters, which no font gives a glyph.
    const std::wstring missing(script.one.size(), L'\uE000');
    // The title and the slot button are different kinds of control, so each is checked by itself.
    // The casts give the list a common element type.
    for (ui::Control* control :
         {static_cast<ui::Control*>(&form.TitleLabel()), static_cast<ui::Control*>(&form.SlotButton(1))}) {
        SCOPED_TRACE(control->Name());
        // Leaves its text on the control, so each picture is taken before the next text is set.
        // The text of missing glyphs has as many UTF-16 units as `one`, which for the emoji is
        // two.
        const auto drawn = [&](const std::wstring& text) {
            control->SetCaption(text);
            // Paints the new caption now; otherwise the capture could still show the previous
            // text, as no messages are pumped in between.
            UpdateWindow(control->Handle());
            return capture::ClientOf(control->Handle()).pixels;
        };
        const auto one = drawn(script.one);
        // Compared with another text of the script first: if both came out as rows of boxes, the
        // two pictures would be the same.
        EXPECT_NE(one, drawn(script.other)) << "boxes instead of glyphs";
        EXPECT_NE(one, drawn(missing)) << "boxes instead of glyphs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainFormScriptTest,
    ::testing::Values(Script{"Hebrew", L"\u05E9\u05DC\u05D5\u05DD", L"\u05D0\u05D1\u05D2\u05D3"},
                      Script{"Latin", L"Caf\u00E9", L"M\u00FC\u00DFe"},
                      Script{"Greek", L"\u0395\u03BB\u03BB\u03AC", L"\u0391\u03B2\u03B3\u03B4"},
                      Script{"Cyrillic", L"\u041C\u0438\u0440\u044B", L"\u0414\u0430\u0436\u0435"},
                      Script{"Arabic", L"\u0633\u0644\u0627\u0645", L"\u0643\u062A\u0627\u0628"},
                      Script{"Emoji", L"\U0001F600", L"\U0001F60E"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failures while the window opens ---------------------------------------------------------------

// A text of the standard error box: `text`, followed by the full path of `relativePath` and a period
// when that is not empty.
struct ExpectedBox {
    // The text and the path are kept apart because the temporary folder is known only when the
    // test runs. Joined, they read "Cannot open file <folder>Wiz\Exit1.bmp."
    std::wstring text;
    std::wstring relativePath;
};

struct OpeningFailure {
    const char* name;
    // Damages the standard disc after it was written and before the window opens.
    std::function<void(const fixture::MenuFolder&)> prepare;
    std::vector<ExpectedBox> boxes; // in the order shown
    bool exitPictureLoaded;
    bool logoLoaded;
};

void PrintTo(const OpeningFailure& value, std::ostream* out) {
    *out << value.name;
}

class OpeningFailureTest : public MainFormTest, public ::testing::WithParamInterface<OpeningFailure> {};

// Each failed picture is reported in the standard error box; the menu still comes up whole without it:
// the title, the visible slots with their captions, descriptions, tooltips and actions.
TEST_P(OpeningFailureTest, IsReportedAndTheMenuComesUpWithoutThatPicture) {
    WriteStandardDisc();
    GetParam().prepare(folder_);
    TMainForm& form = Open();

    // Fatal on a wrong count, since the loop indexes the recorded messages by the expected ones.
    ASSERT_EQ(dialogs_.messages.size(), GetParam().boxes.size());
    for (std::size_t i = 0; i < GetParam().boxes.size(); ++i) {
        const ExpectedBox& expected = GetParam().boxes[i];
        const testwindow::ScriptedDialogs::Message& box = dialogs_.messages[i];
        EXPECT_EQ(box.text, expected.relativePath.empty()
                                ? expected.text
                                : expected.text + folder_.PathOf(expected.relativePath) + L".");
        EXPECT_EQ(box.caption, L"runtime_tests") << "the program's name, from its file";
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
    }

    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.TitleLabel().Caption(), kShalom + L" Disc");
    // `Empty` is the opposite of loaded, hence the negation.
    EXPECT_EQ(form.LogoImage().CurrentPicture().Empty(), !GetParam().logoLoaded);
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE(slot);
        const ui::FlatButton& button = form.SlotButton(slot);
        const std::wstring n = std::to_wstring(slot);
        const bool filled = slot <= 3;
        EXPECT_EQ(button.Visible(), filled);
        EXPECT_EQ(button.Caption(), filled ? L"Slot " + n : L"");
        EXPECT_EQ(ToolTipText(button.Handle()),
                  folder_.PathOf(L"Inst0" + n + L"\\" + (filled ? L"setup" + n + L".txt" : L"")));
        EXPECT_EQ(form.SlotDescriptions[static_cast<std::size_t>(slot - 1)],
                  filled ? L"About slot " + n : L"");
    }
    // A click on a slot shows that the menu works after the failure and is not merely drawn.
    ClickByMessages(form.SlotButton(2).Handle());
    ASSERT_EQ(starter_.requests.size(), 1u);
    EXPECT_EQ(starter_.requests[0].file, folder_.PathOf(L"Inst02\\setup2.txt"));

    const ExitMarks marks = ExitButtonMarks();
    // Without Exit1.bmp neither mark is on the button, and the check of its glyph below tells that
    // apart from a button with no picture at all.
    EXPECT_EQ(marks.normal > 0, GetParam().exitPictureLoaded);
    EXPECT_EQ(marks.hover, 0);
    EXPECT_TRUE(form.LMDSpeedButton0().HasGlyph()) << "the built-in glyph stays when Exit1.bmp fails";
}

const ExpectedBox kExitPictureMissing{L"Cannot open file ", L"Wiz\\Exit1.bmp"};
const ExpectedBox kLogoMissing{L"Cannot open file ", L"InstDemo\\Logo.bmp"};

INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningFailureTest,
    ::testing::Values(OpeningFailure{"MissingExitPicture",
                                     [](const auto& f) { f.Remove(L"Wiz\\Exit1.bmp"); },
                                     {kExitPictureMissing},
                                     false,
                                     true},
                      OpeningFailure{"MissingLogo",
                                     [](const auto& f) { f.Remove(L"InstDemo\\Logo.bmp"); },
                                     {kLogoMissing},
                                     true,
                                     false},
                      OpeningFailure{"LogoOfUnknownKind",
                                     [](const auto& f) {
                                         std::vector<std::string> lines = StandardMenu();
                                         // Replaces the DemoFileName line. The good Logo.bmp stays
                                         // on the disc, so the case also shows that it is not
                                         // picked up in place of the one named.
                                         lines[3] = "DemoFileName=C:\\Art\\Logo.jpg";
                                         f.WriteMenu(MenuText(lines));
                                         f.WriteFile(L"InstDemo\\Logo.jpg", "\xFF\xD8\xFF\xE0");
                                     },
                                     {{L"Unknown picture file extension (.jpg)", L""}},
                                     true,
                                     false},
                      OpeningFailure{
                          "LogoThatIsNoBitmap",
                          [](const auto& f) { f.WriteFile(L"InstDemo\\Logo.bmp", "not a bitmap"); },
                          {{L"Bitmap image is not valid.", L""}},
                          true,
                          false},
                      OpeningFailure{"ExitPictureAndLogoBothMissing",
                                     [](const auto& f) {
                                         // Both failures give a box of their own, Exit's first:
                                         // the boxes are compared by position, so this case also
                                         // fixes the order in which the pictures are loaded.
                                         f.Remove(L"Wiz\\Exit1.bmp");
                                         f.Remove(L"InstDemo\\Logo.bmp");
                                     },
                                     {kExitPictureMissing, kLogoMissing},
                                     false,
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Hover -----------------------------------------------------------------------------------------

// Descenders show whole: the bar, the title and the slots have their font's whole height, as this machine
// draws it and as Windows' own fonts would, for text of any script.
TEST_F(MainFormTest, EveryTextHasItsFontsWholeHeight) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // The Hebrew text contains final letters that reach below the line, and the last text has both
    // descenders and accents on capitals, so the height is tested at the top and at the bottom.
    for (const std::wstring text :
         {L"Установка программы на этот компьютер", L"התקנת התוכנה ן ף ץ", L"gjpqy ÅÉ"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        form.DesLabel().SetCaption(text);
        form.TitleLabel().SetCaption(text);
        form.SlotButton(1).SetCaption(text);
        // Compared with an empty list instead of only testing for emptiness, so a failure prints
        // the texts that were cut.
        EXPECT_EQ(textfit::CutTexts(form.Handle(), textfit::Scripts::Any), std::vector<std::wstring>{});
    }
}

TEST_F(MainFormTest, HoveringASlotButtonShowsItsDescriptionAndLeavingClearsIt) {
    WriteStandardDisc();
    TMainForm& form = Open();
    ui::Label& bar = form.DesLabel();
    EXPECT_TRUE(HoverUntil(form.SlotButton(2).Handle(), [&] { return bar.Caption() == L"About slot 2"; }));
    // The logo serves as a place inside the window that has no description of its own.
    EXPECT_TRUE(HoverUntil(form.LogoImage().Handle(), [&] { return bar.Caption().empty(); }));
}

// Leaving one button and entering the next are separate events. If the leave of slot 1 were
// handled last and cleared the bar, the second description would be lost.
TEST_F(MainFormTest, AStraightMoveFromOneButtonToAnotherEndsWithTheSecondDescription) {
    WriteStandardDisc();
    TMainForm& form = Open();
    ui::Label& bar = form.DesLabel();
    ASSERT_TRUE(HoverUntil(form.SlotButton(1).Handle(), [&] { return bar.Caption() == L"About slot 1"; }));
    MovePointerOnto(form.SlotButton(3).Handle());
    // Long enough for any late leave of the first button to have arrived.
    pointer::PumpFor(800ms);
    EXPECT_EQ(bar.Caption(), L"About slot 3");
    EXPECT_FALSE(form.SlotButton(1).Hovered());
    EXPECT_TRUE(form.SlotButton(3).Hovered());

    const capture::Image first = capture::ClientOf(form.SlotButton(1).Handle());
    const capture::Image third = capture::ClientOf(form.SlotButton(3).Handle());
    EXPECT_EQ(first.Count(RGB(255, 255, 0)), 0) << "the face of the button left behind is no longer yellow";
    // More than half and not all of the face, because the caption and the edges cover part of the
    // yellow.
    EXPECT_GT(third.Count(RGB(255, 255, 0)), third.width * third.height / 2);
}

TEST_F(MainFormTest, AnEmptyDescriptionLeavesTheBarEmpty) {
    // Slot 4 shown with no description, right below slot 3 with one.
    WriteStandardDisc();
    std::vector<std::string> lines = StandardMenu();
    // Matches the whole line, so the text must stay exactly as StandardMenu writes it; otherwise
    // nothing would be replaced and slot 4 would stay hidden.
    std::replace(lines.begin(), lines.end(), std::string("Button4Visible=False"),
                 std::string("Button4Visible=True"));
    folder_.WriteMenu(MenuText(lines));
    TMainForm& form = Open();
    ASSERT_TRUE(HoverUntil(form.SlotButton(3).Handle(), [&] { return form.SlotButton(3).Hovered(); }));
    ASSERT_EQ(form.DesLabel().Caption(), L"About slot 3");
    // Waits for the hover and not for an empty bar, because leaving slot 3 can empty the bar
    // before slot 4 has been entered.
    ASSERT_TRUE(HoverUntil(form.SlotButton(4).Handle(), [&] { return form.SlotButton(4).Hovered(); }));
    EXPECT_EQ(form.DesLabel().Caption(), L"");
}

TEST_F(MainFormTest, TheExitPictureSwapsOnHoverAndTheBarIsLeftAlone) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // A text set by hand, which no slot would write, shows whether Exit touches the bar when the
    // pointer enters or leaves it.
    form.DesLabel().SetCaption(L"kept");
    HWND exit = form.LMDSpeedButton0().Handle();
    ASSERT_TRUE(HoverUntil(exit, [&] { return ExitButtonMarks().hover > 0; }));
    EXPECT_EQ(ExitButtonMarks().normal, 0);
    EXPECT_GT(capture::ClientOf(exit).Count(RGB(255, 255, 0)), 0) << "the face turns yellow";
    EXPECT_EQ(form.DesLabel().Caption(), L"kept");

    ASSERT_TRUE(HoverUntil(form.LogoImage().Handle(), [&] { return ExitButtonMarks().normal > 0; }));
    EXPECT_EQ(ExitButtonMarks().hover, 0);
    EXPECT_EQ(form.DesLabel().Caption(), L"kept");
    EXPECT_TRUE(dialogs_.messages.empty());
}

// A missing hover picture keeps the normal one; a normal picture gone since start-up brings back the
// button's own glyph. Neither is reported, and the program goes on.
TEST_F(MainFormTest, MissingExitPicturesOnHoverAreNotReported) {
    WriteStandardDisc();
    // Removed before the window opens; that nothing is reported then or later shows that a missing
    // hover picture is not an error at start-up either.
    folder_.Remove(L"Wiz\\Exit2.bmp");
    TMainForm& form = Open();
    HWND exit = form.LMDSpeedButton0().Handle();
    ASSERT_TRUE(HoverUntil(exit, [&] { return form.LMDSpeedButton0().Hovered(); }));
    // The hover flag can be set before the button is redrawn, so the paint gets time before pixels
    // are counted.
    pointer::PumpFor(100ms);
    EXPECT_GT(ExitButtonMarks().normal, 0);

    // The normal picture was there at start-up and is now gone, so the button cannot get it from
    // the disk again when the pointer leaves.
    folder_.Remove(L"Wiz\\Exit1.bmp");
    ASSERT_TRUE(HoverUntil(form.LogoImage().Handle(), [&] { return !form.LMDSpeedButton0().Hovered(); }));
    pointer::PumpFor(100ms);
    const ExitMarks marks = ExitButtonMarks();
    // With both counts at zero neither picture is drawn, and HasGlyph confirms that something else
    // is.
    EXPECT_EQ(marks.normal, 0);
    EXPECT_EQ(marks.hover, 0);
    EXPECT_TRUE(form.LMDSpeedButton0().HasGlyph());
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST_F(MainFormTest, RestingOnASlotButtonShowsItsActionPathAsATooltip) {
    WriteStandardDisc();
    TMainForm& form = Open();
    HWND tips = form.ToolTipHandle();
    ASSERT_NE(tips, nullptr);
    MovePointerOnto(form.SlotButton(2).Handle());
    // The tip appears only after the pointer has rested for a while, so this wait is longer than
    // the others.
    EXPECT_TRUE(pointer::PumpUntil([&] { return IsWindowVisible(tips) != FALSE; }, 5000ms));
    std::vector<wchar_t> shown(1024, L'\0');
    // Reads the text of the tip now on screen, whereas ToolTipText asks for the one registered for
    // a button.
    GetWindowTextW(tips, shown.data(), static_cast<int>(shown.size()));
    EXPECT_EQ(std::wstring(shown.data()), folder_.PathOf(L"Inst02\\setup2.txt"));
}

// --- Keyboard --------------------------------------------------------------------------------------

// Whether `button` shows the focus mark: the text colour two pixels inside its left edge, where the
// caption never reaches.
bool ShowsFocusMark(const ui::FlatButton& button) {
    // Samples two neighbouring pixels in the middle row, row 18 of a button 36 high. The test for
    // the height keeps an empty capture from being indexed.
    const capture::Image image = capture::ClientOf(button.Handle());
    return image.height > 0 && image.At(2, image.height / 2) == RGB(0, 0, 0) &&
           image.At(3, image.height / 2) == RGB(0, 0, 0);
}

struct KeyStep {
    WORD key;
    bool shift;
    // Zero can stand for Exit because slots count from 1.
    int focused; // the slot whose button has the focus afterwards; 0 for Exit
};

// Slots 1 to 3 and Exit, in screen order, wrapping at both ends.
TEST_F(MainFormTest, TabAndArrowsMoveTheFocusInScreenOrderAndTheBarFollows) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // The window itself has the focus at first, so the first Tab leads to slot 1 and does not skip
    // it.
    ASSERT_EQ(GetFocus(), form.Handle()) << "no button has the focus before a key";
    EXPECT_FALSE(ShowsFocusMark(form.SlotButton(1)));

    // The steps build on one another. The first five go down through Exit and round to slot 1;
    // Shift+Tab then wraps back to Exit, the arrows climb to slot 2 and run down past Exit to slot
    // 1, and the last Up wraps once more.
    const KeyStep steps[] = {{VK_TAB, false, 1},  {VK_TAB, false, 2},  {VK_TAB, false, 3},
                             {VK_TAB, false, 0},  {VK_TAB, false, 1},  {VK_TAB, true, 0},
                             {VK_UP, false, 3},   {VK_UP, false, 2},   {VK_DOWN, false, 3},
                             {VK_DOWN, false, 0}, {VK_DOWN, false, 1}, {VK_UP, false, 0}};
    int index = 0;
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(index++);
        if (step.shift) {
            keyboard::PressWith(VK_SHIFT, step.key);
        } else {
            keyboard::Press(step.key);
        }
        const ui::FlatButton& target =
            step.focused == 0 ? form.LMDSpeedButton0() : form.SlotButton(step.focused);
        // A key press goes through the message queue, so the focus changes only while messages are
        // pumped; fatal, because the next step starts from this button.
        ASSERT_TRUE(pointer::PumpUntil([&] { return GetFocus() == target.Handle(); }, 1000ms));
        pointer::PumpFor(30ms);
        // Moving the focus to Exit empties the bar, unlike moving the pointer onto it, which
        // leaves the text alone.
        EXPECT_EQ(form.DesLabel().Caption(),
                  step.focused == 0 ? L"" : L"About slot " + std::to_wstring(step.focused));
        EXPECT_TRUE(ShowsFocusMark(target));
    }
    EXPECT_TRUE(starter_.requests.empty()) << "moving opens nothing";
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST_F(MainFormTest, EnterAndSpaceOpenTheFocusedSlotAsAClickDoes) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // Two presses, since the first takes the focus from the window to slot 1.
    keyboard::Press(VK_TAB);
    keyboard::Press(VK_TAB);
    ASSERT_TRUE(pointer::PumpUntil([&] { return GetFocus() == form.SlotButton(2).Handle(); }, 1000ms));
    keyboard::Press(VK_RETURN);
    ASSERT_TRUE(pointer::PumpUntil([&] { return starter_.requests.size() == 1; }, 1000ms));
    keyboard::Press(VK_SPACE);
    ASSERT_TRUE(pointer::PumpUntil([&] { return starter_.requests.size() == 2; }, 1000ms));
    // The wait above ends as soon as the second request is there. This pause gives a third one
    // time to show, for instance if both the press and the release of a key opened the file.
    pointer::PumpFor(100ms);
    ASSERT_EQ(starter_.requests.size(), 2u) << "one opening per key";
    for (const ui::ShellRequest& request : starter_.requests) {
        EXPECT_EQ(request.file, folder_.PathOf(L"Inst02\\setup2.txt"));
        EXPECT_EQ(request.owner, form.Handle());
    }
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

struct ClosingKeys {
    const char* name;
    // How many times Tab is pressed before the closing key: 0 leaves the focus on the window, 2
    // puts it on slot 2.
    int tabsFirst;
    std::function<void()> press;
};

void PrintTo(const ClosingKeys& value, std::ostream* out) {
    *out << value.name;
}

class ClosingKeyTest : public MainFormTest, public ::testing::WithParamInterface<ClosingKeys> {};

TEST_P(ClosingKeyTest, ClosesTheMenuLikeExit) {
    WriteStandardDisc();
    TMainForm& form = Open();
    for (int tab = 0; tab < GetParam().tabsFirst; ++tab) {
        keyboard::Press(VK_TAB);
    }
    pointer::PumpFor(100ms);
    GetParam().press();
    // Checks that the window is destroyed and not merely hidden.
    EXPECT_TRUE(pointer::PumpUntil([&] { return !IsWindow(form.Handle()); }, 2000ms));
    // A closing key pressed on a slot must not open that slot on the way out.
    EXPECT_TRUE(starter_.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClosingKeyTest,
    ::testing::Values(ClosingKeys{"EscOnTheWindow", 0, [] { keyboard::Press(VK_ESCAPE); }},
                      ClosingKeys{"EscOnASlot", 2, [] { keyboard::Press(VK_ESCAPE); }},
                      ClosingKeys{"AltF4OnASlot", 1, [] { keyboard::PressWith(VK_MENU, VK_F4); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The mouse never leaves a focus mark, not even on a button the keyboard had marked before.
TEST_F(MainFormTest, AClickHidesTheFocusMark) {
    // Marks slot 1 by keyboard and then clicks slot 3, so that both the button marked before and
    // the one clicked are covered.
    WriteStandardDisc();
    TMainForm& form = Open();
    keyboard::Press(VK_TAB);
    ASSERT_TRUE(pointer::PumpUntil([&] { return GetFocus() == form.SlotButton(1).Handle(); }, 1000ms));
    pointer::PumpFor(50ms);
    ASSERT_TRUE(ShowsFocusMark(form.SlotButton(1)));

    ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(form.SlotButton(3).Handle())));
    ASSERT_TRUE(pointer::PumpUntil([&] { return starter_.requests.size() == 1; }, 1000ms));
    EXPECT_EQ(starter_.requests[0].file, folder_.PathOf(L"Inst03\\setup3.txt"));
    pointer::PumpFor(50ms);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_FALSE(ShowsFocusMark(form.SlotButton(slot))) << slot;
    }
    // The focus stayed where the keyboard left it; the next key shows the mark again.
    keyboard::Press(VK_TAB);
    // Slot 2 shows that the focus was still on slot 1. Had the click moved it to slot 3, this Tab
    // would have led to Exit.
    ASSERT_TRUE(pointer::PumpUntil([&] { return GetFocus() == form.SlotButton(2).Handle(); }, 1000ms));
    pointer::PumpFor(50ms);
    EXPECT_TRUE(ShowsFocusMark(form.SlotButton(2)));
}

// --- Clicks ----------------------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    std::string action;     // Button1Action
    // Separate from the action, so a case can name a file that is not there.
    std::wstring file;      // made before the click when not empty
    bool makeFolderInstead; // the path is a folder
    std::wstring opened;    // the file the shell is asked to open; empty for none
};

void PrintTo(const ClickCase& value, std::ostream* out) {
    *out << value.name;
}

class SlotClickTest : public MainFormTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SlotClickTest, OpensTheActionFileOnlyWhenAFileIsThere) {
    // Slot 1 has neither caption nor description here; the action and its visibility are all a
    // click needs.
    folder_.WriteMenu(MenuText({"[ButtonsAction]", "Button1Action=" + GetParam().action, "[ButtonsVisible]",
                                "Button1Visible=True"}));
    if (!GetParam().file.empty()) {
        if (GetParam().makeFolderInstead) {
            folder_.MakeFolder(GetParam().file);
        } else {
            folder_.WriteFile(GetParam().file, "x");
        }
    }
    TMainForm& form = Open();
    ClickByMessages(form.SlotButton(1).Handle());

    // Covers a missing file, a folder in place of a file, an empty action and an absolute path. In
    // each of them the click passes without a request.
    if (GetParam().opened.empty()) {
        EXPECT_TRUE(starter_.requests.empty());
        return;
    }
    ASSERT_EQ(starter_.requests.size(), 1u);
    const ui::ShellRequest& request = starter_.requests[0];
    // The whole request is checked, so a changed default shows up here: no parameters, no folder
    // of its own, and the menu window as owner.
    EXPECT_EQ(request.verb, L"open");
    EXPECT_EQ(request.file, folder_.PathOf(GetParam().opened));
    EXPECT_EQ(request.parameters, L"");
    EXPECT_EQ(request.directory, L"");
    EXPECT_EQ(request.show, SW_SHOW);
    EXPECT_EQ(request.owner, form.Handle());
    EXPECT_TRUE(IsWindowVisible(form.Handle())) << "the menu stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotClickTest,
    ::testing::Values(ClickCase{"ExistingFile", "Inst01\\setup.exe", L"Inst01\\setup.exe", false,
                                L"Inst01\\setup.exe"},
                      ClickCase{"MissingFile", "Inst01\\setup.exe", L"", false, L""},
                      ClickCase{"SlotWithoutFile", "Inst01\\", L"Inst01", true, L""},
                      ClickCase{"NoActionAtAll", "", L"", false, L""},
                      ClickCase{"ActionNamingAFolder", "Inst01\\Sub", L"Inst01\\Sub", true, L""},
                      ClickCase{"AbsolutePath", "C:\\Windows\\notepad.exe", L"", false, L""}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the file is there is looked up at each click and not remembered from loading, so the
// third click, after the removal, adds nothing.
TEST_F(MainFormTest, EveryClickStartsTheFileAgainUntilItIsRemoved) {
    WriteStandardDisc();
    TMainForm& form = Open();
    HWND button = form.SlotButton(3).Handle();
    ClickByMessages(button);
    ClickByMessages(button);
    ASSERT_EQ(starter_.requests.size(), 2u);
    EXPECT_EQ(starter_.requests[1].file, folder_.PathOf(L"Inst03\\setup3.txt"));
    folder_.Remove(L"Inst03\\setup3.txt");
    ClickByMessages(button);
    EXPECT_EQ(starter_.requests.size(), 2u);
}

TEST_F(MainFormTest, ARealClickStartsTheSlotAndLeavesTheFocusWithTheWindow) {
    WriteStandardDisc();
    TMainForm& form = Open();
    HWND button = form.SlotButton(2).Handle();
    // The pointer must have reached the button first, because the click goes to wherever the
    // pointer is.
    ASSERT_TRUE(HoverUntil(button, [&] { return form.SlotButton(2).Hovered(); }));
    pointer::ClickHere();
    ASSERT_TRUE(pointer::PumpUntil([&] { return starter_.requests.size() == 1; }));
    EXPECT_EQ(starter_.requests[0].file, folder_.PathOf(L"Inst02\\setup2.txt"));
    EXPECT_NE(GetFocus(), button);
}

// --- How a slot starts ------------------------------------------------------------------------------

struct StartCase {
    const char* name;
    // Each group brings its own section heading, as these lines go to the end of the menu file.
    std::vector<std::string> settings; // lines after slot 1's action and visible keys
    std::wstring verb;                 // empty: nothing reaches the shell
    std::wstring file;                 // relative to the menu folder, or a web address when it has ':'
    std::wstring parameters;           // "<root>" stands for the menu folder without its backslash
};

void PrintTo(const StartCase& value, std::ostream* out) {
    *out << value.name;
}

class SlotStartTest : public MainFormTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SlotStartTest, TheShellGetsWhatTheSlotSays) {
    std::vector<std::string> lines{"[ButtonsCaption]", "Button1Caption=Setup",
                                   "[ButtonsAction]",  "Button1Action=Inst01\\setup.exe",
                                   "[ButtonsVisible]", "Button1Visible=True"};
    lines.insert(lines.end(), GetParam().settings.begin(), GetParam().settings.end());
    folder_.WriteMenu(MenuText(lines));
    // The slot's file is there in every case. Where nothing is expected, the reason is therefore
    // the refused address or arguments and not a missing file.
    folder_.WriteFile(L"Inst01\\setup.exe", "x");
    TMainForm& form = Open();
    ClickByMessages(form.SlotButton(1).Handle());

    if (GetParam().verb.empty()) {
        EXPECT_TRUE(starter_.requests.empty());
        return;
    }
    ASSERT_EQ(starter_.requests.size(), 1u);
    const ui::ShellRequest& request = starter_.requests[0];
    EXPECT_EQ(request.verb, GetParam().verb);
    const std::wstring file = GetParam().file;
    EXPECT_EQ(request.file, file.find(L':') == std::wstring::npos ? folder_.PathOf(file) : file);
    std::wstring parameters = GetParam().parameters;
    const std::wstring root = folder_.Path().substr(0, folder_.Path().size() - 1);
    // Replaces each "<root>", six characters long; one case has two of them. The loop ends because
    // a Windows path cannot contain "<" and so never brings the marker back.
    for (std::size_t at; (at = parameters.find(L"<root>")) != std::wstring::npos;) {
        parameters.replace(at, 6, root);
    }
    EXPECT_EQ(request.parameters, parameters);
    EXPECT_EQ(request.owner, form.Handle());
    EXPECT_TRUE(IsWindowVisible(form.Handle())) << "the menu stays open unless the slot says otherwise";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotStartTest,
    ::testing::Values(
        StartCase{"PlainFile", {}, L"open", L"Inst01\\setup.exe", L""},
        StartCase{"Arguments",
                  {"[ButtonsArguments]", "Button1Arguments=/S /norestart"},
                  L"open",
                  L"Inst01\\setup.exe",
                  L"/S /norestart"},
        StartCase{
            "DiscFolderInArguments",
            {"[ButtonsArguments]", "Button1Arguments=/config=\"%DISC%\\Inst01\\setup.ini\" /log=%DISC%"},
            L"open",
            L"Inst01\\setup.exe",
            L"/config=\"<root>\\Inst01\\setup.ini\" /log=<root>"},
        StartCase{"Administrator",
                  {"[ButtonsRunAs]", "Button1RunAs=True", "[ButtonsArguments]", "Button1Arguments=/S"},
                  L"runas",
                  L"Inst01\\setup.exe",
                  L"/S"},
        StartCase{"WebAddressInsteadOfTheFile",
                  {"[ButtonsWebAddress]", "Button1WebAddress=https://example.com/help?x=1", "[ButtonsRunAs]",
                   "Button1RunAs=True", "[ButtonsArguments]", "Button1Arguments=/S"},
                  L"open",
                  L"https://example.com/help?x=1",
                  L""},
        StartCase{"MailAddress",
                  {"[ButtonsWebAddress]", "Button1WebAddress=mailto:help@example.com"},
                  L"open",
                  L"mailto:help@example.com",
                  L""},
        StartCase{"RefusedScheme",
                  {"[ButtonsWebAddress]", "Button1WebAddress=file:///C:/Windows/notepad.exe"},
                  L"",
                  L"",
                  L""},
        StartCase{"ControlCharacterInTheAddress",
                  {"[ButtonsWebAddress]", "Button1WebAddress=https://a\tb"},
                  L"",
                  L"",
                  L""},
        StartCase{"ControlCharacterInTheArguments",
                  {"[ButtonsArguments]", "Button1Arguments=/S\t/x"},
                  L"",
                  L"",
                  L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, ASlotThatClosesTheMenuClosesItOnceTheShellTookTheRequest) {
    // Both slots ask to close the menu: slot 1 is used for the declined start and slot 2 for the
    // accepted one, which also covers a web address.
    folder_.WriteMenu(
        MenuText({"[ButtonsCaption]", "Button1Caption=Setup", "Button2Caption=Web", "[ButtonsAction]",
                  "Button1Action=Inst01\\setup.exe", "[ButtonsVisible]", "Button1Visible=True",
                  "Button2Visible=True", "[ButtonsCloseMenu]", "Button1CloseMenu=True",
                  "Button2CloseMenu=True", "[ButtonsWebAddress]", "Button2WebAddress=https://example.com/"}));
    folder_.WriteFile(L"Inst01\\setup.exe", "x");
    TMainForm& form = Open();
    // Kept apart from the form, so that the same window can be asked about after it has closed.
    HWND window = form.Handle();

    // Declined (the rights prompt answered No): the menu stays, and says nothing.
    starter_.taken = false;
    ClickByMessages(form.SlotButton(1).Handle());
    // The starter records a request it declines too, which is why the count below reaches 2.
    ASSERT_EQ(starter_.requests.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(dialogs_.messages.empty());

    starter_.taken = true;
    HWND button = form.SlotButton(2).Handle();
    ASSERT_TRUE(HoverUntil(button, [&] { return form.SlotButton(2).Hovered(); }));
    pointer::ClickHere();
    // Accepting the request is all that differs from the first click, so the closing depends on
    // the starter's answer and not on the click.
    EXPECT_TRUE(pointer::PumpUntil([&] { return !IsWindow(window); }, 2000ms)) << "the menu stayed open";
    ASSERT_EQ(starter_.requests.size(), 2u);
    EXPECT_EQ(starter_.requests[1].file, L"https://example.com/");
}

TEST_F(MainFormTest, AScreenReaderHearsWhatASlotDoesBeyondOpeningAFile) {
    folder_.WriteMenu(
        MenuText({"[ButtonsCaption]", "Button1Caption=Setup", "Button2Caption=Web", "Button3Caption=Plain",
                  "Button4Caption=Bare", "[ButtonsDescription]", "Button1Description=Installs the tools",
                  "Button2Description=Our pages", "Button3Description=Reads the notes", "[ButtonsVisible]",
                  "Button1Visible=True", "Button2Visible=True", "Button3Visible=True", "Button4Visible=True",
                  "[ButtonsRunAs]", "Button1RunAs=True", "Button4RunAs=True", "[ButtonsWebAddress]",
                  "Button2WebAddress=https://example.com/"}));
    TMainForm& form = Open();
    // The added sentence follows the slot's own description after one space. Slot 4 has no
    // description, so the sentence stands alone there, without a leading space.
    EXPECT_EQ(form.SlotButton(1).AccessibleDescription(),
              L"Installs the tools Asks for administrator rights.");
    EXPECT_EQ(form.SlotButton(2).AccessibleDescription(), L"Our pages Opens a web address.");
    EXPECT_EQ(form.SlotButton(3).AccessibleDescription(), L"Reads the notes");
    EXPECT_EQ(form.SlotButton(4).AccessibleDescription(), L"Asks for administrator rights.");
    // A slot with a web address shows that address as its tooltip, where others show the path of
    // their file.
    EXPECT_EQ(ToolTipText(form.SlotButton(2).Handle()), L"https://example.com/");
}

TEST_F(MainFormTest, TheSlotOfASenderIsFoundByTheControlItself) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // Not a slot button, even with a slot button's caption.
    form.DesLabel().SetCaption(L"Slot 1");
    // The caption now equals slot 1's, so a lookup by caption would start setup1.txt here.
    form.CallAction(form.DesLabel());
    form.CallAction(form.LMDSpeedButton0());
    form.CallDes(form.LMDSpeedButton0());
    EXPECT_TRUE(starter_.requests.empty());
    // Asking for Exit's description changes nothing, so the text set above is still there; the
    // call for slot 2 then shows that the bar does react to a real slot.
    EXPECT_EQ(form.DesLabel().Caption(), L"Slot 1");
    form.CallDes(form.SlotButton(2));
    EXPECT_EQ(form.DesLabel().Caption(), L"About slot 2");
}

TEST_F(MainFormTest, ExitClosesTheWindow) {
    WriteStandardDisc();
    TMainForm& form = Open();
    // Read before the click, since the click destroys the window and the check needs the handle it
    // had.
    HWND window = form.Handle();
    ClickByMessages(form.LMDSpeedButton0().Handle());
    EXPECT_TRUE(pointer::PumpUntil([&] { return !IsWindow(window); }));
    EXPECT_TRUE(starter_.requests.empty());
}

} // namespace
