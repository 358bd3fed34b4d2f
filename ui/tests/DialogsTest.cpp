#include "ui/Dialogs.h"

#include "ui/tests/Keyboard.h"

#include <commdlg.h>

#include <gtest/gtest.h>

#include <functional>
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

// The system's own save dialog, answered with real keys from a thread timer while it runs: each tick
// hands `step` the window that has the keyboard, until `step` says it is done.
class SaveDialogDriver {
public:
    explicit SaveDialogDriver(std::function<bool(HWND active)> step) {
        current = std::move(step);
        ticks = 0;
        timer_ = SetTimer(nullptr, 0, 200, &SaveDialogDriver::Fire);
    }
    ~SaveDialogDriver() {
        KillTimer(nullptr, timer_);
        current = nullptr;
    }
    SaveDialogDriver(const SaveDialogDriver&) = delete;
    SaveDialogDriver& operator=(const SaveDialogDriver&) = delete;

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
        if (current && current(GetForegroundWindow())) {
            current = nullptr;
        }
        // A dialog the steps never got through is closed after a while, failing the test, not hanging it.
        if (current && ++ticks > 50) {
            current = nullptr;
            ADD_FAILURE() << "the save dialog did not go as the test expected";
            if (HWND dialog = FindWindowW(L"#32770", L"Save test")) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }
    static inline int ticks = 0;
    static inline std::function<bool(HWND)> current;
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
        folder_ = std::wstring(temp) + L"save-dialog-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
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
    SaveDialogDriver driver([](HWND active) {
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

} // namespace
