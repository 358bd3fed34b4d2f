#pragma once
// Every modal notice or question reaches the user through Dialogs, so that a test can script the
// answers and read what was asked. Production code calls CurrentDialogs().
#include <windows.h>

#include <string>

namespace ui {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box: returns the button pressed (IDOK, IDYES, ...), as MessageBoxW does.
    virtual int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption,
                            UINT flags) = 0;
};

// The real dialogs unless a test has put others in their place.
Dialogs& CurrentDialogs();

// Puts `dialogs` in place of the real ones until called again with nullptr.
void SetDialogsForTesting(Dialogs* dialogs);

} // namespace ui
