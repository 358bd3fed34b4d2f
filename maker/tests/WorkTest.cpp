// The editor while a Build or an image is being made: it answers the system at once, the build shows its
// progress and stops on the user's word, and closing the editor during the work asks and waits for it.
// Another thread plays the system and the user, as another program would.
#include "maker/tests/MakerFixture.h"

#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using maker_test::MakerTest;
using maker_test::WindowText;
using namespace std::chrono_literals;

constexpr int kFiles = 1000;

class WorkTest : public MakerTest {
protected:
    WorkTest() {
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
        folder.WriteFile(L"Sources\\Many\\setup.exe", "MZ setup");
        const std::string bytes(1024, 'x');
        for (int i = 0; i < kFiles; ++i) {
            folder.WriteFile(L"Sources\\Many\\file" + std::to_wstring(i) + L".txt", bytes);
        }
        NewProject(L"Demo");
        FillSlot(1, L"Many", L"", folder.PathOf(L"Sources\\Many\\setup.exe"), true);
    }

    void Build() { Editor().Get<ui::PushButton>(L"Button10").Click(); }

    TProgressForm& Progress() const { return Program().ProgressForm; }

    // Runs `act` on another thread, from once the progress window shows at least `megabytes` done, until
    // the command has ended; false when the window never showed them.
    bool WhenDone(double megabytes, const std::function<void()>& act, const std::function<void()>& command) {
        std::atomic<bool> ended = false;
        std::atomic<bool> seen = false;
        std::thread user([&] {
            HWND files = Progress().FilesLabel().Handle();
            HWND bytes = Progress().BytesLabel().Handle();
            HWND window = Progress().Handle();
            while (!ended) {
                // The bytes line begins with the megabytes done: "123.4 of 650.0 MB".
                if (IsWindowVisible(window) && !WindowText(files).empty() &&
                    std::wcstod(WindowText(bytes).c_str(), nullptr) >= megabytes) {
                    seen = true;
                    act();
                    return;
                }
                Sleep(5);
            }
        });
        command();
        ended = true;
        user.join();
        return seen;
    }
};

TEST_F(WorkTest, TheEditorAnswersAtOnceAndShowsFilesAndBytesWhileABuildCopies) {
    std::atomic<bool> ended = false;
    std::atomic<int> answeredDuring = 0;
    std::wstring filesText;
    std::wstring bytesText;
    std::thread system([&] {
        HWND editor = Editor().Handle();
        while (!ended) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(editor, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result) != 0 && !ended) {
                ++answeredDuring;
                if (IsWindowVisible(Progress().Handle()) && filesText.empty()) {
                    filesText = WindowText(Progress().FilesLabel().Handle());
                    bytesText = WindowText(Progress().BytesLabel().Handle());
                }
            }
            Sleep(10);
        }
    });
    Build();
    ended = true;
    system.join();
    EXPECT_GE(answeredDuring, 3) << "the editor answered only once the build had ended";
    EXPECT_NE(filesText.find(L" of "), std::wstring::npos) << testing::PrintToString(filesText);
    EXPECT_TRUE(filesText.ends_with(L" files")) << testing::PrintToString(filesText);
    EXPECT_TRUE(bytesText.ends_with(L" MB")) << testing::PrintToString(bytesText);
    EXPECT_EQ(LogLines().back(), L" # Done.");
    EXPECT_TRUE(Exists(L"Demo\\Inst01\\file" + std::to_wstring(kFiles - 1) + L".txt"));
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    EXPECT_TRUE(Editor().Panel1().Enabled());
}

// How the user stops the build: a real key or a real click on the progress window.
enum class StopBy { EscapeKey, CancelButton, CloseBox };

void PrintTo(StopBy value, std::ostream* out) {
    *out << (value == StopBy::EscapeKey      ? "EscapeKey"
             : value == StopBy::CancelButton ? "CancelButton"
                                             : "CloseBox");
}

// A file of 4 GiB among the small ones, sparse at the source, so that the build is still at work however
// long the user's action takes to arrive on a busy machine (a gigabyte of zeros could be copied first).
class StopBuildTest : public WorkTest, public ::testing::WithParamInterface<StopBy> {
protected:
    StopBuildTest() {
        const std::wstring path = folder.PathOf(L"Sources\\Many\\zz-large.bin");
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER size{};
        size.QuadPart = 4LL * 1024 * 1024 * 1024;
        EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
};

// Inside the large file: the small ones are about a megabyte in all.
TEST_P(StopBuildTest, StopsInsideALargeFileWithOneLineNoErrorBoxAndNoHalfFile) {
    const bool seen = WhenDone(
        8.0,
        [&] {
            switch (GetParam()) {
            case StopBy::EscapeKey:
                keyboard::Press(VK_ESCAPE);
                break;
            case StopBy::CancelButton:
                EXPECT_TRUE(pointer::ClickAt(pointer::CentreOf(Progress().CancelButton().Handle())));
                break;
            case StopBy::CloseBox:
                EXPECT_TRUE(pointer::ClickAt(pointer::CloseBoxOf(Progress().Handle())));
                break;
            }
        },
        [&] { Build(); });
    ASSERT_TRUE(seen) << "the build showed no progress";
    EXPECT_EQ(LogLines().back(), L" # Stopped: the disc is incomplete; building again completes it.");
    EXPECT_TRUE(dialogs.messages.empty()) << "the user's own cancel is no error";
    EXPECT_FALSE(Exists(L"Demo\\Inst01\\zz-large.bin")) << "the file being copied is removed";
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());

    // The next build starts afresh and ends whole.
    Build();
    EXPECT_EQ(LogLines().back(), L" # Done.");
}

INSTANTIATE_TEST_SUITE_P(Ways, StopBuildTest,
                         ::testing::Values(StopBy::EscapeKey, StopBy::CancelButton, StopBy::CloseBox),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// Closing the editor while an image is written: the user is asked; Yes stops the work and the editor
// closes once it has ended, No lets it go on.
class CloseDuringWorkTest : public MakerTest, public ::testing::WithParamInterface<int> {
protected:
    CloseDuringWorkTest() {
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
        NewProject(L"Demo");
    }
};

TEST_P(CloseDuringWorkTest, AsksAndClosesOnlyOnceTheWorkHasStopped) {
    const bool stop = GetParam() == IDYES;
    int steps = 0;
    bool editorThereAtTheEnd = false;
    Editor().ImageMaker = [&](const disc::Project&, const std::wstring& path, const disc::ImageOptions&,
                              disc::Monitor* monitor) {
        PostMessageW(Editor().Handle(), WM_CLOSE, 0, 0);
        for (; steps < 300; ++steps) {
            if (monitor->StopRequested()) {
                editorThereAtTheEnd = IsWindow(Editor().Handle()) != FALSE;
                throw disc::Stopped();
            }
            Sleep(5);
        }
        editorThereAtTheEnd = IsWindow(Editor().Handle()) != FALSE;
        return disc::ImageResult{path, 1024, true};
    };
    dialogs.messageAnswers = {GetParam()};
    dialogs.saveFileAnswers.push_back(folder.PathOf(L"Demo.iso"));
    HWND editor = Editor().Handle();
    Command(L"MakeDiscImage1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(L"Stop the work"), std::wstring::npos);
    EXPECT_TRUE(editorThereAtTheEnd) << "the editor stayed while the work ran";
    if (stop) {
        EXPECT_LT(steps, 300) << "the work was asked to stop";
        EXPECT_EQ(LogLines().back(), L" # Stopped: no disc image was written.");
        EXPECT_TRUE(pointer::PumpUntil([&] { return !IsWindow(editor); }, 3000ms)) << "closed after the work";
    } else {
        EXPECT_EQ(steps, 300);
        EXPECT_NE(LogLines().back().find(L" # Done: "), std::wstring::npos);
        pointer::PumpFor(300ms);
        EXPECT_TRUE(IsWindow(editor));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseDuringWorkTest, ::testing::Values(IDYES, IDNO),
                         [](const auto& info) { return std::string(info.param == IDYES ? "Yes" : "No"); });

} // namespace

namespace {

// The log at the end of a command: its last line in view and every line reachable whole.
TEST_F(MakerTest, AtTheEndTheLogShowsItsLastLineAndScrollsSidewaysToItsWidestLine) {
    folder.WriteFile(L"installer.exe", "MZ installer");
    folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
    folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup");
    NewProject(L"Demo");
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    // Slots the check warns about: more lines than the log shows at once.
    for (int slot = 2; slot <= 5; ++slot) {
        FillSlot(slot, L"", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    }
    // A path longer than the log is wide, as an image's often is.
    const std::wstring iso = folder.PathOf(L"Images of the discs made for the product\\Demo.iso");
    Editor().ImageMaker = [](const disc::Project&, const std::wstring& path, const disc::ImageOptions&,
                             disc::Monitor*) {
        return disc::ImageResult{path, 514'048, true};
    };
    dialogs.saveFileAnswers.push_back(iso);
    Command(L"MakeDiscImage1");

    HWND list = Program().LogForm.LogListBox().Handle();
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    ASSERT_EQ(Program().LogForm.LogListBox().Item(count - 1),
              L" # Done: " + iso + L", 502.0 KB (514048 bytes), fits a DVD (4.7 GB).");
    RECT client{};
    GetClientRect(list, &client);
    RECT last{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0)
        << "more lines than the log shows at once: " << count << " in " << client.bottom;
    EXPECT_GE(last.top, client.top);
    EXPECT_LE(last.bottom, client.bottom) << "the last line is in view";
    EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), client.right)
        << "the widest line can be scrolled to";
    EXPECT_TRUE(IsWindowVisible(Program().LogForm.Handle()));
}

} // namespace
