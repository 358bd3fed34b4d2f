#pragma once
// The colours of a text field that takes input (edits, list boxes): its own background, and the text in
// the font's colour, grey while the field takes no input.
#include "ui/GdiHandles.h"

#include <windows.h>

namespace ui {

class FieldColour {
public:
    // Sets up `dc` and gives the brush for the background.
    HBRUSH Apply(HDC dc, COLORREF background, COLORREF text, bool enabled) {
        // Made again only when the colour changed, e.g. a system colour after a change of scheme.
        if (!brush_ || background != colour_) {
            brush_.Reset(CreateSolidBrush(background));
            colour_ = background;
        }
        SetBkColor(dc, background);
        SetTextColor(dc, enabled ? text : GetSysColor(COLOR_GRAYTEXT));
        return brush_.Get();
    }

private:
    BrushHandle brush_;
    COLORREF colour_ = 0;
};

} // namespace ui
