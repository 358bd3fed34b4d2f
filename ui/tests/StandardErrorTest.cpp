/*
 * Checks how an exception that escapes a handler ends up in the standard error box. RunHandler
 * calls the handler and returns true if it comes back normally; otherwise it shows one box through
 * the installed dialogs and returns false. The first suite tests the rule for the closing period
 * by itself, and the second sees the same rule at work in the recorded message.
 */
#include "ui/StandardError.h"

#include "base/Failure.h"
#include "ui/Dialogs.h"
#include "ui/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

struct PeriodCase {
    std::wstring text;
    std::wstring shown;
};

void PrintTo(const PeriodCase& value, std::ostream* out) {
    *out << std::string(value.text.begin(), value.text.end());
}

class ErrorBoxTextTest : public ::testing::TestWithParam<PeriodCase> {};

// A period is appended when the last character sorts after the period, as character codes compare.
TEST_P(ErrorBoxTextTest, AppendsAPeriodOnlyAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ui::ErrorBoxText(GetParam().text), GetParam().shown);
}

// The period has code 46. The characters ")" (41), "," (44) and "-" (45) come before it and get
// none, while "/" (47), "7" (55), letters and the Hebrew ending come after it and do. A final
// period is not after itself, so it is not doubled, and an empty text has no last character and
// stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTextTest,
    ::testing::Values(PeriodCase{L"Bitmap image is not valid", L"Bitmap image is not valid."},
                      PeriodCase{L"Unknown picture file extension (.jpg)",
                                 L"Unknown picture file extension (.jpg)"},
                      PeriodCase{L"Cannot open file C:\\Disc\\Wiz\\Exit1.bmp",
                                 L"Cannot open file C:\\Disc\\Wiz\\Exit1.bmp."},
                      PeriodCase{L"Ends with a period.", L"Ends with a period."},
                      PeriodCase{L"dash-", L"dash-"}, PeriodCase{L"comma,", L"comma,"},
                      PeriodCase{L"slash/", L"slash/."}, PeriodCase{L"digit 7", L"digit 7."},
                      PeriodCase{L"", L""},
                      PeriodCase{L"\u05E9\u05DC\u05D5\u05DD", L"\u05E9\u05DC\u05D5\u05DD."}));

struct ThrownCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void()> handler;
    std::wstring shown;
};

void PrintTo(const ThrownCase& value, std::ostream* out) {
    *out << value.name;
}

class RunHandlerTest : public ::testing::TestWithParam<ThrownCase> {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    // Takes the pointer back before the fixture's dialogs are destroyed.
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }
    testwindow::ScriptedDialogs dialogs_;
};

TEST_P(RunHandlerTest, ShowsWhateverEscapesTheHandlerInTheStandardErrorBox) {
    // An invented handle, which the scripted dialogs record without using it as a window.
    HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4242));
    EXPECT_FALSE(ui::RunHandler(owner, GetParam().handler));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].owner, owner);
    EXPECT_EQ(dialogs_.messages[0].text, GetParam().shown);
    // Ties this test to the name of its own executable: renaming the test program breaks it.
    EXPECT_EQ(dialogs_.messages[0].caption, L"ui_tests") << "the program's name, from its file";
    EXPECT_EQ(dialogs_.messages[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
}

// One case for each kind of exception: the program's own Failure with wide text, a standard
// exception whose narrow text must arrive as wide, and a thrown int, which carries no text and
// gets a fixed sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunHandlerTest,
    ::testing::Values(ThrownCase{"Failure", [] { throw Failure(L"Cannot open file C:\\a.bmp"); },
                                 L"Cannot open file C:\\a.bmp."},
                      ThrownCase{"StandardException", [] { throw std::runtime_error("disk full"); },
                                 L"disk full."},
                      ThrownCase{"AnythingElse", [] { throw 42; }, L"Unexpected failure."}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: it runs once and has no parameter, so it must not
// call GetParam.
TEST_F(RunHandlerTest, AHandlerThatSucceedsShowsNothing) {
    int runs = 0;
    EXPECT_TRUE(ui::RunHandler(nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs_.messages.empty());
}

} // namespace
