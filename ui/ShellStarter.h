#pragma once
// Opens files through the Windows shell the way the menu's buttons need it.
#include <windows.h>

#include <string>

namespace ui {

// What is asked of the shell for one start.
struct ShellRequest {
    std::wstring verb;       // "open", or "runas" for administrator rights
    std::wstring file;       // full path, or a web address
    std::wstring parameters; // empty: nothing is passed
    std::wstring directory;  // empty: the started program inherits our current folder
    int show = SW_SHOW;
    HWND owner = nullptr;
};

class ShellStarter {
public:
    virtual ~ShellStarter() = default;

    // Asks the shell to open `file` with `parameters` when a file (not a folder) exists there, with the
    // "runas" verb when `asAdministrator`; otherwise does nothing. Never waits for the started program.
    // Returns whether the shell took the request; a refusal (the user declining the rights prompt
    // included) is not reported beyond what the shell itself shows.
    bool OpenIfFile(const std::wstring& file, HWND owner, const std::wstring& parameters = {},
                    bool asAdministrator = false);

    // Asks the shell to open a web address when it is one a slot may open (menufile/SlotStart.h);
    // anything else never reaches the shell. Returns whether the shell took the request.
    bool OpenAddress(const std::wstring& address, HWND owner);

protected:
    // The one place that reaches the shell; tests capture the request instead. Whether the shell took it.
    virtual bool Submit(const ShellRequest& request);

private:
    bool Start(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters, HWND owner);
};

} // namespace ui
