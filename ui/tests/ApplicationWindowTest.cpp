/*
 * Drives an application window and the main window it owns through Win32 calls and checks the
 * state Windows reports afterwards. The fixture makes both for each test, attaches the main window
 * and shows it maximized. A test then sends or posts a message, empties the queue and looks at
 * visibility, minimized state, activation and ownership. The last test leaves the pumping to Run,
 * since the end of that loop is what it checks.
 */
#include "ui/ApplicationWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties the queue twenty times with a 10 ms sleep after each round, so messages that handlers
// post in turn are still picked up over some 200 ms. A WM_QUIT removed here is lost to any later
// loop.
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

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// An application window with a plain main window owned by it, shown maximized as the menu is.
class ApplicationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(app_.Handle(), nullptr);
        main_ = CreateWindowExW(0, L"STATIC", L"Install Wizard", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                                app_.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(main_, nullptr);
        app_.AttachMainWindow(main_);
        app_.Show();
        ShowWindow(main_, SW_SHOWMAXIMIZED);
        PumpMessages();
    }
    void TearDown() override {
        // The closing tests have already destroyed this window, and after a failed SetUp it may
        // still be null; IsWindow is false for both.
        if (IsWindow(main_)) {
            DestroyWindow(main_);
        }
    }

    // Destroyed after TearDown has run, so the owned main window goes before its owner.
    ui::ApplicationWindow app_{L"installer"};
    HWND main_ = nullptr;
};

TEST_F(ApplicationWindowTest, IsTheOneTaskbarEntryAndCarriesTheTitle) {
    HWND app = app_.Handle();
    EXPECT_TRUE(IsWindowVisible(app));
    // Windows gives a taskbar button to a visible, unowned window without the tool window style;
    // these checks cover those conditions.
    EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongPtrW(app, GWL_STYLE) & WS_MINIMIZEBOX, 0) << "the taskbar minimizes it";
    EXPECT_EQ(TextOf(app), L"installer");
    RECT bounds{};
    GetWindowRect(app, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 0);
    EXPECT_EQ(bounds.bottom - bounds.top, 0);

    // The main window keeps its own caption and stays off the taskbar: it is owned.
    EXPECT_EQ(GetWindow(main_, GW_OWNER), app);
    EXPECT_EQ(GetWindowLongPtrW(main_, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(TextOf(main_), L"Install Wizard");
}

TEST_F(ApplicationWindowTest, MinimizingTheMainWindowMinimizesTheEntryAndRestoringItBringsTheWindowBack) {
    SendMessageW(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpMessages();
    EXPECT_TRUE(IsIconic(app_.Handle()));
    EXPECT_FALSE(IsWindowVisible(main_));
    EXPECT_FALSE(IsIconic(main_)) << "no stray minimized caption of its own";

    ShowWindow(app_.Handle(), SW_RESTORE);
    PumpMessages();
    EXPECT_FALSE(IsIconic(app_.Handle()));
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_TRUE(IsZoomed(main_)) << "back as it was: maximized";
    EXPECT_EQ(GetActiveWindow(), main_);
}

TEST_F(ApplicationWindowTest, MinimizingTheEntryFromTheTaskbarHidesTheMainWindow) {
    SendMessageW(app_.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpMessages();
    EXPECT_TRUE(IsIconic(app_.Handle()));
    EXPECT_FALSE(IsWindowVisible(main_));

    SendMessageW(app_.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(main_));
}

TEST_F(ApplicationWindowTest, ActivatingTheEntryActivatesTheMainWindow) {
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // GetActiveWindow knows only windows of the calling thread, so the rival window is made in
    // this thread.
    SetActiveWindow(other);
    PumpMessages();
    ASSERT_EQ(GetActiveWindow(), other);

    SetActiveWindow(app_.Handle());
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), main_);
    DestroyWindow(other);
}

TEST_F(ApplicationWindowTest, ActivatingTheEntryWhileABoxIsUpActivatesTheBox) {
    HWND box = CreateWindowExW(0, L"STATIC", L"box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100,
                               main_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    // A modal box disables its owner in the same way, so activation has to go past the main window
    // to the box.
    EnableWindow(main_, FALSE);
    SetActiveWindow(box);
    PumpMessages();

    SetActiveWindow(app_.Handle());
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), box);
    EnableWindow(main_, TRUE);
    DestroyWindow(box);
}

TEST_F(ApplicationWindowTest, ClosingTheEntryClosesTheMainWindowAndKeepsTheEntry) {
    PostMessageW(app_.Handle(), WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(main_)) << "the main window got WM_CLOSE";
    EXPECT_TRUE(IsWindow(app_.Handle()));
    EXPECT_EQ(app_.MainWindow(), nullptr);
}

TEST_F(ApplicationWindowTest, TheMessageLoopEndsWhenTheMainWindowIsClosed) {
    PostMessageW(main_, WM_CLOSE, 0, 0);
    // WM_CLOSE is already queued when the loop starts; if closing did not end the loop, this call
    // would not return.
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_FALSE(IsWindow(main_));
}

} // namespace
