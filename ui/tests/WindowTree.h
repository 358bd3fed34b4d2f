#pragma once
// Geometry read back from the real windows, as any outside tool would see it: places, client sizes and
// the fonts the windows were given.
#include "ui/Layout.h"

#include <windows.h>

#include <cstdlib>
#include <string>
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

// The size of the window's text drawn on one line in the font it was given; empty without either.
inline ui::Extent TextExtent(HWND window) {
    const int length = GetWindowTextLengthW(window);
    auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (length == 0 || !font) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {needed.right, needed.bottom};
}

// Each shown label (a STATIC window) inside `root` whose left-aligned text runs under a shown sibling
// beside it, as "text" and the sibling's text: a colon hidden under the field it names.
inline std::vector<std::wstring> LabelTextsUnderSiblings(HWND root) {
    std::vector<std::wstring> found;
    const auto textOf = [](HWND window) {
        std::wstring text(256, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), 256)));
        return text;
    };
    const auto shown = [](HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; };
    const std::vector<HWND> all = Descendants(root);
    for (HWND label : all) {
        wchar_t name[16]{};
        GetClassNameW(label, name, 16);
        if (std::wstring(name) != L"Static" || !shown(label)) {
            continue;
        }
        const ui::Box place = InParent(label);
        const ui::Extent text = TextExtent(label);
        for (HWND other : all) {
            if (other == label || GetParent(other) != GetParent(label) || !shown(other)) {
                continue;
            }
            const ui::Box beside = InParent(other);
            const bool sameRow = beside.top < place.top + text.height && place.top < beside.Bottom();
            if (sameRow && beside.left >= place.left && beside.left < place.left + text.width) {
                found.push_back(L"\"" + textOf(label) + L"\" ends at " +
                                std::to_wstring(place.left + text.width) + L", under \"" + textOf(other) +
                                L"\" from " + std::to_wstring(beside.left));
            }
        }
    }
    return found;
}

} // namespace windowtree
