/*
 * Checks how a filter and a set of options turn into what the system's file dialog takes, then
 * drives real dialogs with real keys. The first two groups are tables of conversions that open no
 * window. In the others the call under test blocks in the dialog's own message loop, so a
 * SystemDialogDriver is set up before the call and its timer does the typing from inside that
 * loop. What can be seen only while the dialog is up is recorded by the step and checked once the
 * call has returned.
 */
#include "ui/Dialogs.h"

#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/TestWindow.h"

#include <commdlg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct FilterCase {
    const char* name;
    std::wstring filter;
    std::wstring system;
};

void PrintTo(const FilterCase& value, std::ostream* out) {
    *out << value.name;
}

class SystemFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SystemFilterTest, EndsEachPartWithANulAndTheListWithASecond) {
    EXPECT_EQ(ui::SystemFilter(GetParam().filter), GetParam().system);
}

using namespace std::string_literals;

// The `s` suffix keeps the embedded NULs; without it the expected string would end at the first
// one. `Bmp Files|*.bmp` becomes two parts, each closed by a NUL, plus one more NUL for the list.
// A trailing description with no pattern is dropped, so `Bmp Files|*.bmp|Odd` gives the same as
// the pair alone, and a lone description gives an empty string without closing NULs.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemFilterTest,
    ::testing::Values(FilterCase{"Empty", L"", L""},
                      FilterCase{"OnePair", L"Bmp Files|*.bmp", L"Bmp Files\0*.bmp\0\0"s},
                      FilterCase{"TwoPairs", L"Bmp Files|*.bmp|All|*.*", L"Bmp Files\0*.bmp\0All\0*.*\0\0"s},
                      FilterCase{"SeveralPatterns", L"Pictures|*.bmp;*.ico", L"Pictures\0*.bmp;*.ico\0\0"s},
                      FilterCase{"DescriptionWithoutPattern", L"Bmp Files|*.bmp|Odd",
                                 L"Bmp Files\0*.bmp\0\0"s},
                      FilterCase{"OnlyADescription", L"Nothing", L""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlagsCase {
    const char* name;
    ui::OpenFileOptions options;
    DWORD flags;
};

void PrintTo(const FlagsCase& value, std::ostream* out) {
    *out << value.name;
}

class OpenFileFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(OpenFileFlagsTest, GiveOneFlagPerOptionInTheExplorerStyle) {
    EXPECT_EQ(ui::OpenFileFlags(GetParam().options), GetParam().flags);
}

// Empty braces keep the defaults of OpenFileOptions, which turn on all four flags besides
// OFN_EXPLORER. The other rows set the members by position, so reordering those members changes
// what a row means.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFileFlagsTest,
    ::testing::Values(
        FlagsCase{"Shared",
                  {},
                  OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING},
        FlagsCase{"None", {false, false, false, false}, OFN_EXPLORER},
        FlagsCase{"OnlyFileMustExist", {false, false, true, false}, OFN_EXPLORER | OFN_FILEMUSTEXIST},
        FlagsCase{"OnlyResizable", {false, false, false, true}, OFN_EXPLORER | OFN_ENABLESIZING}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// One of the system's own dialogs, answered with real keys from a thread timer while it runs: each tick
// hands `step` the window that has the keyboard, until `step` says it is done. One that never gets there
// is cancelled after ten seconds: the dialog of caption `caption`.
class SystemDialogDriver {
public:
    explicit SystemDialogDriver(std::function<bool(HWND active)> step, std::wstring caption = L"Save test") {
        current = std::move(step);
        caption_ = std::move(caption);
        ticks = 0;
        // Without a window this is a thread timer: its callback runs when this thread dispatches
        // messages, also inside a modal dialog's loop. The step and the counter must be in place
        // before it starts.
        timer_ = SetTimer(nullptr, 0, 200, &SystemDialogDriver::Fire);
    }
    ~SystemDialogDriver() {
        KillTimer(nullptr, timer_);
        current = nullptr;
    }
    SystemDialogDriver(const SystemDialogDriver&) = delete;
    SystemDialogDriver& operator=(const SystemDialogDriver&) = delete;

private:
    // A timer callback gets no pointer to an object, so the state it uses is static and one driver
    // at most may exist at a time.
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
        if (current && current(GetForegroundWindow())) {
            current = nullptr;
        }
        // A dialog the steps never got through is closed after a while, failing the test, not hanging it.
        if (current && ++ticks > 50) {
            // At 200 ms a tick, the 51st unfinished one gets here, after about 10.2 seconds.
            // Clearing the step keeps later ticks from reporting the failure again.
            current = nullptr;
            ADD_FAILURE() << "the dialog did not go as the test expected";
            if (HWND dialog = FindWindowW(L"#32770", caption_.c_str())) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }
    static inline int ticks = 0;
    static inline std::function<bool(HWND)> current;
    static inline std::wstring caption_;
    UINT_PTR timer_;
};

std::wstring CaptionOf(HWND window) {
    wchar_t text[256]{};
    GetWindowTextW(window, text, 256);
    return text;
}

class SaveFileDialogTest : public ::testing::Test {
protected:
    SaveFileDialogTest() {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so none is added. The process id keeps
        // simultaneous runs out of each other's folder.
        folder_ = std::wstring(temp) + L"save-dialog-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    // RemoveDirectoryW removes an empty folder only, so a test that leaves a file behind leaves
    // the folder too.
    ~SaveFileDialogTest() override { RemoveDirectoryW(folder_.c_str()); }

    ui::SaveFileRequest Request() const {
        return {.title = L"Save test",
                .filter = L"Disc images (*.iso)|*.iso",
                .initialFolder = folder_,
                .defaultExtension = L"iso"};
    }

    std::wstring folder_;
};

TEST_F(SaveFileDialogTest, ANameTypedWithoutExtensionGetsTheDefaultOne) {
    ui::SaveFileRequest request = Request();
    SystemDialogDriver driver([](HWND active) {
        // Until the dialog is in front the caption does not match, and the step waits for another
        // tick.
        if (CaptionOf(active) != L"Save test") {
            return false;
        }
        keyboard::Type(L"disc");
        keyboard::Press(VK_RETURN);
        return true;
    });
    ASSERT_TRUE(ui::CurrentDialogs().SaveFile(nullptr, request));
    EXPECT_EQ(request.fileName, folder_ + L"\\disc.iso");
}

// A box asked for by a window behind another one of ours belongs to the one in front: closed with a real
// key, it leaves that window in front, and the asker was out of reach while it was up.
TEST(MessageBoxTest, ClosesBackToTheWindowInFrontAndHoldsTheAsker) {
    const std::unique_ptr<ui::Form> asker = testwindow::Build({300, 200}, {});
    const std::unique_ptr<ui::Form> front = testwindow::Build({200, 100}, {});
    asker->Show(SW_SHOW);
    front->Show(SW_SHOW);
    SetForegroundWindow(front->Handle());
    SetActiveWindow(front->Handle());
    pointer::PumpUntil([&] { return GetActiveWindow() == front->Handle(); });
    EXPECT_EQ(ui::BoxOwner(asker->Handle()), front->Handle());
    EXPECT_EQ(ui::BoxOwner(nullptr), nullptr) << "a box of no window stays one";

    // The box's owner and the asker's state have to be read while the box is up. Both variables
    // come before the driver because its step refers to them.
    bool askerEnabledDuringBox = true;
    HWND boxOwner = nullptr;
    SystemDialogDriver driver(
        [&](HWND active) {
            if (CaptionOf(active) != L"Box test") {
                return false;
            }
            askerEnabledDuringBox = IsWindowEnabled(asker->Handle()) != FALSE;
            boxOwner = GetWindow(active, GW_OWNER);
            keyboard::Press(VK_RETURN);
            return true;
        },
        L"Box test");
    EXPECT_EQ(ui::CurrentDialogs().ShowMessage(asker->Handle(), L"Something to say", L"Box test", MB_OK),
              IDOK);
    pointer::PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(boxOwner, front->Handle());
    // The box is owned by `front`, so a disabled asker does not follow from ownership and is
    // checked by itself, as is its being enabled again.
    EXPECT_FALSE(askerEnabledDuringBox);
    EXPECT_TRUE(IsWindowEnabled(asker->Handle()));
    EXPECT_EQ(GetActiveWindow(), front->Handle());
}

} // namespace
