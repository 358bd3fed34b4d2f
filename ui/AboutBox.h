#pragma once
// An about box of our own: the program's name on a filled caption area, its version and OK. It opens
// centred on the window that is active when it is asked for, growing out from its centre.
#include <windows.h>

#include <string>

namespace ui {

class AboutBox {
public:
    std::wstring Caption;
    std::wstring ProductName;
    std::wstring Version;

    // Shows the box modally through CurrentDialogs() and returns when the user closes it.
    void Execute(HINSTANCE instance = GetModuleHandleW(nullptr)) const;
};

} // namespace ui
