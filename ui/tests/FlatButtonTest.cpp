/*
 * Exercises flat buttons in a real window: clicks, focus, cursor, hover, hints and drawing. The
 * fixture builds the window, and the handlers it gives the buttons append to one shared log,
 * `events_`, which the click and hover tests compare with the expected order. Mouse messages are
 * mostly sent straight to a button, which makes their order exact; one hover test moves the real
 * pointer instead. The drawing tests capture a button's client area and count or compare its
 * pixels. Error boxes go to scripted dialogs, so a failing handler leaves a message to check, not
 * a box to answer.
 */
#include "ui/FlatButton.h"

#include "base/Failure.h"
#include "resources/ResourceIds.h"
#include "ui/Picture.h"
#include "ui/tests/Capture.h"
#include "ui/tests/PictureFixtures.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ui::ControlDescription;
using ui::ControlKind;

class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    // The window goes first, while the scripted dialogs are still installed and the log still
    // exists. Left to the destructor, `events_` would be destroyed before `form_`, and a handler
    // called during the teardown would write to a dead vector.
    void TearDown() override {
        form_.reset();
        ui::SetDialogsForTesting(nullptr);
    }

    ControlDescription Button(std::wstring name, ui::Box bounds) {
        // A copy, because `name` is moved from in the initializer below while the caption and the
        // three handlers still need the text.
        const std::wstring tag = name;
        return {
            .name = std::move(name),
            .kind = ControlKind::FlatButton,
            .bounds = bounds,
            .caption = tag,
            .showHint = true,
            .hoverColour = ui::Colour::Named(L"clYellow"),
            .handCursor = true,
            .events = {.onClick = [this, tag](ui::Control&) { events_.push_back(L"click " + tag); },
                       .onMouseEnter = [this, tag](ui::Control&) { events_.push_back(L"enter " + tag); },
                       .onMouseLeave = [this, tag](ui::Control&) { events_.push_back(L"leave " + tag); }}};
    }

    // Two buttons side by side with no gap between them.
    void OpenTwoButtons() {
        // A covers x from 10 to 129 and B starts at 130, so a move from one to the other never
        // touches the form between them.
        form_ = testwindow::Build({300, 100},
                                  {Button(L"A", {10, 10, 120, 40}), Button(L"B", {130, 10, 120, 40})});
        // The pointer is placed before the window appears, so that the window does not open under
        // wherever the last test left it.
        pointer::MoveTo({1, 1});
        form_->Show();
        pointer::PumpFor(50ms);
    }

    ui::FlatButton& A() const { return form_->Get<ui::FlatButton>(L"A"); }
    ui::FlatButton& B() const { return form_->Get<ui::FlatButton>(L"B"); }

    // The log also holds enters and leaves, which mouse messages cause as a side effect, so click
    // tests look at this filtered copy.
    std::vector<std::wstring> Clicks() const {
        std::vector<std::wstring> clicks;
        for (const auto& event : events_) {
            if (event.starts_with(L"click")) {
                clicks.push_back(event);
            }
        }
        return clicks;
    }

    testwindow::ScriptedDialogs dialogs_;
    std::unique_ptr<ui::Form> form_;
    std::vector<std::wstring> events_;
};

// --- Clicks ----------------------------------------------------------------------------------------

struct MouseMessage {
    // The position is in the client coordinates of button A, which gets every message, even those
    // outside it, as the holder of the mouse capture would.
    UINT message;
    int x;
    int y;
};

struct ClickCase {
    const char* name;
    std::vector<MouseMessage> messages;
    int clicks;
};

void PrintTo(const ClickCase& value, std::ostream* out) {
    *out << value.name;
}

class FlatButtonClickTest : public FlatButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FlatButtonClickTest, ClicksWhenTheButtonGoesUpOnTheButtonItWentDownOn) {
    OpenTwoButtons();
    for (const MouseMessage& m : GetParam().messages) {
        // The key state tells which buttons are down after the event, so it is 0 for the release
        // and MK_LBUTTON for a press or a drag. A negative x such as -20 travels as a 16-bit word
        // and has to be read back with its sign.
        SendMessageW(A().Handle(), m.message, m.message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(m.x, m.y));
    }
    pointer::PumpFor(20ms);
    // Comparing whole lists also catches a click logged by the other button; a count of 0 makes
    // the expected list empty.
    EXPECT_EQ(Clicks(), std::vector<std::wstring>(static_cast<std::size_t>(GetParam().clicks), L"click A"));
    EXPECT_FALSE(A().Pressed());
}

// A is 120 wide and 40 high, so (100, 30) is inside and x = 125 is outside, over B. Leaving and
// coming back before the release still clicks. On a fast second press the system can send
// WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so that message has to count as a press or every
// other quick click would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatButtonClickTest,
    ::testing::Values(
        ClickCase{"DownAndUpInside", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 100, 30}}, 1},
        ClickCase{"UpOutside", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 125, 5}}, 0},
        ClickCase{
            "BackInsideBeforeUp", {{WM_LBUTTONDOWN, 5, 5}, {WM_MOUSEMOVE, -20, 5}, {WM_LBUTTONUP, 5, 5}}, 1},
        ClickCase{"UpWithoutDown", {{WM_LBUTTONUP, 5, 5}}, 0},
        ClickCase{
            "DoubleClickIsTwoClicks",
            {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 5, 5}, {WM_LBUTTONDBLCLK, 5, 5}, {WM_LBUTTONUP, 5, 5}},
            2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatButtonTest, ACaptureTakenAwayCancelsThePress) {
    OpenTwoButtons();
    SendMessageW(A().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(A().Pressed());
    // Giving the capture to the form takes it from A, which the system reports to A with
    // WM_CAPTURECHANGED. The release that follows is inside A, so only the cancelled press can
    // keep it from clicking.
    SetCapture(form_->Handle());
    ReleaseCapture();
    SendMessageW(A().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(A().Pressed());
}

TEST_F(FlatButtonTest, AFailingHandlerIsReportedAndTheNextClickStillWorks) {
    int clicks = 0;
    ControlDescription description = Button(L"A", {10, 10, 120, 40});
    // Replaces the logging handler. It throws on the first call only, so the second click shows
    // that the button did not stay pressed or stop working after the exception.
    description.events.onClick = [&](ui::Control&) {
        if (++clicks == 1) {
            throw Failure(L"Cannot open file C:\\gone.bmp");
        }
    };
    form_ = testwindow::Build({300, 100}, {description});
    form_->Show();
    for (int i = 0; i < 2; ++i) {
        SendMessageW(A().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(A().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    // The report adds the full stop that the failure's own text lacks.
    EXPECT_EQ(dialogs_.messages[0].text, L"Cannot open file C:\\gone.bmp.");
    EXPECT_EQ(dialogs_.messages[0].owner, form_->Handle());
}

// --- Focus and cursor ------------------------------------------------------------------------------

// The mouse leaves the focus where it was; the keyboard can bring it to the button.
TEST_F(FlatButtonTest, AClickLeavesTheFocusWhereItWasButTheKeyboardReachesIt) {
    OpenTwoButtons();
    SetForegroundWindow(form_->Handle());
    // The form gets the focus first, so a click that took it would be noticed.
    SetFocus(form_->Handle());
    SendMessageW(A().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(A().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), form_->Handle());
    SetFocus(A().Handle());
    EXPECT_EQ(GetFocus(), A().Handle());
    EXPECT_NE(GetWindowLongPtrW(A().Handle(), GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(FlatButtonTest, ShowsTheHandCursor) {
    OpenTwoButtons();
    // Starts from the arrow, so that a hand left over from earlier cannot pass the test.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(SendMessageW(A().Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(A().Handle()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // Handles can be compared because LoadCursorW returns the same shared handle for a system
    // cursor each time.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

// --- Hover -----------------------------------------------------------------------------------------

// However the notifications of the system arrive, the leave of the first button comes before the enter
// of the second.
TEST_F(FlatButtonTest, EnteringAnotherButtonFirstDeliversTheLeaveOfThePrevious) {
    OpenTwoButtons();
    SendMessageW(A().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(B().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The real pointer is not over the buttons, so the system may add a leave of its own. Just the
    // first three entries have a fixed order, and the size check keeps the range below within the
    // log.
    ASSERT_GE(events_.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(events_.begin(), events_.begin() + 3),
              (std::vector<std::wstring>{L"enter A", L"leave A", L"enter B"}));
}

TEST_F(FlatButtonTest, ARealMoveStraightAcrossGivesEnterLeaveEnterOnce) {
    OpenTwoButtons();
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(A().Handle())));
    ASSERT_TRUE(pointer::PumpUntil([&] { return A().Hovered(); }));
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(B().Handle())));
    // Long enough for a late or repeated notification to arrive; the whole log is compared
    // afterwards, so a second leave of A would fail.
    pointer::PumpFor(800ms);
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"enter A", L"leave A", L"enter B"}));
    EXPECT_TRUE(B().Hovered());
    EXPECT_GT(capture::ClientOf(B().Handle()).Count(RGB(255, 255, 0)), 0) << "the hovered face is yellow";
    EXPECT_EQ(capture::ClientOf(A().Handle()).Count(RGB(255, 255, 0)), 0);
}

TEST_F(FlatButtonTest, HidingTheHoveredButtonDeliversItsLeave) {
    OpenTwoButtons();
    SendMessageW(A().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(events_.front(), L"enter A");
    A().SetVisible(false);
    // No messages are pumped after hiding, so the leave has to be delivered within the call
    // itself. `at` throws if it is absent.
    EXPECT_EQ(events_.at(1), L"leave A");
    EXPECT_FALSE(A().Hovered());
}

// A window hidden and shown again (the preview between showings) starts with no button lit.
TEST_F(FlatButtonTest, HidingTheWindowDeliversTheLeaveOfItsHoveredButton) {
    OpenTwoButtons();
    SendMessageW(B().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(events_.front(), L"enter B");
    // Here the parent is hidden and the button keeps its own visible style, so this is another
    // path than SetVisible on the button.
    ShowWindow(form_->Handle(), SW_HIDE);
    EXPECT_EQ(events_.at(1), L"leave B");
    EXPECT_FALSE(B().Hovered());
}

// --- Hint ------------------------------------------------------------------------------------------

TEST_F(FlatButtonTest, TheHintIsTheTooltipTextAndAnEmptyHintShowsNone) {
    ControlDescription quiet = Button(L"B", {130, 10, 120, 40});
    quiet.showHint = false;
    ControlDescription told = Button(L"A", {10, 10, 120, 40});
    told.hint = L"C:\\Disc\\Inst01\\setup.exe";
    form_ = testwindow::Build({300, 100}, {told, quiet});
    EXPECT_EQ(form_->Hints().Text(A().Handle()), L"C:\\Disc\\Inst01\\setup.exe");
    A().SetHint(L"C:\\Disc\\Inst01\\other.exe");
    EXPECT_EQ(form_->Hints().Text(A().Handle()), L"C:\\Disc\\Inst01\\other.exe");
    A().SetHint(L"");
    EXPECT_EQ(form_->Hints().Text(A().Handle()), L"");
    B().SetHint(L"C:\\x");
    // The button still remembers the hint it was given; showHint decides whether the tooltip gets
    // it.
    EXPECT_EQ(B().Hint(), L"C:\\x");
    EXPECT_EQ(form_->Hints().Text(B().Handle()), L"") << "a button without ShowHint shows no tooltip";
}

// --- Drawing ---------------------------------------------------------------------------------------

// The rows in which the caption's dark pixels lie, as first and last row.
std::pair<int, int> InkRows(const capture::Image& image) {
    // Stays -1 when no row has ink. With ink in rows 12, 13 and 20 the result is {12, 20}, so gaps
    // between lines do not matter.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height; ++y) {
        // Three columns on each side are skipped, so that a dark edge there is not taken for text.
        // Pixels must be exactly black; the grey ones of smoothed letters do not count.
        for (int x = 3; x < image.width - 3; ++x) {
            if (image.At(x, y) == RGB(0, 0, 0)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(FlatButtonTest, AMultiLineCaptionWrapsWithinTheButtonsHeight) {
    const std::wstring caption = L"Install the viewer and the fonts it needs";
    ControlDescription wrapped = Button(L"A", {10, 10, 120, 60});
    wrapped.caption = caption;
    wrapped.multiLine = true;
    // Same size and caption as A, but without multiLine, so the two differ in nothing else that
    // affects the text.
    ControlDescription single = Button(L"B", {140, 10, 120, 60});
    single.caption = caption;
    form_ = testwindow::Build({300, 100}, {wrapped, single});
    form_->Show();
    pointer::PumpFor(50ms);

    const auto [wrapTop, wrapBottom] = InkRows(capture::ClientOf(A().Handle()));
    const auto [lineTop, lineBottom] = InkRows(capture::ClientOf(B().Handle()));
    ASSERT_GE(wrapTop, 0);
    // Without ink the span would be 0, and nearly any wrapped caption would pass the comparison
    // below.
    ASSERT_GE(lineTop, 0);
    EXPECT_GT(wrapBottom - wrapTop, 2 * (lineBottom - lineTop)) << "several lines";
    EXPECT_EQ(A().Bounds().height, 60) << "the button does not grow";
}

TEST_F(FlatButtonTest, AGlyphWithoutAlphaTakesItsLowerLeftColourAsTransparent) {
    picture_fixtures::Pixels pixels{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // A red square of 8 x 8 in the middle of green. It has four green rows above and
            // below, so the picture is the same whichever row the file stores first, and the lower
            // left pixel is green.
            pixels.colours.push_back(x >= 4 && x < 12 && y >= 4 && y < 12 ? RGB(255, 0, 0) : RGB(0, 255, 0));
        }
    }
    const auto file = std::filesystem::temp_directory_path() / L"flat-button-glyph.bmp";
    {
        const auto bytes = picture_fixtures::BmpFile(pixels, 24);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the picture is read from it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ControlDescription description = Button(L"A", {10, 10, 120, 40});
    form_ = testwindow::Build({300, 100}, {description});
    ui::Picture picture = ui::Picture::FromFile(file.wstring());
    A().SetGlyph(picture);
    picture = ui::Picture(); // the button keeps its own copy
    std::filesystem::remove(file);
    form_->Show();

    const capture::Image image = capture::ClientOf(A().Handle());
    // 8 * 8 = 64 red pixels: the glyph is drawn at its own size, with no red pixel lost or mixed.
    EXPECT_EQ(image.Count(RGB(255, 0, 0)), 64);
    EXPECT_EQ(image.Count(RGB(0, 255, 0)), 0);
}

TEST_F(FlatButtonTest, AGlyphWithAlphaIsBlendedOntoTheFace) {
    ControlDescription description = Button(L"A", {10, 10, 40, 40});
    // Without a caption the glyph has the face to itself and is centred.
    description.caption = L"";
    description.glyph = IDB_EXIT_GLYPH;
    description.colour = ui::Colour::Rgb(10, 200, 30);
    form_ = testwindow::Build({300, 100}, {description});
    form_->Show();
    ASSERT_TRUE(A().HasGlyph());
    // The 32 x 32 glyph is centred in the 34 x 34 inside the 3-pixel padding, at (4, 4). Its upper right
    // corner is fully transparent; its upper left corner is (102, 55, 36) at alpha 135.
    const capture::Image image = capture::ClientOf(A().Handle());
    // Column 4 + 31 = 35 is the glyph's last; at alpha 0 the face colour must come through
    // unchanged.
    EXPECT_EQ(image.At(4 + 31, 4), RGB(10, 200, 30));
    const COLORREF blended = image.At(4, 4);
    // Blending may round in more than one way, so 1.5 either side is accepted. Red, for example,
    // is 102 * 0.529 + 10 * 0.471, about 58.7, so 58, 59 and 60 pass. Green comes to about 123.2
    // and blue to about 33.2.
    const auto within = [](int value, double expected) { return std::abs(value - expected) <= 1.5; };
    const double a = 135.0 / 255.0;
    EXPECT_TRUE(within(GetRValue(blended), 102 * a + 10 * (1 - a))) << GetRValue(blended);
    EXPECT_TRUE(within(GetGValue(blended), 55 * a + 200 * (1 - a))) << GetGValue(blended);
    EXPECT_TRUE(within(GetBValue(blended), 36 * a + 30 * (1 - a))) << GetBValue(blended);
}

} // namespace
