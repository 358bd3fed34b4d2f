#pragma once
// Whether each text shows whole, descenders included: the height a control has for its text against the
// whole height (ascent and descent) of its font, both as this machine draws it and as Windows' own fonts
// would, so that a control that fits only this machine's fonts still fails.
#include "ui/Control.h"
#include "ui/tests/WindowTree.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textfit {

// The vertical metrics of a font as Windows takes its height from them: GDI's ascent is usWinAscent and
// its descent usWinDescent, in units of the em (the OS/2 table; "Windows Metric: ascent = usWinAscent,
// descent = usWinDescent" in the TrueType font file format). The numbers are those of arial.ttf,
// tahoma.ttf and segoeui.ttf as Windows ships them (as listed by the @capsizecss/metrics collection,
// which reads them from those files: Arial 1854/434, Tahoma 2049/423, Segoe UI 2210/514 per 2048).
struct WindowsFont {
    std::wstring_view face;
    int unitsPerEm;
    int winAscent;
    int winDescent;
};

inline constexpr WindowsFont kWindowsFonts[] = {
    {L"Arial", 2048, 1854, 434},
    {L"Tahoma", 2048, 2049, 423},
    {L"Segoe UI", 2048, 2210, 514},
};

// GDI's cell height of `font` for an em of `em` pixels: ascent and descent, each rounded to pixels.
inline int CellHeight(const WindowsFont& font, int em) {
    const auto part = [&](int units) {
        return static_cast<int>(std::lround(double(units) * em / font.unitsPerEm));
    };
    return part(font.winAscent) + part(font.winDescent);
}

// What a control may show: the program's own texts, or the user's in any script, which Windows draws in
// another of its fonts wherever the face asked for has no letters for it.
enum class Scripts { Own, Any };

// The Windows fonts a face asked for is drawn in: its own; for "MS Sans Serif" and the dialog faces, Tahoma,
// their TrueType successor; for any other face, or text of any script, whichever of them is tallest.
inline int WindowsCellHeight(std::wstring_view face, int em, Scripts scripts = Scripts::Own) {
    std::wstring_view as = scripts == Scripts::Any ? std::wstring_view{} : face;
    if (face == L"MS Sans Serif" || face == L"MS Shell Dlg" || face == L"MS Shell Dlg 2") {
        as = L"Tahoma";
    }
    int tallest = 0;
    for (const WindowsFont& font : kWindowsFonts) {
        if (font.face == as) {
            return CellHeight(font, em);
        }
        tallest = std::max(tallest, CellHeight(font, em));
    }
    return tallest;
}

// The whole height the text of `window` needs in the font it was given: the taller of this machine's cell
// and Windows' for that face at that size; 0 without text or font. A label that sizes itself to its
// caption takes this machine's font's height wherever it runs: only that cell counts for it.
inline int NeededHeight(HWND window, Scripts scripts) {
    auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (GetWindowTextLengthW(window) == 0 || !font || GetObjectW(font, sizeof logFont, &logFont) == 0) {
        return 0;
    }
    HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int em = logFont.lfHeight < 0 ? -logFont.lfHeight
                                        : static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
    const ui::Control* control = ui::Control::FromHandle(window);
    if (control && control->SizedToCaption()) {
        return static_cast<int>(metrics.tmHeight);
    }
    return std::max(static_cast<int>(metrics.tmHeight), WindowsCellHeight(logFont.lfFaceName, em, scripts));
}

// How many rows of the ink of `window`'s text, drawn on one line centred in a box of `room` rows as the
// window draws it, fall outside that box: what the glyphs of this machine's fonts really cover, which
// fallback glyphs may take past the font's own cell.
inline int InkRowsOutside(HWND window, int room) {
    auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    const int length = GetWindowTextLengthW(window);
    if (length == 0 || !font || room <= 0) {
        return 0;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    RECT client{};
    GetClientRect(window, &client);
    const int width = std::max<LONG>(client.right, 1);
    const int margin = room;
    const int height = room + 2 * margin;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT box{0, margin, width, margin + room};
    DrawTextW(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int outside = 0;
    for (int y = 0; y < height; ++y) {
        if (y >= margin && y < margin + room) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                ++outside;
                break;
            }
        }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return outside;
}

// The height a control's text has inside it: the client area, less the edge and padding buttons draw.
inline int RoomFor(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    wchar_t name[16]{};
    GetClassNameW(window, name, 16);
    const std::wstring kind = name;
    if (kind == L"Button") {
        const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_OWNERDRAW) {
            // Our own buttons keep 3 design pixels clear on each side.
            const int dpi = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
            return client.bottom - 2 * MulDiv(3, dpi, 96);
        }
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            return client.bottom - 2 * GetSystemMetrics(SM_CYEDGE);
        }
    }
    return client.bottom;
}

// Each shown text control inside `root` (labels, buttons, check boxes, edits) whose text would be cut at
// the top or bottom, as "text: needs N pixels, has M".
inline std::vector<std::wstring> CutTexts(HWND root, Scripts scripts = Scripts::Own) {
    const std::vector<HWND> windows = windowtree::Descendants(root);
    std::vector<std::wstring> cut;
    for (HWND window : windows) {
        wchar_t name[16]{};
        GetClassNameW(window, name, 16);
        const std::wstring kind = name;
        const bool text = kind == L"Static" || kind == L"Button" || kind == L"Edit";
        if (!text || (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) == 0) {
            continue;
        }
        const int needed = NeededHeight(window, scripts);
        const int room = RoomFor(window);
        const int inkOutside = InkRowsOutside(window, room);
        if (inkOutside > 0) {
            std::wstring caption(256, L'\0');
            caption.resize(static_cast<std::size_t>(GetWindowTextW(window, caption.data(), 256)));
            cut.push_back(caption + L": " + std::to_wstring(inkOutside) +
                          L" rows of its glyphs outside its " + std::to_wstring(room) + L" pixels");
        } else if (needed > room) {
            std::wstring caption(256, L'\0');
            caption.resize(static_cast<std::size_t>(GetWindowTextW(window, caption.data(), 256)));
            cut.push_back(caption + L": needs " + std::to_wstring(needed) + L" pixels, has " +
                          std::to_wstring(room));
        }
    }
    return cut;
}

} // namespace textfit
