#pragma once
// Drawing into an off-screen bitmap that is copied to the target in one go, so that a control that
// paints its parent's background first and then its own content does not flicker.
#include "ui/GdiHandles.h"

#include <windows.h>

namespace ui {

class BufferedPaint {
public:
    BufferedPaint(HDC target, const RECT& area);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;

    // Draw here, in the target's coordinates of `area`'s upper left corner = (0, 0).
    HDC Dc() const noexcept { return memory_.Get(); }

private:
    HDC target_;
    RECT area_;
    MemoryDc memory_;
    BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace ui
