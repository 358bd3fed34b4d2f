#include "ui/ShellStarter.h"

#include "ui/Dialogs.h"

#include <shellapi.h>

namespace ui {

void ShellStarter::OpenIfFile(const std::wstring& file, HWND owner) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return;
    }
    ShellRequest request;
    request.verb = L"open";
    request.file = file;
    request.show = SW_SHOW;
    request.owner = owner;
    Submit(request);
}

void ShellStarter::Submit(const ShellRequest& request) {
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
    // Failures are left to the shell's own message; the menu goes on either way.
    ShellExecuteExW(&info);
}

} // namespace ui
