/*
 * Builds small forms from descriptions and checks how their controls, menus and modal showings
 * behave as real windows. Most tests send or post the message that Windows would deliver and then
 * compare the control's own answer with the window's state; the disabled panel tests use real
 * pointer and keyboard input instead. Code that has to act while ShowModal or a menu blocks the
 * test runs from a Ticker. The fixture puts scripted dialogs in place for the length of each test,
 * and the popup tests read from them which menus were opened.
 */
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PushButton.h"
#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ui::ControlDescription;
using ui::ControlKind;

// Runs `tick` from a thread timer, i.e. from inside whatever message loop runs, until destroyed.
class Ticker {
public:
    // The callback is stored before the timer starts. With a null window the id passed in is
    // ignored, so the returned one must be kept for KillTimer.
    explicit Ticker(std::function<void()> tick) {
        current = std::move(tick);
        timer_ = SetTimer(nullptr, 0, 20, &Ticker::Fire);
    }
    ~Ticker() {
        KillTimer(nullptr, timer_);
        current = nullptr;
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
        // KillTimer does not remove a WM_TIMER already in the queue, so Fire may still be called
        // after the destructor; the empty callback then makes it do nothing.
        if (current) {
            current();
        }
    }
    // Static because a timer procedure gets no user pointer. Only one Ticker may live at a time: a
    // second would replace the callback of the first, and whichever is destroyed first clears it
    // for both.
    static inline std::function<void()> current;
    UINT_PTR timer_;
};

// An empty parent puts the edit directly in the window. Bounds are left, top, width and height, so
// {5, 5, 150, 24} ends at x = 155.
ControlDescription EditAt(std::wstring name, std::wstring parent, ui::Box bounds,
                          std::optional<int> tabOrder = std::nullopt) {
    return {.name = std::move(name),
            .kind = ControlKind::Edit,
            .parent = std::move(parent),
            .bounds = bounds,
            .tabOrder = tabOrder};
}

// Every button gets the same caption; a test that looks one up by its caption must set its own
// first.
ControlDescription ButtonAt(std::wstring name, ui::Box bounds, std::optional<int> tabOrder = std::nullopt) {
    return {.name = std::move(name),
            .kind = ControlKind::PushButton,
            .bounds = bounds,
            .caption = L"Button",
            .tabOrder = tabOrder};
}

// The scripted dialogs are installed through a global pointer, which TearDown clears before the
// member is destroyed. Forms are locals of the test body, so they are gone by then too.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }
    testwindow::ScriptedDialogs dialogs_;
};

// The name of the control that has the keyboard focus, or empty.
std::wstring FocusName() {
    ui::Control* control = ui::Control::FromHandle(GetFocus());
    return control ? control->Name() : std::wstring{};
}

class EditTextTest : public ControlsTest, public ::testing::WithParamInterface<std::wstring> {};

// The text is read back both through Text and through Caption, so the two must agree for every
// case, the empty text included.
TEST_P(EditTextTest, GivesBackTheTextItWasGivenAsItsWindowText) {
    auto form = testwindow::Build({200, 100}, {EditAt(L"E", L"", {5, 5, 150, 24})});
    auto& edit = form->Get<ui::Edit>(L"E");
    edit.SetText(GetParam());
    EXPECT_EQ(edit.Text(), GetParam());
    EXPECT_EQ(edit.Caption(), GetParam());
}

// The 600 characters would be cut by a reader with a fixed buffer of 256, and the Hebrew text
// would be lost in a conversion to a narrow code page without those letters.
INSTANTIATE_TEST_SUITE_P(Cases, EditTextTest,
                         ::testing::Values(L"", L"My Disc", L"C:\\Setups\\App\\setup.exe",
                                           L"\u05E9\u05DC\u05D5\u05DD", std::wstring(600, L'x')));

TEST_F(ControlsTest, AnEditScrollsSidewaysAndMayBeReadOnly) {
    ControlDescription readOnly = EditAt(L"R", L"", {5, 40, 150, 24});
    readOnly.readOnly = true;
    auto form = testwindow::Build({200, 100}, {EditAt(L"E", L"", {5, 5, 150, 24}), readOnly});
    const LONG_PTR style = GetWindowLongPtrW(form->Find(L"E")->Handle(), GWL_STYLE);
    // Without this style an edit accepts no more typing once the text fills its width.
    EXPECT_NE(style & ES_AUTOHSCROLL, 0);
    EXPECT_FALSE(form->Get<ui::Edit>(L"E").ReadOnly());
    EXPECT_TRUE(form->Get<ui::Edit>(L"R").ReadOnly());
}

TEST_F(ControlsTest, AnEditPaintsOnItsOwnColour) {
    const ui::Colour green = ui::Colour::Rgb(0xC0, 0xDC, 0xC0);
    ControlDescription coloured = EditAt(L"E", L"", {5, 5, 150, 24});
    coloured.colour = green;
    auto form = testwindow::Build({200, 100}, {coloured, EditAt(L"Plain", L"", {5, 40, 150, 24})});
    form->Show();

    struct Case {
        const wchar_t* name;
        COLORREF colour;
    };
    for (const Case& c : {Case{L"E", green.Value()}, Case{L"Plain", GetSysColor(COLOR_WINDOW)}}) {
        HWND edit = form->Find(c.name)->Handle();
        ui::WindowDc screen(nullptr);
        ui::MemoryDc dc(screen.Get());
        // Asks for the colours the way an edit does before it paints: the parent gets the edit's
        // device context, sets the text background on it and returns the brush for the rest. A
        // memory context stands in for the edit's, so both answers can be read back without
        // painting.
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), WM_CTLCOLOREDIT,
                                                                 reinterpret_cast<WPARAM>(dc.Get()),
                                                                 reinterpret_cast<LPARAM>(edit)));
        ASSERT_NE(brush, nullptr);
        LOGBRUSH logBrush{};
        ASSERT_NE(GetObjectW(brush, sizeof(logBrush), &logBrush), 0);
        EXPECT_EQ(logBrush.lbColor, c.colour);
        EXPECT_EQ(GetBkColor(dc.Get()), c.colour) << "the text cells must match the background";
    }
}

TEST_F(ControlsTest, ACheckBoxTogglesOnAClickAndTellsItsHandlerTheNewState) {
    std::vector<bool> seen;
    ControlDescription box{
        .name = L"CheckBox1", .kind = ControlKind::CheckBox, .bounds = {5, 5, 61, 17}, .caption = L"Visible"};
    box.events.onClick = [&](ui::Control& sender) {
        // The state is read inside the handler, so the box must have changed before the event is
        // raised; otherwise the list would come out as false, true.
        seen.push_back(dynamic_cast<ui::CheckBox&>(sender).Checked());
    };
    auto form = testwindow::Build({200, 100}, {box});
    form->Show();
    auto& check = form->Get<ui::CheckBox>(L"CheckBox1");
    EXPECT_FALSE(check.Checked());
    // BM_CLICK is sent, not posted, so the toggle and the handler are finished when the call
    // returns and no pumping is needed.
    SendMessageW(check.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(check.Checked());
    SendMessageW(check.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // The program's own changes are no clicks.
    check.SetChecked(true);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(seen.size(), 2u);
}

// The panel is third in the window's order, so its own three controls are visited between Exit (2)
// and Build (4), in their order 0, 1, 2 within the panel. The panel itself never shows up as a
// stop.
TEST_F(ControlsTest, TabFollowsTheDescribedOrderIntoAndOutOfContainers) {
    // Table order differs from tab order on purpose, in the window and inside the panel.
    auto dialog = testwindow::Build(
        {300, 200},
        {ButtonAt(L"Exit", {0, 170, 60, 25}, 2),
         ButtonAt(L"Options", {70, 170, 60, 25}, 1),
         ButtonAt(L"Save", {140, 170, 60, 25}, 0),
         ButtonAt(L"Build", {210, 170, 60, 25}, 4),
         {.name = L"Panel1", .kind = ControlKind::Panel, .bounds = {0, 0, 300, 160}, .tabOrder = 3},
         EditAt(L"Edit1Des", L"Panel1", {5, 40, 100, 24}, 1),
         EditAt(L"Edit1", L"Panel1", {5, 5, 100, 24}, 0),
         {.name = L"CheckBox1",
          .kind = ControlKind::CheckBox,
          .parent = L"Panel1",
          .bounds = {5, 80, 60, 17},
          .caption = L"Visible",
          .tabOrder = 2}});
    std::vector<std::wstring> visited;
    // Each tick notes where the focus is and then asks for the next move. Seven controls take the
    // focus, so the eighth name shows the wrap from Build back to Save, and closing at that point
    // lets ShowModal return.
    Ticker ticker([&] {
        visited.push_back(FocusName());
        if (visited.size() == 8) {
            dialog->Close();
            return;
        }
        // Posted so that the key passes through the modal loop; a sent message would go straight
        // to the control's window procedure and the loop would not see it.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    });
    dialog->ShowModal();
    EXPECT_EQ(visited, (std::vector<std::wstring>{L"Save", L"Options", L"Exit", L"Edit1", L"Edit1Des",
                                                  L"CheckBox1", L"Build", L"Save"}));
}

// One way to end a modal showing and the result ShowModal must return for it. The name also
// becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
struct ModalCase {
    const char* name;
    // What ends the showing, with the focus in the edit.
    std::function<void(HWND focus, HWND dialog)> end;
    int result;
};

// Lets GoogleTest print the case by name instead of dumping the bytes of the struct.
void PrintTo(const ModalCase& value, std::ostream* out) {
    *out << value.name;
}

class ModalResultTest : public ControlsTest, public ::testing::WithParamInterface<ModalCase> {};

// Shows a dialog over a visible owner, ends it from inside the modal loop and checks the result
// together with the state of both windows. The buttons carry IDYES and IDNO, and the close box
// gives IDCANCEL, so each result tells which path was taken.
TEST_P(ModalResultTest, EndsTheShowingWithTheButtonsResultAndGivesTheOwnerBack) {
    auto owner = testwindow::Build({400, 300}, {});
    owner->Show();
    auto dialog = std::make_unique<ui::Form>(owner->Handle(), GetModuleHandleW(nullptr));
    ui::WindowDescription description;
    description.caption = L"New Project";
    description.clientSize = {321, 95};
    description.border = ui::Border::ToolWindow;
    description.placement = ui::Placement::OwnerCentre;
    ControlDescription create = ButtonAt(L"BitBtn2", {230, 70, 91, 25});
    create.defaultButton = true;
    create.modalResult = IDYES;
    ControlDescription cancel = ButtonAt(L"BitBtn1", {0, 70, 91, 25});
    cancel.caption = L"Esc - Cancel";
    cancel.cancelButton = true;
    cancel.modalResult = IDNO;
    description.controls = {EditAt(L"Edit1", L"", {0, 25, 321, 27}), create, cancel};
    dialog->Build(description);

    // Starts as true so that the test also fails if the tick never looked at the owner.
    bool ownerEnabledWhileShown = true;
    int ticks = 0;
    Ticker ticker([&] {
        // The second tick gives the dialog time to appear and place its focus. Comparing for
        // equality makes this run once, even if more ticks arrive before the loop ends.
        if (++ticks == 2) {
            ownerEnabledWhileShown = IsWindowEnabled(owner->Handle()) != FALSE;
            GetParam().end(GetFocus(), dialog->Handle());
        }
    });
    EXPECT_EQ(dialog->ShowModal(), GetParam().result);
    EXPECT_FALSE(ownerEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    // Windows does not hand activation to a disabled window, so the owner has to be enabled before
    // the dialog is hidden or another window may come forward.
    EXPECT_EQ(GetActiveWindow(), owner->Handle());
    // The end of a showing hides the dialog but keeps its window, so the same form can be shown
    // again.
    EXPECT_TRUE(IsWindow(dialog->Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModalResultTest,
    ::testing::Values(
        ModalCase{"Enter", [](HWND focus, HWND) { PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0); }, IDYES},
        ModalCase{"Esc", [](HWND focus, HWND) { PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0); }, IDNO},
        ModalCase{"EnterOnTheCancelButton",
                  [](HWND, HWND dialog) {
                      // Found by its caption among the dialog's direct children, which is why the
                      // test gives this button a caption of its own.
                      HWND cancel = FindWindowExW(dialog, nullptr, L"Button", L"Esc - Cancel");
                      // With the focus on the cancel button Enter must press that button, so the
                      // result is IDNO and not the default button's IDYES.
                      SetFocus(cancel);
                      PostMessageW(cancel, WM_KEYDOWN, VK_RETURN, 0);
                  },
                  IDNO},
        ModalCase{"CloseBox", [](HWND, HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
                  IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// The owner stands at x = 100 for the first showing and at x = 250 for the second, so a position
// worked out only once would be 150 pixels off the second time.
TEST_F(ControlsTest, ADialogIsCentredOnItsOwnerAtEachShowing) {
    auto owner = testwindow::Build({400, 300}, {});
    owner->Show();
    auto dialog = std::make_unique<ui::Form>(owner->Handle(), GetModuleHandleW(nullptr));
    ui::WindowDescription description;
    description.clientSize = {120, 60};
    description.placement = ui::Placement::OwnerCentre;
    dialog->Build(description);
    for (int showing = 0; showing < 2; ++showing) {
        // The owner moves between showings.
        SetWindowPos(owner->Handle(), nullptr, 100 + 150 * showing, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog->Show();
        const POINT ownerCentre = pointer::CentreOf(owner->Handle());
        const POINT dialogCentre = pointer::CentreOf(dialog->Handle());
        // One pixel of tolerance covers the rounding when an odd size is halved.
        EXPECT_NEAR(dialogCentre.x, ownerCentre.x, 1) << showing;
        EXPECT_NEAR(dialogCentre.y, ownerCentre.y, 1) << showing;
        dialog->Close();
        // The window must be hidden before the next round, or Show would act on a dialog that is
        // still up and the placement would not be tested afresh.
        ASSERT_TRUE(pointer::PumpUntil([&] { return !IsWindowVisible(dialog->Handle()); }));
    }
}

// The style bits a described border must set and must leave clear. A mask of 0 for the extended
// style checks nothing.
struct BorderCase {
    const char* name;
    ui::WindowDescription description;
    DWORD present;
    DWORD absent;
    DWORD exPresent;
};

void PrintTo(const BorderCase& value, std::ostream* out) {
    *out << value.name;
}

class BorderTest : public ControlsTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BorderTest, GivesTheDescribedFrameAndCaptionButtons) {
    auto form = testwindow::Build({200, 100}, {}, GetParam().description);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form->Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE));
    // Compared with the whole mask, because a test for non-zero would pass with only one of
    // several bits set.
    EXPECT_EQ(style & GetParam().present, GetParam().present);
    EXPECT_EQ(style & GetParam().absent, 0u);
    EXPECT_EQ(exStyle & GetParam().exPresent, GetParam().exPresent);
    // The described client size has to hold whatever the frame and caption take up around it.
    EXPECT_EQ(form->ClientSize(), (ui::Extent{200, 100}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BorderTest,
    ::testing::Values(BorderCase{"FixedWithMinimize",
                                 {.border = ui::Border::Single, .minimizeBox = true, .maximizeBox = false},
                                 WS_SYSMENU | WS_MINIMIZEBOX,
                                 WS_THICKFRAME | WS_MAXIMIZEBOX,
                                 0},
                      BorderCase{"ToolWindow",
                                 {.border = ui::Border::ToolWindow},
                                 WS_SYSMENU,
                                 WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                 WS_EX_TOOLWINDOW},
                      BorderCase{"SizeableToolWindowWithoutCaptionButtons",
                                 {.border = ui::Border::SizeableToolWindow, .systemMenu = false},
                                 WS_THICKFRAME,
                                 WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                 WS_EX_TOOLWINDOW},
                      BorderCase{"SizeableWithMaximize",
                                 {.border = ui::Border::Sizeable, .minimizeBox = false, .maximizeBox = true},
                                 WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                                 WS_MINIMIZEBOX,
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds are laid out for a client area of 310 by 97, but the outer size of 318 by 124 decides
// the real one, which varies with the frame of the Windows theme. So the test compares the
// distances to the edges, which anchoring keeps, and not the positions.
TEST_F(ControlsTest, AnOuterSizeSetsTheWholeWindowAndTheAnchorsFollow) {
    ControlDescription ok = ButtonAt(L"BitBtn2", {217, 66, 91, 25});
    ok.anchors = {false, false, true, true};
    ControlDescription edit = EditAt(L"DemoFileEdit", L"", {-1, 25, 277, 24});
    edit.anchors = ui::Anchors::LeftTopRight();
    auto form =
        testwindow::Build({310, 97}, {edit, ok}, {.outerSize = ui::Extent{318, 124}, .minimizeBox = false});
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.right - window.left, 318);
    EXPECT_EQ(window.bottom - window.top, 124);
    const ui::Extent client = form->ClientSize();
    const ui::Box button = form->Find(L"BitBtn2")->Bounds();
    // The button ends at 217 + 91 = 308 and 66 + 25 = 91 in the layout, which leaves 2 pixels on
    // the right and 6 below.
    EXPECT_EQ(client.width - button.Right(), 310 - 308);
    EXPECT_EQ(client.height - button.Bottom(), 97 - 91);
    // The edit ends at -1 + 277 = 276, so 34 pixels stay free on its right while its width follows
    // the window.
    EXPECT_EQ(client.width - form->Find(L"DemoFileEdit")->Bounds().Right(), 310 - 276);
}

// Sends real input: the pointer to `point`, a click, and the key `key` typed.
void ClickAndType(POINT point, wchar_t key) {
    // A failed assertion leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(pointer::ClickAt(point));
    // Real input reaches the window through the queue some time after it is made, so the click
    // must be handled before the key is typed.
    pointer::PumpFor(std::chrono::milliseconds(150));
    keyboard::Type(std::wstring(1, key));
    pointer::PumpFor(std::chrono::milliseconds(150));
}

class DisabledPanelTest : public ControlsTest, public ::testing::WithParamInterface<bool> {};

// Clicks on the inner edit and types a letter, with the panel enabled and then disabled. When it
// is disabled, the focus must stay on the outer edit and the inner text must not change.
TEST_P(DisabledPanelTest, KeepsClicksAndTypingFromWhatItHolds) {
    const bool enabled = GetParam();
    auto form = testwindow::Build(
        {300, 150}, {EditAt(L"Outside", L"", {5, 5, 100, 24}),
                     {.name = L"Panel1", .kind = ControlKind::Panel, .bounds = {0, 40, 300, 110}},
                     EditAt(L"Inside", L"Panel1", {5, 5, 150, 24})});
    form->Get<ui::Edit>(L"Inside").SetText(L"kept");
    form->Show();
    // Typed keys go to the foreground window, and the focus set next gives both cases the same
    // known start.
    SetForegroundWindow(form->Handle());
    SetFocus(form->Find(L"Outside")->Handle());
    form->Find(L"Panel1")->SetEnabled(enabled);

    ClickAndType(pointer::CentreOf(form->Find(L"Inside")->Handle()), L'x');
    const std::wstring text = form->Get<ui::Edit>(L"Inside").Text();
    if (enabled) {
        EXPECT_EQ(FocusName(), L"Inside");
        // Where the letter lands depends on the caret position the click chose, so only a change
        // is required.
        EXPECT_NE(text, L"kept") << "the typed key must reach an enabled edit";
    } else {
        EXPECT_EQ(FocusName(), L"Outside");
        EXPECT_EQ(text, L"kept");
        EXPECT_TRUE(form->Find(L"Inside")->Enabled()) << "the edit keeps its own flag";
        // Enabled is the edit's own flag, while TakesInput also counts the disabled panel around
        // it.
        EXPECT_FALSE(form->Find(L"Inside")->TakesInput());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledPanelTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Enabled" : "Disabled"; });

// The handlers keep a reference to the list, so it must outlive every form built from this
// description. The item name is copied into each handler, since the parameter is gone when the
// handler runs.
ui::WindowDescription WithMenus(std::vector<std::wstring>& clicked) {
    auto record = [&clicked](std::wstring name) {
        return [&clicked, name](ui::Control& sender) {
            // The cast proves the sender is the form; any other sender would be written down as
            // "?" and fail the comparison.
            clicked.push_back(name + L" from " + (dynamic_cast<ui::Form*>(&sender) ? L"form" : L"?"));
        };
    };
    ui::WindowDescription description;
    description.mainMenu = {
        {.name = L"File1",
         .caption = L"Project",
         .items = {{.name = L"New1", .caption = L"New", .onClick = record(L"New1")},
                   {.name = L"Exit1", .caption = L"Exit", .onClick = record(L"Exit1")}}},
        {.name = L"Options1", .caption = L"Options", .onClick = record(L"Options1")},
    };
    description.popupMenus = {
        {.name = L"ButtonsPopupMenu",
         .items = {
             {.name = L"InsertFromInstalls1", .caption = L"Insert From Installs"},
             {.name = L"ClearButton1", .caption = L"Clear Button", .onClick = record(L"ClearButton1")}}}};
    return description;
}

TEST_F(ControlsTest, MenuCommandsRunTheirItemsHandlerWithTheWindowAsSender) {
    std::vector<std::wstring> clicked;
    auto form = testwindow::Build({200, 100}, {}, WithMenus(clicked));
    ASSERT_NE(GetMenu(form->Handle()), nullptr);
    EXPECT_EQ(form->ClientSize(), (ui::Extent{200, 100})) << "the menu bar lies outside the client area";
    EXPECT_EQ(form->MenuItem(L"Options1").Caption(), L"Options");
    for (const wchar_t* name : {L"Options1", L"Exit1", L"New1"}) {
        // A menu choice reaches a window as WM_COMMAND with the item's id in the low word, zero in
        // the high word and a zero lParam; the same message is made here without opening the menu.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(form->MenuItem(name).Id(), 0), 0);
    }
    EXPECT_EQ(clicked,
              (std::vector<std::wstring>{L"Options1 from form", L"Exit1 from form", L"New1 from form"}));
    EXPECT_THROW(form->MenuItem(L"Nothing1"), std::logic_error);
}

TEST_F(ControlsTest, ADisabledMenuItemIsGreyedAndDoesNotAct) {
    std::vector<std::wstring> clicked;
    auto form = testwindow::Build({200, 100}, {}, WithMenus(clicked));
    for (const wchar_t* name : {L"Options1", L"New1"}) {
        ui::MenuItem& item = form->MenuItem(name);
        EXPECT_TRUE(item.Enabled());
        item.SetEnabled(false);
        EXPECT_FALSE(item.Enabled());
        // Windows sends no command for a greyed item, but this message skips that barrier, so the
        // form itself must refuse it.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(item.Id(), 0), 0);
    }
    EXPECT_TRUE(clicked.empty());
    // The bar item itself is greyed, not only our record of it.
    HMENU bar = GetMenu(form->Handle());
    EXPECT_NE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    // Disabling New1 must not grey the Project entry that holds it.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED, 0u);

    form->MenuItem(L"Options1").SetEnabled(true);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(form->MenuItem(L"Options1").Id(), 0), 0);
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"Options1 from form"}));
}

TEST_F(ControlsTest, RadioItemsShowTheirRoundMarkAndTheCheckTheProgramSets) {
    std::vector<std::wstring> clicked;
    ui::WindowDescription description = WithMenus(clicked);
    // Inserted between New and Exit, so the new submenu is found at position 1 of the first bar
    // item's menu.
    description.mainMenu[0].items.insert(
        description.mainMenu[0].items.begin() + 1,
        {.name = L"Medium1",
         .caption = L"Medium",
         .items = {{.name = L"Small1",
                    .caption = L"Small",
                    .onClick = [&clicked](ui::Control&) { clicked.push_back(L"Small1"); },
                    .radio = true},
                   {.name = L"Large1", .caption = L"Large", .radio = true, .checked = true}}});
    auto form = testwindow::Build({200, 100}, {}, description);
    HMENU sub = GetSubMenu(GetSubMenu(GetMenu(form->Handle()), 0), 1);
    ASSERT_NE(sub, nullptr);
    for (UINT position : {0u, 1u}) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(GetMenuItemInfoW(sub, position, TRUE, &info));
        // The round mark is a property of the item type, so the unchecked item must have it as
        // well.
        EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u) << position;
    }
    EXPECT_FALSE(form->MenuItem(L"Small1").Checked());
    EXPECT_TRUE(form->MenuItem(L"Large1").Checked());
    EXPECT_NE(GetMenuState(sub, 1, MF_BYPOSITION) & MF_CHECKED, 0u);

    form->MenuItem(L"Small1").SetChecked(true);
    // Both marks are set by hand, so the test does not depend on one item clearing the other.
    form->MenuItem(L"Large1").SetChecked(false);
    EXPECT_NE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(form->MenuItem(L"Small1").Id(), 0), 0);
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"Small1"}));
}

class PopupTest : public ControlsTest {
protected:
    // Builds a panel with two edits, only one of which names a popup menu. The event handler
    // captures the fixture, so the form must not outlive it.
    std::unique_ptr<ui::Form> BuildWithPopup() {
        ui::WindowDescription description = WithMenus(clicked_);
        ControlDescription slot = EditAt(L"Edit5Des", L"Panel1", {5, 5, 150, 24});
        slot.popupMenu = L"ButtonsPopupMenu";
        slot.events.onContextPopup = [this](ui::Control& sender) {
            raisedBy_.push_back(sender.Name());
            // Counts the menus opened so far; zero proves that the event came before the menu.
            popupsBeforeEvent_ = dialogs_.popups.size();
        };
        return testwindow::Build({300, 150},
                                 {{.name = L"Panel1", .kind = ControlKind::Panel, .bounds = {0, 0, 300, 150}},
                                  slot,
                                  EditAt(L"TitleEdit", L"Panel1", {5, 40, 150, 24})},
                                 description);
    }
    std::vector<std::wstring> clicked_;
    std::vector<std::wstring> raisedBy_;
    // The start value can't be mistaken for a real count, so reading 0 later means the handler
    // ran.
    std::size_t popupsBeforeEvent_ = 99;
};

TEST_F(PopupTest, TheEventComesFirstWithTheControlAsSenderThenItsMenuOpens) {
    auto form = BuildWithPopup();
    HWND edit = form->Find(L"Edit5Des")->Handle();
    // The scripted dialogs answer the next popup with this id, as if the user had picked the item.
    dialogs_.popupChoices.push_back(form->MenuItem(L"ClearButton1").Id());
    SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(40, 50));
    EXPECT_EQ(raisedBy_, std::vector<std::wstring>{L"Edit5Des"});
    EXPECT_EQ(popupsBeforeEvent_, 0u);
    ASSERT_EQ(dialogs_.popups.size(), 1u);
    EXPECT_EQ(dialogs_.popups[0].menu, form->PopupMenu(L"ButtonsPopupMenu"));
    EXPECT_EQ(dialogs_.popups[0].screen.x, 40);
    EXPECT_EQ(dialogs_.popups[0].screen.y, 50);
    EXPECT_EQ(clicked_, std::vector<std::wstring>{L"ClearButton1 from form"});
}

// For the edit without a menu no scripted popup may open. With the panel disabled, even the edit
// that has one must neither raise its event nor open its menu.
TEST_F(PopupTest, OpensNothingForAControlWithoutOneOrInsideADisabledContainer) {
    auto form = BuildWithPopup();
    HWND title = form->Find(L"TitleEdit")->Handle();
    // The edit's own menu would open from the default handling: answer it away at once.
    Ticker closeMenus([] { EndMenu(); });
    SendMessageW(title, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(title), MAKELPARAM(40, 50));
    EXPECT_TRUE(dialogs_.popups.empty());

    form->Find(L"Panel1")->SetEnabled(false);
    HWND edit = form->Find(L"Edit5Des")->Handle();
    SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(40, 50));
    EXPECT_TRUE(raisedBy_.empty());
    EXPECT_TRUE(dialogs_.popups.empty());
}

TEST_F(ControlsTest, AControlNamingAMissingPopupMenuIsAFaultOfTheProgram) {
    ControlDescription edit = EditAt(L"E", L"", {5, 5, 100, 24});
    edit.popupMenu = L"NoSuchMenu";
    // The name is looked up while the form is built, so the mistake shows at once and not at the
    // first right click.
    EXPECT_THROW(testwindow::Build({200, 100}, {edit}), std::logic_error);
}

TEST_F(ControlsTest, AnAutomaticLabelTakesTheSizeOfItsCaptionAtItsPlace) {
    auto label = [](std::wstring name, std::wstring caption, int top) {
        return ControlDescription{.name = std::move(name),
                                  .kind = ControlKind::Label,
                                  .bounds = {5, top, 1, 1},
                                  .caption = std::move(caption),
                                  .autoSize = true};
    };
    auto form = testwindow::Build({300, 100}, {label(L"Short", L"Desciption :", 10),
                                               label(L"Long", L"Button 1 Text :", 40),
                                               label(L"Longer", L"Button 1 Text : Button 1 Text :", 70)});
    const ui::Box shortBox = form->Find(L"Short")->Bounds();
    const ui::Box longBox = form->Find(L"Long")->Bounds();
    const ui::Box longerBox = form->Find(L"Longer")->Bounds();
    EXPECT_EQ(shortBox.left, 5);
    EXPECT_EQ(longBox.top, 40);
    EXPECT_GT(shortBox.width, 20);
    EXPECT_LT(shortBox.width, longBox.width);
    // The longest caption is the long one twice with a space between, so about double the width;
    // one and a half times leaves room for font differences.
    EXPECT_GT(longerBox.width, longBox.width * 3 / 2);
    EXPECT_EQ(shortBox.height, longBox.height);
    EXPECT_GT(shortBox.height, 8);
}

TEST_F(ControlsTest, AListBoxKeepsItsLinesInTheOrderAdded) {
    auto form = testwindow::Build(
        {300, 200}, {{.name = L"ListBox1", .kind = ControlKind::ListBox, .align = ui::Align::Client}});
    auto& list = form->Get<ui::ListBox>(L"ListBox1");
    EXPECT_EQ(list.Count(), 0);
    // "Copying Wiz" comes before "Alpha" so that a sorted list would swap them, and the empty line
    // must still count as an entry.
    for (const wchar_t* line : {L"Copying Wiz", L"Alpha", L"\u05E9\u05DC\u05D5\u05DD", L""}) {
        list.Add(line);
    }
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(0), L"Copying Wiz");
    EXPECT_EQ(list.Item(1), L"Alpha") << "lines are not sorted";
    EXPECT_EQ(list.Item(2), L"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(list.Item(3), L"");
    // With four lines the valid indexes are 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(list.Item(4), std::out_of_range);
    EXPECT_THROW(list.Item(-1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
