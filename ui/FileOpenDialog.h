#pragma once
// One file-open dialog that several commands share. Each command sets its title, filter and initial
// folder before showing it; the file name stays from the last use unless a command clears it, so the
// dialog starts with the file last chosen.
#include "ui/Dialogs.h"

#include <windows.h>

#include <string>

namespace ui {

class FileOpenDialog {
public:
    explicit FileOpenDialog(OpenFileOptions options = {}) { request_.options = options; }

    std::wstring Title;
    // In the designer's form ("Bmp Files|*.bmp"); empty lists all files.
    std::wstring Filter;
    std::wstring InitialDir;
    // The file the dialog starts with; after OK the full path of the chosen file.
    std::wstring FileName;

    const OpenFileOptions& Options() const noexcept { return request_.options; }

    // Shows the dialog through CurrentDialogs(); true on OK, with FileName the chosen file.
    bool Execute(HWND owner) {
        request_.title = Title;
        request_.filter = Filter;
        request_.initialFolder = InitialDir;
        request_.fileName = FileName;
        if (!CurrentDialogs().OpenFile(owner, request_)) {
            return false;
        }
        FileName = request_.fileName;
        return true;
    }

private:
    OpenFileRequest request_;
};

} // namespace ui
