#pragma once
// The one place where design sizes become screen pixels. Window descriptions give every size, offset and
// font height in pixels of a 96 DPI screen; a window shows them at its own DPI, so that at 96 DPI
// nothing moves and at 192 DPI everything is twice as large.
#include "ui/Font.h"
#include "ui/Layout.h"

#include <windows.h>

namespace ui {

constexpr int kDesignDpi = 96;

class Scale {
public:
    constexpr Scale() = default;
    explicit constexpr Scale(int dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

    int Dpi() const noexcept { return dpi_; }
    // Rounded to the nearest pixel, halves away from zero.
    int operator()(int design) const noexcept { return MulDiv(design, dpi_, kDesignDpi); }
    Box operator()(const Box& design) const noexcept;
    Extent operator()(const Extent& design) const noexcept;
    SIZE operator()(SIZE design) const noexcept;
    FontDescription operator()(FontDescription design) const;
    // The design size that covers `pixels` here: rounded up, so scaling it back never loses a pixel.
    int ToDesign(int pixels) const noexcept;

    friend bool operator==(const Scale&, const Scale&) = default;

private:
    int dpi_ = kDesignDpi;
};

// The DPI `window` is shown at: the monitor's where the system tells it, the screen's otherwise. Null
// gives the screen's.
int DpiOf(HWND window) noexcept;

} // namespace ui
