// Hints as the user meets them: the real pointer rests on a control and its tooltip comes up.
#include "ui/Form.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ui::ControlDescription;
using ui::ControlKind;

// The backslashes and the dot must reach the tooltip unchanged, since the test compares the shown
// text with this whole string.
const std::wstring kPath = L"C:\\Setups\\App\\setup.exe";

struct HintedKind {
    const char* name;
    ControlKind kind;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the kind's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const HintedKind& value, std::ostream* out) {
    *out << value.name;
}

class ToolTipTest : public ::testing::TestWithParam<HintedKind> {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    // The form goes first, so that it is destroyed while the scripted dialogs are still installed;
    // dialogs_ itself outlives both steps.
    void TearDown() override {
        form_.reset();
        ui::SetDialogsForTesting(nullptr);
    }

    // A control of the kind under test that shows its hint, and one beside it that does not.
    void Open() {
        const ControlDescription told{.name = L"Told",
                                      .kind = GetParam().kind,
                                      .bounds = {10, 10, 120, 30},
                                      .caption = L"Action",
                                      .showHint = true,
                                      .hint = kPath};
        // Copying keeps the kind and the hint text, so a tooltip over this control could not be
        // blamed on a different hint: only showHint turns it off.
        ControlDescription quiet = told;
        quiet.name = L"Quiet";
        quiet.bounds = {10, 60, 120, 30};
        quiet.showHint = false;
        form_ = testwindow::Build({300, 120}, {told, quiet});
        pointer::MoveTo({1, 1});
        form_->Show();
        pointer::PumpFor(50ms);
    }

    HWND Tips() const { return form_->ToolTipHandle(); }
    // The null test comes first, so a form without a tooltip window counts as showing none.
    bool TipShown() const { return Tips() && IsWindowVisible(Tips()); }
    std::wstring ShownText() const {
        // GetWindowTextW writes at most 1023 characters and a terminator here. Returning the
        // pointer builds the string up to the first null, so a failed read gives an empty string.
        std::vector<wchar_t> text(1024, L'\0');
        GetWindowTextW(Tips(), text.data(), static_cast<int>(text.size()));
        return text.data();
    }

    testwindow::ScriptedDialogs dialogs_;
    std::unique_ptr<ui::Form> form_;
};

TEST_P(ToolTipTest, RestingOnTheControlShowsItsHintAndOnlyThere) {
    Open();
    ASSERT_NE(Tips(), nullptr);
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(form_->Find(L"Quiet")->Handle())));
    // A tooltip comes up after a delay, so its absence means something only once that time has
    // passed. There is no event to wait for, hence a fixed span.
    pointer::PumpFor(1500ms);
    EXPECT_FALSE(TipShown()) << "a control that shows no hint brings up no tooltip";

    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(form_->Find(L"Told")->Handle())));
    ASSERT_TRUE(pointer::PumpUntil([&] { return TipShown(); }, 5000ms)) << "no tooltip came up";
    EXPECT_EQ(ShownText(), kPath);

    // The hint changes while the old tooltip is up. Leaving until it hides and then coming back
    // makes the last check read a fresh showing.
    form_->Find(L"Told")->SetHint(L"D:\\Other\\readme.txt");
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(form_->Find(L"Quiet")->Handle())));
    ASSERT_TRUE(pointer::PumpUntil([&] { return !TipShown(); }, 5000ms)) << "the tooltip stayed up";
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(form_->Find(L"Told")->Handle())));
    ASSERT_TRUE(pointer::PumpUntil([&] { return TipShown(); }, 5000ms));
    EXPECT_EQ(ShownText(), L"D:\\Other\\readme.txt");
}

// The lambda's result ends each test name, as in
// Kinds/ToolTipTest.RestingOnTheControlShowsItsHintAndOnlyThere/Edit, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, ToolTipTest,
                         ::testing::Values(HintedKind{"PushButton", ControlKind::PushButton},
                                           HintedKind{"FlatButton", ControlKind::FlatButton},
                                           HintedKind{"CheckBox", ControlKind::CheckBox},
                                           HintedKind{"Edit", ControlKind::Edit}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
