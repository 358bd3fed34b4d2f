#pragma once
// Starting whole programs from a test and watching their windows from outside, as a user would.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace harness {

// A path from the build (a Unix path when the tests run under Wine) as Windows sees it.
std::filesystem::path BuiltFile(const char* path);

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& stem);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// A started program; still running at the end of the test, it is terminated.
class Process {
public:
    Process() = default;
    Process(const std::filesystem::path& program, const std::filesystem::path& folder);
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;

    bool Started() const noexcept { return info_.hProcess != nullptr; }
    DWORD Id() const noexcept { return info_.dwProcessId; }
    HANDLE Handle() const noexcept { return info_.hProcess; }
    bool Running() const;
    // Waits for the end and gives the exit code; STILL_ACTIVE when it did not end in time.
    DWORD WaitForExit(std::chrono::milliseconds patience = std::chrono::seconds(60));

private:
    PROCESS_INFORMATION info_{};
};

// Calls `condition` until it holds or `patience` runs out, handling this thread's messages meanwhile.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds patience = std::chrono::seconds(60));

// A visible top-level window of process `processId` with this caption (and class, when given).
HWND FindWindowOf(DWORD processId, const std::wstring& caption, const wchar_t* className = nullptr);

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);

// A message box of another process as the user sees it: its text, whether it shows an icon, its buttons.
struct InformationBox {
    HWND window = nullptr;
    std::wstring text;
    bool hasIcon = false;
    std::vector<HWND> buttons;
};

// The message box captioned `caption` that `process` shows, once it is up; a null window when none came.
InformationBox WaitForMessageBox(const Process& process, const std::wstring& caption);
// The box captioned "Information".
InformationBox WaitForInformationBox(const Process& process);

void PressOk(const InformationBox& box);

} // namespace harness
