#pragma once
// Opens files through the Windows shell the way the menu's buttons need it.
#include <windows.h>

#include <string>

namespace ui {

// What is asked of the shell for one start.
struct ShellRequest {
    std::wstring verb;       // "open"
    std::wstring file;       // full path
    std::wstring parameters; // empty: nothing is passed
    std::wstring directory;  // empty: the started program inherits our current folder
    int show = SW_SHOW;
    HWND owner = nullptr;
};

class ShellStarter {
public:
    virtual ~ShellStarter() = default;

    // Asks the shell to open `file` when a file (not a folder) exists there; otherwise does nothing.
    // Never waits for the started program; shell failures are not reported.
    void OpenIfFile(const std::wstring& file, HWND owner);

protected:
    // The one place that reaches the shell; tests capture the request instead.
    virtual void Submit(const ShellRequest& request);
};

} // namespace ui
