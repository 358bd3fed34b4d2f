#include "ui/PictureView.h"

#include "ui/BufferedPaint.h"
#include "ui/Form.h"
#include "ui/GdiHandles.h"

#include <utility>

namespace ui {

PictureView::PictureView(Form& form, Control& parent, const ControlDescription& description)
    : OwnerDrawnStatic(form, parent, description) {}

void PictureView::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void PictureView::OnDrawItem(const DRAWITEMSTRUCT& item) {
    RECT client{};
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    // Centred at its own size scaled to the screen's DPI, so that it keeps its place in the design.
    const SIZE size = Window().Scaling()(picture_.Size());
    const int x = (client.right - size.cx) / 2;
    const int y = (client.bottom - size.cy) / 2;
    const RECT target{x, y, x + size.cx, y + size.cy};
    // An opaque bitmap never overlaps the background around it, so both go straight to the window: a
    // buffer the size of the whole view costs more than anything else the menu paints.
    if (picture_.Empty() || (picture_.Bitmap() && !picture_.HasAlpha())) {
        {
            SavedDcState saved(item.hDC);
            ExcludeClipRect(item.hDC, x, y, x + size.cx, y + size.cy);
            PaintParentBackground(item.hDC);
        }
        picture_.Draw(item.hDC, target);
        return;
    }
    BufferedPaint buffer(item.hDC, client);
    PaintParentBackground(buffer.Dc());
    picture_.Draw(buffer.Dc(), target);
}

std::unique_ptr<Control> MakePictureView(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<PictureView>(form, parent, description);
}

} // namespace ui
