/*
 * Checks how a program notices that a copy of it is already running and what the later copy then
 * does. The executable's file name becomes a mutex name, a SingleInstanceGuard on that name tells
 * whether it is the first holder, and GreetRunningCopy shows a notice and brings the running
 * copy's window forward, found by its title. Both copies live in one process here, so the order in
 * which guards are constructed decides which of them counts as running. The notice goes to
 * ScriptedDialogs, so no real box waits for a click.
 */
#include "ui/SingleInstance.h"

#include "ui/ApplicationWindow.h"
#include "ui/Dialogs.h"
#include "ui/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct MutexNameCase {
    const wchar_t* executablePath;
    const wchar_t* mutexName;
};

// GoogleTest finds this function by the parameter's type and prints the case with it, where it
// would otherwise dump the struct's bytes. Cutting each character to a char is enough for the
// ASCII paths below.
void PrintTo(const MutexNameCase& c, std::ostream* out) {
    for (const wchar_t* p = c.executablePath; *p != L'\0'; ++p) {
        *out << static_cast<char>(*p);
    }
}

class InstanceMutexNameTest : public ::testing::TestWithParam<MutexNameCase> {};

TEST_P(InstanceMutexNameTest, IsTheFileNameWithExtensionAsSpelt) {
    EXPECT_EQ(ui::InstanceMutexName(GetParam().executablePath), GetParam().mutexName);
}

// What follows the last backslash is kept as it is: dots in a folder name do not matter,
// "menu.v2.exe" keeps both of its dots, and "SETUP.EXE" keeps its capitals.
INSTANTIATE_TEST_SUITE_P(Paths, InstanceMutexNameTest,
                         ::testing::Values(MutexNameCase{L"C:\\Disc\\installer.exe", L"installer.exe"},
                                           MutexNameCase{L"E:\\SETUP.EXE", L"SETUP.EXE"},
                                           MutexNameCase{L"C:\\My.Tools\\Trellis.exe", L"Trellis.exe"},
                                           MutexNameCase{L"\\\\server\\share\\menu.v2.exe", L"menu.v2.exe"}));

TEST(AlreadyStartedNoticeTest, QuotesTheTitleBeforeTheSentence) {
    EXPECT_EQ(ui::AlreadyStartedNotice(L"installer"), L"\"installer\" was already started...");
    EXPECT_EQ(ui::AlreadyStartedNotice(L"Setup"), L"\"Setup\" was already started...");
}

// Each test takes mutexes of its own, so that tests running side by side do not meet.
std::wstring UniqueName(const wchar_t* stem) {
    // In process 1234 the stem "guard" gives "guard-1234.exe". Tests of one process may share a
    // stem, because their guards are locals and give the name up when the test ends.
    return std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
}

TEST(SingleInstanceGuardTest, TheSecondHolderOfANameIsALaterCopyUntilTheFirstHasGone) {
    const std::wstring name = UniqueName(L"guard");
    {
        ui::SingleInstanceGuard first(name);
        EXPECT_TRUE(first.IsFirstCopy());
        ui::SingleInstanceGuard second(name);
        EXPECT_FALSE(second.IsFirstCopy());
    }
    // Both guards went at the closing brace, which frees the name. If it were still held, this
    // guard would count as a later copy.
    ui::SingleInstanceGuard again(name);
    EXPECT_TRUE(again.IsFirstCopy());
}

TEST(SingleInstanceGuardTest, AnotherFileNameOrItsSpellingInOtherCaseIsAnotherProgram) {
    ui::SingleInstanceGuard first(UniqueName(L"installer"));
    // The first guard stays alive through both checks, while each temporary guard is gone at the
    // end of its own statement.
    EXPECT_TRUE(ui::SingleInstanceGuard(UniqueName(L"setup")).IsFirstCopy());
    EXPECT_TRUE(ui::SingleInstanceGuard(UniqueName(L"INSTALLER")).IsFirstCopy());
}

// Runs the message loop for about 200 ms, 20 rounds of 10 ms. One pass would not do, as showing,
// minimizing and activating windows can bring further messages after the queue was empty.
// PeekMessageW returns at once when nothing waits, so the loop always ends.
void PumpMessages() {
    for (int round = 0; round < 20; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// A "running copy" and a "later copy" inside one test process, each with its application window.
class GreetRunningCopyTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    // The fixture owns the dialogs, so the global pointer must be reset before they are destroyed.
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }

    // The process id keeps the search by title from finding a window of another test process.
    const std::wstring title_ = L"Probe" + std::to_wstring(GetCurrentProcessId());
    const std::wstring mutexName_ = UniqueName(L"greet");
    testwindow::ScriptedDialogs dialogs_;
};

TEST_F(GreetRunningCopyTest, TheFirstCopyShowsNothingAndKeepsItsTitle) {
    ui::ApplicationWindow own(title_);
    ui::SingleInstanceGuard guard(mutexName_);

    // The only guard on this name is the first copy, so the greeting must return false and leave
    // everything alone.
    EXPECT_FALSE(guard.GreetRunningCopy(own, title_));
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(own.Title(), title_);
}

// A later copy while the running copy's window is minimized (true) or behind another window (false).
class GreetRunningCopyForwardTest : public GreetRunningCopyTest,
                                    public ::testing::WithParamInterface<bool> {};

TEST_P(GreetRunningCopyForwardTest, ShowsTheNoticeThenBringsTheRunningCopyForward) {
    // Must be constructed before the guard below, which becomes the later copy only because this
    // one already holds the name.
    ui::SingleInstanceGuard runningGuard(mutexName_);
    ui::ApplicationWindow running(title_);
    running.Show();
    // Takes the activation away from the running copy's window, so that there is something for the
    // greeting to change.
    ui::ApplicationWindow other(L"Other" + title_);
    other.Show();
    SetActiveWindow(other.Handle());
    if (GetParam()) {
        ShowWindow(running.Handle(), SW_MINIMIZE);
    }
    PumpMessages();
    // Both starting conditions are checked first: if the running window were already restored and
    // active, the checks at the end would pass without the greeting doing anything.
    ASSERT_EQ(IsIconic(running.Handle()) != FALSE, GetParam());
    ASSERT_NE(GetActiveWindow(), running.Handle());

    ui::SingleInstanceGuard guard(mutexName_);
    // Carries the same title as the running copy's window, so the greeting has to tell the two
    // apart. The checks below expect this title emptied and the other window active.
    ui::ApplicationWindow own(title_);
    own.Show();
    EXPECT_TRUE(guard.GreetRunningCopy(own, title_));
    PumpMessages();

    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, L"\"" + title_ + L"\" was already started...");
    EXPECT_EQ(dialogs_.messages[0].caption, L"Information");
    EXPECT_EQ(dialogs_.messages[0].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(own.Title(), L"");
    EXPECT_FALSE(IsIconic(running.Handle()));
    EXPECT_EQ(GetActiveWindow(), running.Handle());
}

// Bool() supplies false and true, and the lambda turns them into the test names "Behind" and
// "Minimized".
INSTANTIATE_TEST_SUITE_P(RunningCopy, GreetRunningCopyForwardTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Minimized" : "Behind"; });

TEST_F(GreetRunningCopyTest, ALaterCopyWithoutARunningWindowOnlyShowsTheNotice) {
    // Holds the name without any window, like a running copy that has not shown its window yet.
    ui::SingleInstanceGuard runningGuard(mutexName_);
    ui::SingleInstanceGuard guard(mutexName_);
    ui::ApplicationWindow own(title_);
    own.Show();

    EXPECT_TRUE(guard.GreetRunningCopy(own, title_));
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    // The later copy's window was shown under this very title, so finding nothing means that the
    // greeting has taken the title away from it.
    EXPECT_EQ(ui::FindApplicationWindow(title_), nullptr);
}

// Which windows the search for a running copy may find.
class FindApplicationWindowTest : public ::testing::Test {
protected:
    const std::wstring title_ = L"Finder" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(FindApplicationWindowTest, FindsAVisibleApplicationWindowByItsExactTitle) {
    ui::ApplicationWindow window(title_);
    EXPECT_EQ(ui::FindApplicationWindow(title_), nullptr) << "not yet on the taskbar";
    window.Show();
    EXPECT_EQ(ui::FindApplicationWindow(title_), window.Handle());
    // The second argument is a window to leave out, by which a later copy avoids finding itself.
    EXPECT_EQ(ui::FindApplicationWindow(title_, window.Handle()), nullptr) << "never the searching copy";
    // A small first letter, and below it a title short of its first character: neither a
    // difference in case nor a partial match may count.
    EXPECT_EQ(ui::FindApplicationWindow(L"finder" + std::to_wstring(GetCurrentProcessId())), nullptr);
    EXPECT_EQ(ui::FindApplicationWindow(title_.substr(1)), nullptr);
}

TEST_F(FindApplicationWindowTest, PassesOverOtherWindowsWithTheSameTitle) {
    // A visible top-level window with the right title that is no ApplicationWindow, so the title
    // alone must not be enough.
    HWND other = CreateWindowExW(0, L"STATIC", title_.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ui::FindApplicationWindow(title_), nullptr);
    ui::ApplicationWindow window(title_);
    window.Show();
    // The foreign window still exists here, so the search has to go past it and not merely stop at
    // the first equal title.
    EXPECT_EQ(ui::FindApplicationWindow(title_), window.Handle());
    // No object owns this raw handle, so the test destroys it itself.
    DestroyWindow(other);
}

} // namespace
