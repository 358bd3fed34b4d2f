/*
 * Paints a caption over its parent's background inside a buffer. The background has to come first,
 * as the text is drawn straight over it.
 */
#include "ui/Label.h"

#include "ui/BufferedPaint.h"
#include "ui/TextDrawing.h"

namespace ui {

Label::Label(Form& form, Control& parent, const ControlDescription& description)
    : OwnerDrawnStatic(form, parent, description) {}

void Label::OnDrawItem(const DRAWITEMSTRUCT& item) {
    RECT client{};
    GetClientRect(Handle(), &client);
    // With no area there is nothing to paint, so no buffer is set up.
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    BufferedPaint buffer(item.hDC, client);
    HDC dc = buffer.Dc();
    PaintParentBackground(dc);
    SelectedObject font(dc, FontHandle());
    // A disabled label takes the system's grey instead of its font's colour.
    SetTextColor(dc, IsWindowEnabled(Handle()) ? Font().colour.Value() : GetSysColor(COLOR_GRAYTEXT));
    TextPlacement placement{Description().textAlign, Description().textLayout, Description().multiLine,
                            RightToLeft()};
    DrawCaption(dc, client, Caption(), placement);
}

std::unique_ptr<Control> MakeLabel(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<Label>(form, parent, description);
}

} // namespace ui
