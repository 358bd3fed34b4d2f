#include "ui/OwnerDrawnStatic.h"

namespace ui {

OwnerDrawnStatic::OwnerDrawnStatic(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    // Owner-drawn, so that every way the STATIC class repaints comes back to OnDrawItem.
    CreateStandard(L"STATIC", ChildStyle() | SS_OWNERDRAW, ChildExStyle());
}

LRESULT OwnerDrawnStatic::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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

} // namespace ui
