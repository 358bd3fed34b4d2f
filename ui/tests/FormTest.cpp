/*
 * Builds small windows from tables of control descriptions and checks that ui::Form finds, frames,
 * lays out, shows and closes them as described. A test passes its table, and sometimes a
 * WindowDescription with handlers, to testwindow::Build, acts on the form, then compares the
 * form's answers or those of Windows with fixed values. Closing a modeless form works through the
 * message queue, so those tests pump messages before they judge the result. The fixture installs
 * scripted dialogs, which turns a reported failure into an entry in dialogs_.messages.
 */
#include "ui/Form.h"

#include "ui/FlatButton.h"
#include "ui/Label.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include "base/Failure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using ui::Align;
using ui::ControlDescription;
using ui::ControlKind;

ControlDescription PanelDescription(std::wstring name, std::wstring parent, Align align, ui::Box bounds,
                                    ui::Frame frame = ui::Frame::None) {
    return {.name = std::move(name),
            .kind = ControlKind::Panel,
            .parent = std::move(parent),
            .align = align,
            .bounds = bounds,
            .frame = frame};
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    // Runs before dialogs_ is destroyed, so the library is not left holding a pointer to a dead
    // object.
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }
    testwindow::ScriptedDialogs dialogs_;
};

struct BadTable {
    const char* name;
    std::vector<ControlDescription> controls;
};

// GoogleTest finds this overload by the argument's type, so it has to stand in the namespace of
// BadTable. Without it a failure would print raw bytes instead of the case's name.
void PrintTo(const BadTable& value, std::ostream* out) {
    *out << value.name;
}

// FormTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadTableTest : public FormTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadTableTest, IsAFaultOfTheProgram) {
    // A mistake in the table throws out of the build, unlike a failing show handler, which is
    // reported in a dialog while the window still opens.
    EXPECT_THROW(testwindow::Build({200, 100}, GetParam().controls), std::logic_error);
}

// A parent has to stand in a row above its children: Child in row 0 names Parent, which follows in
// row 1, so the build fails. The lambda makes the case's name part of the test's name, so these
// names must be distinct and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTableTest,
    ::testing::Values(BadTable{"DuplicateName",
                               {PanelDescription(L"A", L"", Align::Top, {0, 0, 10, 10}),
                                PanelDescription(L"A", L"", Align::Top, {0, 0, 10, 10})}},
                      BadTable{"ParentAfterChild",
                               {PanelDescription(L"Child", L"Parent", Align::Client, {}),
                                PanelDescription(L"Parent", L"", Align::Client, {})}},
                      BadTable{"NoName", {PanelDescription(L"", L"", Align::Client, {})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ControlsAreFoundByNameAndKind) {
    auto form = testwindow::Build({200, 100}, {PanelDescription(L"Body", L"", Align::Client, {}),
                                               {.name = L"Caption",
                                                .kind = ControlKind::Label,
                                                .parent = L"Body",
                                                .bounds = {5, 5, 50, 20},
                                                .caption = L"Hello"}});
    ASSERT_NE(form->Find(L"Caption"), nullptr);
    EXPECT_EQ(form->Get<ui::Label>(L"Caption").Caption(), L"Hello");
    EXPECT_EQ(form->Find(L"Caption")->Parent(), form->Find(L"Body"));
    EXPECT_EQ(GetParent(form->Find(L"Caption")->Handle()), form->Find(L"Body")->Handle());
    EXPECT_EQ(form->Find(L"Nothing"), nullptr);
    // Get also checks the kind: asking for a label as a FlatButton throws, whereas Find answers an
    // unknown name with null.
    EXPECT_THROW(form->Get<ui::FlatButton>(L"Caption"), std::logic_error);
}

struct FrameCase {
    const char* name;
    ui::Frame frame;
    int inset;
};

void PrintTo(const FrameCase& value, std::ostream* out) {
    *out << value.name;
}

class FrameTest : public FormTest, public ::testing::WithParamInterface<FrameCase> {};

// A frame lies outside the client area, so that children count their positions from inside it.
TEST_P(FrameTest, TakesItsWidthFromTheClientArea) {
    auto form = testwindow::Build(
        {200, 100}, {PanelDescription(L"P", L"", Align::None, {10, 10, 80, 60}, GetParam().frame),
                     PanelDescription(L"Inner", L"P", Align::Client, {})});
    const int inset = GetParam().inset;
    // The inset counts once for each side. With an inset of 1 the panel of 80 x 60 keeps 78 x 58
    // inside, and Inner fills that from 0, 0, not from 1, 1.
    EXPECT_EQ(form->Find(L"P")->ClientSize(), (ui::Extent{80 - 2 * inset, 60 - 2 * inset}));
    EXPECT_EQ(form->Find(L"Inner")->Bounds(), (ui::Box{0, 0, 80 - 2 * inset, 60 - 2 * inset}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTest,
                         ::testing::Values(FrameCase{"None", ui::Frame::None, 0},
                                           FrameCase{"Raised", ui::Frame::RaisedBevel, 1},
                                           FrameCase{"Lowered", ui::Frame::LoweredBevel, 1},
                                           FrameCase{"SingleLine", ui::Frame::SingleLine, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ResizingTheWindowLaysItOutAgain) {
    // At 300 x 200, Top takes 30 pixels and leaves Rest 300 x 170. Corner then ends 10 pixels
    // short of Rest's right side (250 + 40) and of its bottom (120 + 40), the two sides it is
    // anchored to.
    auto form = testwindow::Build({300, 200}, {PanelDescription(L"Top", L"", Align::Top, {0, 0, 0, 30}),
                                               PanelDescription(L"Rest", L"", Align::Client, {}),
                                               {.name = L"Corner",
                                                .kind = ControlKind::Panel,
                                                .parent = L"Rest",
                                                .bounds = {250, 120, 40, 40},
                                                .anchors = {false, false, true, true}}});
    // SetWindowPos takes the outer size, borders and title included, so the growth is added to the
    // measured outer size; the client area then grows by the same 100 x 50.
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    SetWindowPos(form->Handle(), nullptr, 0, 0, window.right - window.left + 100,
                 window.bottom - window.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(form->ClientSize(), (ui::Extent{400, 250}));
    EXPECT_EQ(form->Find(L"Top")->Bounds(), (ui::Box{0, 0, 400, 30}));
    EXPECT_EQ(form->Find(L"Rest")->Bounds(), (ui::Box{0, 30, 400, 220}));
    // Rest is now 400 x 220, so Corner moves to 400 - 10 - 40 = 350 and 220 - 10 - 40 = 170 and
    // keeps its size.
    EXPECT_EQ(form->Find(L"Corner")->Bounds(), (ui::Box{350, 170, 40, 40}));

    // Hiding an aligned control gives its room to the others.
    form->Find(L"Top")->SetVisible(false);
    EXPECT_EQ(form->Find(L"Rest")->Bounds(), (ui::Box{0, 0, 400, 250}));
}

TEST_F(FormTest, TheShowHandlerRunsBeforeTheWindowAppearsOnEveryShowing) {
    std::vector<bool> visibleDuringShow;
    // The handler goes into the description before the form exists, so it reaches the form through
    // this pointer, which must be set before the first Show.
    ui::Form* self = nullptr;
    ui::WindowDescription description;
    description.onShow = [&](ui::Control&) {
        visibleDuringShow.push_back(IsWindowVisible(self->Handle()) != FALSE);
    };
    auto form = testwindow::Build({200, 100}, {}, description);
    self = form.get();
    form->Show();
    // The window is already visible, so this call does not run the handler again and the list
    // keeps one entry.
    form->Show();
    EXPECT_EQ(visibleDuringShow, std::vector<bool>{false});
    form->Close();
    // Close takes effect once messages are handled. Without this wait the next Show would meet a
    // window that is still visible.
    pointer::PumpUntil([&] { return !IsWindowVisible(form->Handle()); });
    form->Show();
    EXPECT_EQ(visibleDuringShow, (std::vector<bool>{false, false}));
}

TEST_F(FormTest, AFailingShowHandlerIsReportedAndTheWindowStillOpens) {
    ui::WindowDescription description;
    description.onShow = [](ui::Control&) { throw Failure(L"Cannot open file C:\\x.bmp"); };
    auto form = testwindow::Build({200, 100}, {}, description);
    form->Show();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, L"Cannot open file C:\\x.bmp.");
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

struct CloseCase {
    const char* name;
    bool destroyOnClose;
    bool byCloseBox;
};

void PrintTo(const CloseCase& value, std::ostream* out) {
    *out << value.name;
}

class CloseTest : public FormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, HidesOrDestroysAsDescribedAndTellsTheClosedHandler) {
    ui::WindowDescription description;
    description.destroyOnClose = GetParam().destroyOnClose;
    auto form = testwindow::Build({200, 100}, {}, description);
    int closed = 0;
    form->SetOnClosed([&] { ++closed; });
    form->Show();
    HWND window = form->Handle();
    if (GetParam().byCloseBox) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        form->Close();
        EXPECT_TRUE(IsWindowVisible(window)) << "closing waits for the current message to end";
    }
    ASSERT_TRUE(pointer::PumpUntil([&] { return closed == 1; }));
    EXPECT_FALSE(IsWindowVisible(window));
    // IsWindowVisible is false for a hidden window and for a destroyed one alike; IsWindow tells
    // the two apart.
    EXPECT_EQ(IsWindow(window) != FALSE, !GetParam().destroyOnClose);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseTest,
                         ::testing::Values(CloseCase{"HiddenByClose", false, false},
                                           CloseCase{"HiddenByCloseBox", false, true},
                                           CloseCase{"DestroyedByClose", true, false},
                                           CloseCase{"DestroyedByCloseBox", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, AModalShowingDisablesTheOwnerUntilTheWindowCloses) {
    auto owner = testwindow::Build({300, 200}, {});
    owner->Show();
    auto dialog = std::make_unique<ui::Form>(owner->Handle(), GetModuleHandleW(nullptr));
    bool ownerEnabledWhileShown = true;
    ui::WindowDescription description;
    description.caption = L"Modal";
    description.clientSize = {100, 50};
    // A showing with destroyOnClose still only hides: the window is reused.
    description.destroyOnClose = true;
    // The owner is already disabled when this handler runs. Closing from in here is what lets
    // ShowModal return without a user.
    description.onShow = [&](ui::Control&) {
        ownerEnabledWhileShown = IsWindowEnabled(owner->Handle()) != FALSE;
        dialog->Close();
    };
    dialog->Build(description);
    dialog->ShowModal();
    EXPECT_FALSE(ownerEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_TRUE(IsWindow(dialog->Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
}

} // namespace
