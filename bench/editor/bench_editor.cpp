// The editor's answers during a Build, for bench/editor/run.sh:
//   bench_editor build <program folder> <project name> <action file> [cancel after ms]
// makes the maker over the program folder, creates the project with New, fills slot 1 with the action
// file, starts "bench_editor ping <editor window>" as a process of its own and clicks "Build". With a
// cancel delay, a thread presses the progress window's Cancel that long after the click. Prints
//   <build ms> <cancel to end ms, or -> <pings> <longest answer ms>
//   bench_editor ping <window>
// sends WM_NULL to the window every 50 ms until it is gone or the line "end" arrives on its input, then
// prints how many it sent and the longest wait for an answer in ms.
#include "maker/Program.h"
#include "ui/Dialogs.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// The project's name in the name prompt, the action file in the file-open dialog; any message is noted.
class AnsweringDialogs final : public ui::Dialogs {
public:
    AnsweringDialogs(std::wstring projectName, std::wstring action)
        : projectName_(std::move(projectName)), action_(std::move(action)) {}

    std::vector<std::wstring> messages;

    int ShowMessage(HWND, const std::wstring& text, const std::wstring&, UINT) override {
        messages.push_back(text);
        return IDOK;
    }
    std::optional<bool> AnswerOpenFile(HWND, ui::OpenFileRequest& request) override {
        request.fileName = action_;
        return true;
    }
    int ShowModal(ui::Form& form, int) override {
        form.Get<ui::Edit>(L"Edit1").SetText(projectName_);
        return IDYES;
    }

private:
    std::wstring projectName_;
    std::wstring action_;
};

int Ping(HWND window) {
    // The parent ends the pinging by closing our input.
    std::atomic<bool> ended = false;
    std::thread input([&] {
        char line[16];
        while (std::fgets(line, sizeof line, stdin) != nullptr) {
        }
        ended = true;
    });
    int pings = 0;
    double longest = 0;
    while (!ended && IsWindow(window)) {
        const LARGE_INTEGER sent = Now();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        const double waited = Milliseconds(sent, Now());
        longest = waited > longest ? waited : longest;
        ++pings;
        Sleep(50);
    }
    input.join();
    std::printf("%d %.1f\n", pings, longest);
    return 0;
}

// Dispatches this thread's messages until `handle` is signalled or `timeout` ms have passed.
void AnswerUntil(HANDLE handle, DWORD timeout) {
    const ULONGLONG end = GetTickCount64() + timeout;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = timeout == INFINITE ? INFINITE : now >= end ? 0 : static_cast<DWORD>(end - now);
        if (MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) {
            return;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// The ping process, its input a pipe whose end tells it to stop and its output read when it has.
class PingProcess {
public:
    explicit PingProcess(HWND window) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        HANDLE inputRead = nullptr;
        HANDLE outputWrite = nullptr;
        CreatePipe(&inputRead, &inputWrite_, &inherit, 0);
        CreatePipe(&outputRead_, &outputWrite, &inherit, 0);
        SetHandleInformation(inputWrite_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(outputRead_, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" ping " +
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process_);
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
        // A while for the process to start its pings, answering them meanwhile.
        AnswerUntil(process_.hProcess, 1000);
    }
    // Ends the pings; their figures.
    std::string End() {
        CloseHandle(inputWrite_);
        // A ping sent as the build ended waits for an answer: this thread keeps answering until it is gone.
        AnswerUntil(process_.hProcess, INFINITE);
        std::string text;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(outputRead_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            text.append(buffer, got);
        }
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        CloseHandle(outputRead_);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }

private:
    HANDLE inputWrite_ = nullptr;
    HANDLE outputRead_ = nullptr;
    PROCESS_INFORMATION process_{};
};

int Build(const std::wstring& programFolderArgument, const std::wstring& projectName,
          const std::wstring& action, int cancelAfter) {
    std::wstring programFolder = programFolderArgument;
    if (programFolder.back() != L'\\') {
        programFolder += L'\\';
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    AnsweringDialogs dialogs(projectName, action);
    ui::SetDialogsForTesting(&dialogs);
    int status = 0;
    {
        TrellisProgram program(programFolder, nullptr);
        TTrellisForm& editor = program.TrellisForm;
        editor.Show();
        SendMessageW(editor.Handle(), WM_COMMAND, MAKEWPARAM(editor.MenuItem(L"New1").Id(), 0), 0);
        editor.SlotCaptionEdit(1).SetText(L"Large");
        editor.SlotActionButton(1).Click();
        editor.SlotVisibleBox(1).SetChecked(true);

        PingProcess pings(editor.Handle());
        std::atomic<bool> ended = false;
        LARGE_INTEGER cancelled{};
        std::thread canceller;
        if (cancelAfter >= 0) {
            canceller = std::thread([&] {
                for (int waited = 0; waited < cancelAfter && !ended; waited += 10) {
                    Sleep(10);
                }
                if (!ended) {
                    cancelled = Now();
                    PostMessageW(program.ProgressForm.CancelButton().Handle(), BM_CLICK, 0, 0);
                }
            });
        }
        const LARGE_INTEGER start = Now();
        editor.Get<ui::PushButton>(L"Button10").Click();
        const LARGE_INTEGER end = Now();
        ended = true;
        if (canceller.joinable()) {
            canceller.join();
        }
        const std::string pinged = pings.End();
        const ui::ListBox& log = program.LogForm.LogListBox();
        const std::wstring last = log.Count() > 0 ? log.Item(log.Count() - 1) : L"";
        for (const std::wstring& message : dialogs.messages) {
            std::fwprintf(stderr, L"bench_editor: the maker said: %ls\n", message.c_str());
            status = 1;
        }
        if (cancelAfter < 0 && last != L" # Done.") {
            std::fwprintf(stderr, L"bench_editor: the build did not end whole: %ls\n", last.c_str());
            status = 1;
        }
        std::string cancelText = "-";
        if (cancelled.QuadPart != 0) {
            cancelText = std::to_string(static_cast<long long>(Milliseconds(cancelled, end)));
        }
        std::printf("%.0f %s %s\n", Milliseconds(start, end), cancelText.c_str(), pinged.c_str());
    }
    ui::SetDialogsForTesting(nullptr);
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"ping") == 0) {
        return Ping(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 10))));
    }
    if ((argc == 5 || argc == 6) && std::wcscmp(argv[1], L"build") == 0) {
        return Build(argv[2], argv[3], argv[4], argc == 6 ? std::wcstol(argv[5], nullptr, 10) : -1);
    }
    std::fwprintf(stderr,
                  L"usage: bench_editor build <program folder> <project> <action file> [cancel after ms]\n"
                  L"       bench_editor ping <window>\n");
    return 2;
}
