/*
 * Starts programs, watches their windows from outside and ends them, so that a test can drive them
 * as a user would. The waits all go through WaitUntil: WaitForExit polls Running with it, and
 * WaitForMessageBox polls FindWindowOf before collecting the box's children. The enumeration
 * callbacks get a pointer to the caller's local state through their LPARAM and fill it before the
 * enumeration returns. A Process owns two handles; a null hProcess marks one that did not start or
 * was moved from.
 */
#include "ProcessHarness.h"

#include <atomic>

namespace harness {

namespace fs = std::filesystem;

fs::path BuiltFile(const char* path) {
    std::wstring text(path, path + std::char_traits<char>::length(path));
    // Only a path with a leading slash is changed: "/build/installer.exe" becomes
    // "Z:\build\installer.exe", and a Windows path passes through as it is.
    if (!text.empty() && text[0] == L'/') {
        // Wine shows the Unix root as drive Z:.
        for (wchar_t& c : text) {
            if (c == L'/') {
                c = L'\\';
            }
        }
        text = L"Z:" + text;
    }
    return fs::path(text);
}

TemporaryFolder::TemporaryFolder(const std::wstring& stem) {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart and the counter keeps folders
    // within one apart, as in "FirstCopy-4120-1". A leftover from an earlier process with the same
    // id is cleared first.
    path_ = fs::temp_directory_path() /
            (stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // A program that was just terminated may hold its file a moment longer.
    for (int attempt = 0; attempt < 50 && fs::exists(path_, ignored); ++attempt) {
        fs::remove_all(path_, ignored);
        if (fs::exists(path_, ignored)) {
            Sleep(100);
        }
    }
}

Process::Process(const fs::path& program, const fs::path& folder) {
    // Quoted because the path may contain spaces, and kept in a string of its own because
    // CreateProcessW may write into the command line buffer.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info_)) {
        info_ = PROCESS_INFORMATION{};
    }
}

Process::Process(Process&& other) noexcept : info_(other.info_) {
    // Emptied so that the source's destructor neither terminates the program nor closes the
    // handles a second time.
    other.info_ = PROCESS_INFORMATION{};
}

Process::~Process() {
    if (info_.hProcess == nullptr) {
        return;
    }
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        // Termination finishes in the background; waiting for it lets go of the program file
        // before a TemporaryFolder declared earlier deletes it.
        WaitForSingleObject(info_.hProcess, 10000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Process::Running() const {
    // A wait of zero milliseconds only asks for the state; WAIT_TIMEOUT means the process has not
    // ended.
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Process::WaitForExit(std::chrono::milliseconds patience) {
    if (!WaitUntil([this] { return !Running(); }, patience)) {
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// The condition is tried at least once, even with no patience, and every 20 ms or so after that.
// Messages are handled before each try, so windows made by the test keep responding.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Sleep(20);
    }
}

namespace {
struct Search {
    DWORD processId;
    // A reference, so a Search may not outlive the caption given to FindWindowOf.
    const std::wstring& caption;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window) && TextOf(window) == search.caption &&
        (search.className == nullptr || ClassOf(window) == search.className)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND FindWindowOf(DWORD processId, const std::wstring& caption, const wchar_t* className) {
    Search search{processId, caption, className, nullptr};
    EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Cut to the length really copied, which drops the terminating null and allows for a text that
    // changed between the two calls.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

namespace {
BOOL CALLBACK CollectBoxChild(HWND child, LPARAM context) {
    auto& box = *reinterpret_cast<InformationBox*>(context);
    const std::wstring kind = ClassOf(child);
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        box.buttons.push_back(child);
    } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        // The style's type bits tell the icon's static control from the message text; empty
        // statics are passed over.
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            box.hasIcon = true;
        } else if (!TextOf(child).empty()) {
            box.text = TextOf(child);
        }
    }
    return TRUE;
}

} // namespace

InformationBox WaitForMessageBox(const Process& process, const std::wstring& caption) {
    InformationBox box;
    // #32770 is the system's dialog class, which message boxes use; it keeps other windows with
    // the same caption out.
    WaitUntil([&] { return (box.window = FindWindowOf(process.Id(), caption, L"#32770")) != nullptr; });
    if (box.window != nullptr) {
        EnumChildWindows(box.window, &CollectBoxChild, reinterpret_cast<LPARAM>(&box));
    }
    return box;
}

InformationBox WaitForInformationBox(const Process& process) {
    return WaitForMessageBox(process, L"Information");
}

void PressOk(const InformationBox& box) {
    // The same notification a click on OK sends to the box, so neither focus nor the mouse is
    // needed.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDOK)));
}

} // namespace harness
