/*
 * Scales composite sizes field by field through Scale's integer operator, and finds the DPI a
 * window is shown at. As every field rounds by itself, a scaled left plus width can differ by a
 * pixel from the scaled right edge.
 */
#include "ui/Dpi.h"

#include "ui/GdiHandles.h"

namespace ui {

Box Scale::operator()(const Box& design) const noexcept {
    return {(*this)(design.left), (*this)(design.top), (*this)(design.width), (*this)(design.height)};
}

Extent Scale::operator()(const Extent& design) const noexcept {
    return {(*this)(design.width), (*this)(design.height)};
}

SIZE Scale::operator()(SIZE design) const noexcept {
    return {(*this)(static_cast<int>(design.cx)), (*this)(static_cast<int>(design.cy))};
}

FontDescription Scale::operator()(FontDescription design) const {
    design.pixelHeight = (*this)(design.pixelHeight);
    return design;
}

int Scale::ToDesign(int pixels) const noexcept {
    // At 144 DPI, 100 pixels give (9600 + 143) / 144 = 67, which scales back to 101; rounding down
    // would give 66 and only 99 pixels.
    return pixels <= 0 ? 0 : (pixels * kDesignDpi + dpi_ - 1) / dpi_;
}

int DpiOf(HWND window) noexcept {
    // Only systems that know a DPI per monitor have it; looked up once.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up by name because a direct import would keep the program from starting where user32
    // lacks the function.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (window && dpiForWindow) {
        if (const UINT dpi = dpiForWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    WindowDc screen(nullptr);
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

} // namespace ui
