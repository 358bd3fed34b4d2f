// The progress bar: the position that shows a share of any total, and the real control that shows it.
#include "ui/ProgressBar.h"
#include "ui/Form.h"
#include "ui/tests/TestWindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// Checks the progress arithmetic apart from the control: a table of done and total pairs goes
// straight to StepOf, with no window needed. A second test then builds a form holding one bar and
// reads the class, style, range and position back from the real control, so SetProgress is checked
// by what the control reports.
struct StepCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    int step;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failure would print the
// struct's raw bytes.
void PrintTo(const StepCase& value, std::ostream* out) {
    *out << value.name;
}

class ProgressStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ProgressStepTest, ShowsTheShareDoneInTheBarsSteps) {
    EXPECT_EQ(ui::ProgressBar::StepOf(GetParam().done, GetParam().total), GetParam().step);
}

// Half of this times 65535 steps is about 2 to the 77th, far beyond 64 bits, so a plain multiply
// before dividing would wrap.
constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;

// Steps round down: 325 of 650 is 32767.5 and gives 32767, and one byte short of the total stays
// at 65534, so only completion fills the bar. A zero total gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressStepTest,
    ::testing::Values(StepCase{"NothingOfNothing", 0, 0, 0}, StepCase{"SomethingOfAnUnknownTotal", 5, 0, 0},
                      StepCase{"NothingYet", 0, 650, 0}, StepCase{"Half", 325, 650, 32767},
                      StepCase{"AllOfIt", 650, 650, 65535}, StepCase{"MoreThanTheTotal", 700, 650, 65535},
                      StepCase{"OneByteOfADvd", 1, 4700372992, 0},
                      StepCase{"AlmostAll", 4700372991, 4700372992, 65534},
                      StepCase{"HalfOfAHugeTotal", kHuge / 2, kHuge, 32767},
                      StepCase{"HalfOfTheLargestTotal", UINT64_MAX / 2, UINT64_MAX, 32767}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBarTest, IsTheSystemsSmoothBarAndMovesWithWhatIsDone) {
    auto form = testwindow::Build(
        {200, 40}, {{.name = L"Bar", .kind = ui::ControlKind::ProgressBar, .bounds = {10, 10, 180, 20}}});
    auto& bar = form->Get<ui::ProgressBar>(L"Bar");
    wchar_t className[64]{};
    GetClassNameW(bar.Handle(), className, 64);
    EXPECT_STREQ(className, PROGRESS_CLASSW);
    EXPECT_NE(GetWindowLongPtrW(bar.Handle(), GWL_STYLE) & PBS_SMOOTH, 0);
    // PBM_GETRANGE gives the low limit for TRUE, the high one for FALSE.
    EXPECT_EQ(SendMessageW(bar.Handle(), PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(bar.Handle(), PBM_GETRANGE, FALSE, 0), ui::ProgressBar::kSteps);
    EXPECT_EQ(bar.Position(), 0);

    // A quarter of 65535 is 16383.75, cut to 16383.
    bar.SetProgress(1, 4);
    EXPECT_EQ(SendMessageW(bar.Handle(), PBM_GETPOS, 0, 0), 16383);
    bar.SetProgress(4, 4);
    EXPECT_EQ(bar.Position(), ui::ProgressBar::kSteps);
    bar.SetProgress(0, 4);
    EXPECT_EQ(bar.Position(), 0) << "a new task starts the bar again";
}

} // namespace
