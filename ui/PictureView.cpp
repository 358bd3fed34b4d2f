#include "ui/PictureView.h"

#include "ui/BufferedPaint.h"

#include <utility>

namespace ui {

PictureView::PictureView(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    CreateStandard(L"STATIC", ChildStyle() | SS_OWNERDRAW, ChildExStyle());
}

void PictureView::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT PictureView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    default:
        break;
    }
    return Control::OnMessage(message, wParam, lParam);
}

void PictureView::OnDrawItem(const DRAWITEMSTRUCT& item) {
    RECT client{};
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    BufferedPaint buffer(item.hDC, client);
    PaintParentBackground(buffer.Dc());
    const SIZE size = picture_.Size();
    picture_.Draw(buffer.Dc(), (client.right - size.cx) / 2, (client.bottom - size.cy) / 2);
}

} // namespace ui
