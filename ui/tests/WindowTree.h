#pragma once
// Geometry read back from the real windows, as any outside tool would see it: places, client sizes and
// the fonts the windows were given.
#include "ui/Layout.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace windowtree {

// Where `window` lies in its parent's client area (a top-level window: on the screen).
inline ui::Box InParent(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    if (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow()) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
    }
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

inline ui::Extent ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

inline ui::Extent WindowSize(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return {place.right - place.left, place.bottom - place.top};
}

// The character height of the font the window was given (WM_SETFONT); 0 when it has none.
inline int FontHeight(HWND window) {
    auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (!font || GetObjectW(font, sizeof logFont, &logFont) == 0) {
        return 0;
    }
    return std::abs(static_cast<int>(logFont.lfHeight));
}

// Every window inside `root`, at any depth.
inline std::vector<HWND> Descendants(HWND root) {
    std::vector<HWND> found;
    EnumChildWindows(
        root,
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace windowtree
