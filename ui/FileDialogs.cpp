// The system's file dialogs, apart from the other dialogs so that a program that never asks for a file
// does not link them.
#include "ui/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace ui {

// Splits at the bars, then joins the parts in pairs. "Bmp Files|*.bmp|All" gives three parts; the
// pair at 0 is written, and at 2 the test 3 < 3 ends the loop, so "All" is left out.
std::wstring SystemFilter(std::wstring_view filter) {
    std::vector<std::wstring_view> parts;
    while (!filter.empty()) {
        const std::size_t bar = filter.find(L'|');
        parts.push_back(filter.substr(0, bar));
        // The npos test is needed because npos + 1 wraps to 0, which would start again on the same
        // text without end. A bar at the very end leaves nothing over and adds no empty part.
        filter = bar == std::wstring_view::npos ? std::wstring_view{} : filter.substr(bar + 1);
    }
    std::wstring result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        result.append(parts[i]).push_back(L'\0');
        result.append(parts[i + 1]).push_back(L'\0');
    }
    if (!result.empty()) {
        result.push_back(L'\0');
    }
    return result;
}

DWORD OpenFileFlags(const OpenFileOptions& options) {
    DWORD flags = OFN_EXPLORER;
    flags |= options.hideReadOnly ? OFN_HIDEREADONLY : 0;
    flags |= options.pathMustExist ? OFN_PATHMUSTEXIST : 0;
    flags |= options.fileMustExist ? OFN_FILEMUSTEXIST : 0;
    flags |= options.resizable ? OFN_ENABLESIZING : 0;
    return flags;
}

DWORD SaveFileFlags() {
    // Besides asking before overwriting, the dialog refuses a file that is read-only.
    return OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN |
           OFN_ENABLESIZING;
}

namespace {
// Shows the file dialog `show` starting with `fileName`, which holds the chosen full path after OK.
bool RunFileDialog(HWND owner, const std::wstring& title, std::wstring_view filterText,
                   const std::wstring& initialFolder, const std::wstring& defaultExtension, DWORD flags,
                   BOOL(WINAPI* show)(LPOPENFILENAMEW), std::wstring& fileName) {
    // A local of its own, because the dialog structure only points into it and it must last until
    // the dialog returns.
    const std::wstring filter = SystemFilter(filterText);
    // Long paths are allowed for; the buffer holds the name the dialog starts with.
    std::vector<wchar_t> name(32768, L'\0');
    // Copies at most 32767 characters, so the last element stays NUL; a longer starting name is
    // cut.
    fileName.copy(name.data(), std::min(fileName.size(), name.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = flags;
    // Zero means Cancel as well as failure, for example when the dialog rejects the starting name.
    // Either way fileName keeps what the caller put there.
    if (!show(&dialog)) {
        return false;
    }
    // Assigning from the pointer stops at the first NUL, so the unused rest of the buffer is not
    // taken along.
    fileName = name.data();
    return true;
}

} // namespace

bool ShowOpenFileDialog(HWND owner, OpenFileRequest& request) {
    // The empty default extension becomes a null lpstrDefExt, so nothing is added to a typed name.
    return RunFileDialog(owner, request.title, request.filter, request.initialFolder, {},
                         OpenFileFlags(request.options), GetOpenFileNameW, request.fileName);
}

bool ShowSaveFileDialog(HWND owner, SaveFileRequest& request) {
    return RunFileDialog(owner, request.title, request.filter, request.initialFolder,
                         request.defaultExtension, SaveFileFlags(), GetSaveFileNameW, request.fileName);
}

} // namespace ui
