#include "ui/ShellStarter.h"

#include "menufile/SlotStart.h"
#include "ui/Dialogs.h"

#include <shellapi.h>

namespace ui {

bool ShellStarter::OpenIfFile(const std::wstring& file, HWND owner, const std::wstring& parameters,
                              bool asAdministrator) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return Start(asAdministrator ? L"runas" : L"open", file, parameters, owner);
}

bool ShellStarter::OpenAddress(const std::wstring& address, HWND owner) {
    if (!menufile::IsOpenableWebAddress(address)) {
        return false;
    }
    return Start(L"open", address, {}, owner);
}

bool ShellStarter::Start(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters,
                         HWND owner) {
    ShellRequest request;
    request.verb = verb;
    request.file = file;
    request.parameters = parameters;
    request.show = SW_SHOW;
    request.owner = owner;
    return Submit(request);
}

bool ShellStarter::Submit(const ShellRequest& request) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The shell may show its own message when it cannot open the file, so its UI is not suppressed.
    info.fMask = SEE_MASK_DEFAULT;
    // The shell's own box comes back to the window in front when it closes.
    info.hwnd = BoxOwner(request.owner);
    info.lpVerb = request.verb.c_str();
    info.lpFile = request.file.c_str();
    info.lpParameters = request.parameters.empty() ? nullptr : request.parameters.c_str();
    info.lpDirectory = request.directory.empty() ? nullptr : request.directory.c_str();
    info.nShow = request.show;
    // Failures are left to the shell's own message, and a declined rights prompt (ERROR_CANCELLED) to
    // the user's own choice; the menu goes on either way.
    return ShellExecuteExW(&info) != FALSE;
}

} // namespace ui
