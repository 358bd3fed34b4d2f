// Times how long programs take from their start to a shown and painted window:
//   startup_timer <runs> <program> <caption> [<program> <caption> ...]
// Each run starts the program in its own folder, waits until a visible, maximized top-level window of
// that process carries the caption and no part of it or its child windows waits to be painted, then
// closes it. The programs take turns, so a slow stretch of the machine hits them alike.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

// One program to time, with a result for each counted run; the uncounted first start is not stored
// here.
struct Target {
    std::wstring program;
    std::wstring caption;
    std::vector<double> milliseconds;
};

// Carries the process and caption into MatchWindow and the window back out. The caption is only
// borrowed and must outlive the enumeration.
struct Search {
    DWORD processId;
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) {
        // TRUE means carry on with the next window; FALSE, as below, ends the enumeration.
        return TRUE;
    }
    // Captions are compared by their first 255 characters at most, so a longer one never matches.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (*search.caption == text) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// Sets the caller's flag and stops at the first visible child with a pending update region. Hidden
// children are skipped, since they get no painting and would hold the result back for ever.
BOOL CALLBACK FindUnpainted(HWND child, LPARAM context) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(context) = true;
        return FALSE;
    }
    return TRUE;
}

bool Painted(HWND window) {
    // The last argument of GetUpdateRect is FALSE so that asking does not make the window erase
    // its background.
    if (!IsWindowVisible(window) || !IsZoomed(window) || GetUpdateRect(window, nullptr, FALSE)) {
        return false;
    }
    bool unpainted = false;
    EnumChildWindows(window, &FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

// For bin\menu.exe this gives bin; a bare name gives the current folder.
std::wstring FolderOf(const std::wstring& program) {
    const size_t slash = program.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : program.substr(0, slash);
}

// Why a window does not count as painted yet, for the message when it never does.
std::wstring Unpainted(DWORD processId, HWND window) {
    if (window == nullptr) {
        // Perhaps a message box holds the start up.
        std::pair<DWORD, std::wstring> box{processId, L""};
        // Looks for a visible window of the dialog class #32770 in the same process and keeps its
        // caption for the message.
        EnumWindows(
            [](HWND candidate, LPARAM context) -> BOOL {
                auto& [id, caption] = *reinterpret_cast<std::pair<DWORD, std::wstring>*>(context);
                DWORD owner = 0;
                GetWindowThreadProcessId(candidate, &owner);
                wchar_t name[64] = {};
                GetClassNameW(candidate, name, 64);
                if (owner == id && IsWindowVisible(candidate) && std::wstring(name) == L"#32770") {
                    wchar_t text[256] = {};
                    GetWindowTextW(candidate, text, 256);
                    caption = text;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        return box.second.empty() ? L"no visible window with that caption"
                                  : L"a message box \"" + box.second + L"\" is waiting for an answer";
    }
    if (!IsZoomed(window)) {
        return L"the window is not maximized";
    }
    if (GetUpdateRect(window, nullptr, FALSE)) {
        return L"the window itself waits to be painted";
    }
    std::wstring pending;
    // Unlike FindUnpainted this goes on after a hit, so that the message names the class of every
    // waiting child.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM context) -> BOOL {
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
                wchar_t name[128] = {};
                GetClassNameW(child, name, 128);
                *reinterpret_cast<std::wstring*>(context) += std::wstring(L" ") + name;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&pending));
    return L"child windows wait to be painted:" + pending;
}

// One start; a negative result when the window did not come within a minute.
double TimeOneStart(const Target& target) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    // Quoted so that a path with spaces stays one argument, and held in a string of its own
    // because CreateProcessW may write to the command line.
    std::wstring commandLine = L"\"" + target.program + L"\"";
    const std::wstring folder = FolderOf(target.program);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The clock starts before CreateProcessW, so making the process is part of the figure.
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(target.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return -1;
    }
    double elapsed = -1;
    HWND window = nullptr;
    for (;;) {
        // The time is taken before the window is looked for and examined, so the cost of a
        // successful check is not counted in the result.
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        // Gives up after 60 seconds, or at once when the program has ended by itself. Either way
        // elapsed stays -1 and the reason goes to stderr.
        if (ms > 60000 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            std::fwprintf(stderr, L"startup_timer: %ls: %ls\n", target.program.c_str(),
                          Unpainted(process.dwProcessId, window).c_str());
            break;
        }
        // Once found, the window is kept and only its painting is checked on later rounds.
        if (window == nullptr) {
            Search search{process.dwProcessId, &target.caption, nullptr};
            EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
            window = search.found;
        }
        if (window != nullptr && Painted(window)) {
            elapsed = ms;
            break;
        }
        // Leaves the processor to the program being timed; the figure is only as fine as this
        // polling step.
        Sleep(1);
    }
    if (window != nullptr) {
        // Posted rather than sent, so a program that does not answer cannot block the timer here.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    // Waits for the program to go, so that it does not run on beside the next start. After ten
    // seconds it is ended by force; a start that never showed its window gets the same wait
    // without a close message.
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

// Takes a copy, so sorting leaves the caller's order alone. For 10, 12, 20 and 40 the middle is 2
// and the result (12 + 20) / 2 = 16. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // The program's own name, the run count and whole pairs always make an even argc, at least 4.
    if (argc < 4 || argc % 2 != 0) {
        std::fwprintf(stderr, L"usage: startup_timer <runs> <program> <caption> [<program> <caption> ...]\n");
        return 2;
    }
    // At least one run, even for 0 or text that is no number, because Median and the minimum and
    // maximum below need a value.
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<Target> targets;
    for (int i = 2; i + 1 < argc; i += 2) {
        targets.push_back(Target{argv[i], argv[i + 1], {}});
    }
    // One start each that is not counted: the first start pays for loading what later ones find ready.
    for (Target& target : targets) {
        if (TimeOneStart(target) < 0) {
            std::fwprintf(stderr, L"startup_timer: no painted window \"%ls\" from %ls\n",
                          target.caption.c_str(), target.program.c_str());
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        // With programs A and B and two runs the order is A, B, A, B.
        for (Target& target : targets) {
            const double ms = TimeOneStart(target);
            if (ms < 0) {
                std::fwprintf(stderr, L"startup_timer: run %d of %ls failed\n", run + 1,
                              target.program.c_str());
                // One failed start ends everything without printing figures, so no median rests on
                // fewer runs than asked for.
                return 1;
            }
            target.milliseconds.push_back(ms);
        }
    }
    for (const Target& target : targets) {
        // These are iterators into the target's own list, hence the dereference when printing.
        const auto [low, high] = std::minmax_element(target.milliseconds.begin(), target.milliseconds.end());
        std::wprintf(L"%ls\tmedian %.1f ms\tmin %.1f ms\tmax %.1f ms\n", target.program.c_str(),
                     Median(target.milliseconds), *low, *high);
    }
    return 0;
}
