/*
 * Translates a placement into DrawTextW flags and uses the same flags to measure and to draw, so
 * that both break lines alike. DrawTextW places single-line text vertically by itself; for wrapped
 * text DrawCaption measures the height and moves the top of the rectangle instead.
 */
#include "ui/TextDrawing.h"

#include "ui/GdiHandles.h"

namespace ui {

UINT DrawTextFlags(const TextPlacement& placement) {
    UINT flags = 0;
    TextAlign align = placement.align;
    if (placement.rightToLeft) {
        flags |= DT_RTLREADING;
        if (align == TextAlign::Left) {
            align = TextAlign::Right;
        } else if (align == TextAlign::Right) {
            align = TextAlign::Left;
        }
    }
    switch (align) {
    case TextAlign::Left:
        flags |= DT_LEFT;
        break;
    case TextAlign::Centre:
        flags |= DT_CENTER;
        break;
    case TextAlign::Right:
        flags |= DT_RIGHT;
        break;
    }
    if (placement.wrap) {
        flags |= DT_WORDBREAK;
    } else {
        // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so the vertical layout
        // is turned into flags in this branch alone.
        flags |= DT_SINGLELINE;
        if (placement.layout == TextLayout::Centre) {
            flags |= DT_VCENTER;
        } else if (placement.layout == TextLayout::Bottom) {
            flags |= DT_BOTTOM;
        }
    }
    return flags;
}

SIZE MeasureCaption(HDC dc, const std::wstring& text, int width, const TextPlacement& placement) {
    RECT box{0, 0, width, 0};
    // With DT_CALCRECT nothing is drawn; DrawTextW adjusts the box to the text instead. The result
    // depends on the font selected in the device context, so select it before measuring.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DrawTextFlags(placement) | DT_CALCRECT);
    return {box.right - box.left, box.bottom - box.top};
}

void DrawCaption(HDC dc, const RECT& box, const std::wstring& text, const TextPlacement& placement) {
    if (text.empty() || box.right <= box.left || box.bottom <= box.top) {
        return;
    }
    SavedDcState saved(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    SetBkMode(dc, TRANSPARENT);
    RECT target = box;
    if (placement.wrap && placement.layout != TextLayout::Top) {
        const int height = MeasureCaption(dc, text, box.right - box.left, placement).cy;
        const int spare = (box.bottom - box.top) - height;
        if (spare > 0) {
            // In a box 100 high, text 40 high leaves 60 spare: centred text starts 30 down, bottom
            // text 60 down.
            target.top += placement.layout == TextLayout::Centre ? spare / 2 : spare;
        }
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &target, DrawTextFlags(placement));
}

} // namespace ui
