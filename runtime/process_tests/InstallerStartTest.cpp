// installer.exe started as a user starts it: from a disc folder, once, twice, and under another name.
#include "InstallerDisc.h"
#include "ProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using harness::InformationBox;
using harness::PressOk;
using harness::Process;
using harness::TextOf;
using harness::WaitForInformationBox;
using harness::WaitUntil;

using harness::Disc;
using harness::kMenuCaption;
using harness::WaitForMenu;

// Compared with the class of the menu's owner window, so it must stay equal to the class name the
// program gives its taskbar entry.
const wchar_t* const kApplicationWindowClass = L"DiscMenuApplicationWindow";

// The first copy: the menu shows maximized, owned by the taskbar entry that carries the title; closing
// either ends the program.
struct FirstCopyCase {
    const char* name;
    const wchar_t* fileName;
    const wchar_t* title;
    // True posts WM_CLOSE to the menu's owner window, false to the menu itself; either way the
    // process must end with exit code 0.
    bool closeFromTaskbar;
};

// GoogleTest finds this overload by argument lookup and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FirstCopyCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstCopyTest : public ::testing::TestWithParam<FirstCopyCase> {};

// Starts one copy under the case's file name and checks the pair of windows it shows: the
// maximized menu and the window that owns it.
TEST_P(FirstCopyTest, ShowsTheMenuUnderItsTitleAndEndsWhenClosed) {
    Disc disc(L"FirstCopy");
    disc.AddProgram(GetParam().fileName);
    Process process = disc.Start(GetParam().fileName);
    ASSERT_TRUE(process.Started());
    HWND menu = WaitForMenu(process);
    ASSERT_NE(menu, nullptr);

    EXPECT_TRUE(IsZoomed(menu));
    HWND entry = GetWindow(menu, GW_OWNER);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(harness::ClassOf(entry), kApplicationWindowClass);
    EXPECT_EQ(TextOf(entry), GetParam().title);
    EXPECT_TRUE(IsWindowVisible(entry));
    // Windows gives a taskbar button to a visible window without an owner, and to an owned one
    // only with WS_EX_APPWINDOW. The visibility, owner and style checks together therefore mean
    // exactly one entry, the one with the title.
    EXPECT_EQ(GetWindow(entry, GW_OWNER), nullptr) << "unowned, so it is the taskbar entry";
    EXPECT_EQ(GetWindowLongPtrW(menu, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "no taskbar entry of its own";

    // Posted rather than sent, so the test does not hang if the program is stuck. WaitForExit then
    // gives up in time with STILL_ACTIVE, which fails the comparison with 0.
    PostMessageW(GetParam().closeFromTaskbar ? entry : menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

// The title expected is the file name without its extension. A name all in capitals is softened:
// SETUP.EXE must show as "Setup", while installer.exe stays "installer".
INSTANTIATE_TEST_SUITE_P(
    Programs, FirstCopyTest,
    ::testing::Values(FirstCopyCase{"ClosedByItsCloseBox", L"installer.exe", L"installer", false},
                      FirstCopyCase{"ClosedFromTheTaskbar", L"SETUP.EXE", L"Setup", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A later copy of installer.exe: it shows the notice, brings the first copy forward and ends.
struct LaterCopyCase {
    const char* name;
    // True starts the later copy from a second disc folder, so the first copy must be recognised
    // although the full paths differ.
    bool fromAnotherFolder;
    bool firstMinimized;
};

void PrintTo(const LaterCopyCase& c, std::ostream* out) {
    *out << c.name;
}

class LaterCopyTest : public ::testing::TestWithParam<LaterCopyCase> {};

TEST_P(LaterCopyTest, TellsTheUserBringsTheFirstForwardAndEnds) {
    Disc disc(L"LaterCopy");
    disc.AddProgram(L"installer.exe");
    Disc otherDisc(L"LaterCopyOther");
    const Disc& laterDisc = GetParam().fromAnotherFolder ? otherDisc : disc;
    if (GetParam().fromAnotherFolder) {
        otherDisc.AddProgram(L"installer.exe");
    }

    // Declared after both discs and so destroyed before them: even when an assertion leaves the
    // test early, the program is ended before its folder is deleted.
    Process first = disc.Start(L"installer.exe");
    HWND menu = WaitForMenu(first);
    ASSERT_NE(menu, nullptr);
    HWND entry = GetWindow(menu, GW_OWNER);

    // Something else is in front: the first copy minimized, or another window over it.
    HWND cover = nullptr;
    if (GetParam().firstMinimized) {
        // Minimizing the menu is expected to minimize its owner and hide the menu itself, so the
        // wait needs both signs before the later copy starts.
        SendMessageW(menu, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(entry) && !IsWindowVisible(menu); }));
    } else {
        // The cover belongs to the test's own thread, which must handle its messages; WaitUntil
        // does that during the waits below.
        cover = CreateWindowExW(0, L"STATIC", L"Cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(cover);
        // The cover must really be in front first, or the foreground check at the end could pass
        // without the later copy having done anything.
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == cover; }));
    }

    Process later = laterDisc.Start(L"installer.exe");
    ASSERT_TRUE(later.Started());
    const InformationBox box = WaitForInformationBox(later);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"\"installer\" was already started...");
    EXPECT_TRUE(box.hasIcon);
    EXPECT_EQ(box.buttons.size(), 1u);
    EXPECT_NE(GetDlgItem(box.window, IDOK), nullptr);
    // Asked while the notice is still open, when the later process is certainly alive and a menu
    // of its own could be seen.
    EXPECT_EQ(harness::FindWindowOf(later.Id(), kMenuCaption), nullptr) << "the later copy shows no menu";
    EXPECT_TRUE(first.Running());

    PressOk(box);
    EXPECT_EQ(later.WaitForExit(), 0u);

    // Polled, because the change of the front window may become visible only after the later
    // process has ended.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == menu; })) << "the first copy is in front";
    EXPECT_TRUE(IsWindowVisible(menu));
    // The minimized state is kept by the owner and the maximized one by the menu, so each window
    // is asked for its own.
    EXPECT_FALSE(IsIconic(entry));
    EXPECT_TRUE(IsZoomed(menu)) << "restored as it was: maximized";
    EXPECT_TRUE(first.Running());

    if (cover != nullptr) {
        DestroyWindow(cover);
    }
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Starts, LaterCopyTest,
                         ::testing::Values(LaterCopyCase{"SameFolderBehindAnotherWindow", false, false},
                                           LaterCopyCase{"SameFolderMinimized", false, true},
                                           LaterCopyCase{"AnotherFolderMinimized", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts of the visible children of `menu` of the window class `className`, in the window's order.
std::vector<std::wstring> ShownTexts(HWND menu, const std::wstring& className) {
    // The callback has to be a lambda without captures to convert to a Windows callback, so the
    // class sought and the list to fill travel together through the LPARAM.
    std::pair<const std::wstring*, std::vector<std::wstring>> search{&className, {}};
    EnumChildWindows(
        menu,
        [](HWND child, LPARAM context) -> BOOL {
            // The binding refers to the caller's pair, so texts pushed here are in `search` when
            // the enumeration returns.
            auto& [kind, texts] = *reinterpret_cast<decltype(search)*>(context);
            if (harness::ClassOf(child) == *kind && IsWindowVisible(child)) {
                texts.push_back(TextOf(child));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// The logo is only a picture: after its error box the disc's menu is there to be used.
TEST(LogoFailureTest, IsReportedAndTheMenuComesUpWithTheDiscsSlots) {
    Disc disc(L"LogoFailure");
    disc.AddProgram(L"installer.exe");
    // The logo is named by a full path, yet the error expected below names InstDemo\Logo.bmp in
    // the disc folder: only the last part of the path counts. No InstDemo folder is made here, so
    // loading must fail.
    disc.WriteFile(L"InstAP.Lum",
                   "[Title]\r\nCaption=Utilities Disc\r\n[Options]\r\nDemoFileName=C:\\Art\\Logo.bmp\r\n"
                   "[ButtonsCaption]\r\nButton1Caption=Viewer\r\nButton2Caption=Read me\r\n"
                   "[ButtonsVisible]\r\nButton1Visible=True\r\nButton2Visible=True\r\n");
    Process process = disc.Start(L"installer.exe");
    ASSERT_TRUE(process.Started());

    // This box carries the program's title as its caption, not "Information", so the general wait
    // is used. It is closed before the test waits for the menu.
    const InformationBox box = harness::WaitForMessageBox(process, L"installer");
    ASSERT_NE(box.window, nullptr) << "no error box";
    EXPECT_EQ(box.text, L"Cannot open file " + (disc.Path() / L"InstDemo" / L"Logo.bmp").wstring() + L".");
    PressOk(box);

    HWND menu = WaitForMenu(process);
    ASSERT_NE(menu, nullptr);
    // The whole list is compared, so a button shown for one of the slots the file leaves out would
    // fail the test, as would a wrong order.
    EXPECT_EQ(ShownTexts(menu, L"Button"), (std::vector<std::wstring>{L"Viewer", L"Read me", L"Exit"}));
    // Only searched for the title, since the menu may show other labels of the same class.
    const std::vector<std::wstring> labels = ShownTexts(menu, L"Static");
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Utilities Disc"), labels.end()) << "the title";
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

// Two file names in one folder count as two programs: the second start must bring up its own menu
// instead of the notice.
TEST(AnotherFileNameTest, RunsBesideTheFirstWithItsOwnTitle) {
    Disc disc(L"AnotherName");
    disc.AddProgram(L"installer.exe");
    disc.AddProgram(L"setup.exe");

    Process installer = disc.Start(L"installer.exe");
    HWND installerMenu = WaitForMenu(installer);
    ASSERT_NE(installerMenu, nullptr);
    Process setup = disc.Start(L"setup.exe");
    HWND setupMenu = WaitForMenu(setup);
    ASSERT_NE(setupMenu, nullptr);

    // One look is enough once the second menu is up; waiting for a box that should not come would
    // cost the full minute of patience.
    EXPECT_EQ(harness::FindWindowOf(setup.Id(), L"Information", L"#32770"), nullptr);
    EXPECT_EQ(TextOf(GetWindow(setupMenu, GW_OWNER)), L"setup");
    EXPECT_TRUE(installer.Running());
    EXPECT_TRUE(setup.Running());

    PostMessageW(setupMenu, WM_CLOSE, 0, 0);
    PostMessageW(installerMenu, WM_CLOSE, 0, 0);
    EXPECT_EQ(setup.WaitForExit(), 0u);
    EXPECT_EQ(installer.WaitForExit(), 0u);
}

} // namespace
