#pragma once
// Captions as labels and buttons draw them: an ampersand underlines the next character and two show one.
#include "ui/WindowDescription.h"

#include <windows.h>

#include <string>

namespace ui {

struct TextPlacement {
    TextAlign align = TextAlign::Left;
    TextLayout layout = TextLayout::Top;
    // Long text wraps onto further lines; otherwise it stays on one line.
    bool wrap = false;
    // Reading order right to left; Left and Right alignment swap, as such a window shows them.
    bool rightToLeft = false;
};

// The DrawTextW flags for `placement`, without the vertical placement of wrapped text.
UINT DrawTextFlags(const TextPlacement& placement);

// Draws `text` inside `box` with the font and colour selected in `dc`, clipped to `box`. Wrapped text
// that is taller than the box starts at its top, so that its first lines show.
void DrawCaption(HDC dc, const RECT& box, const std::wstring& text, const TextPlacement& placement);

// The size `text` takes when drawn in a box `width` wide.
SIZE MeasureCaption(HDC dc, const std::wstring& text, int width, const TextPlacement& placement);

} // namespace ui
