/*
 * Wraps a system EDIT window, which keeps the text and the read-only state itself, and supplies
 * its colours whenever it is about to paint.
 */
#include "ui/Edit.h"

namespace ui {

Edit::Edit(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    DWORD style = ChildStyle() | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    style |= description.readOnly ? ES_READONLY : 0;
    CreateStandard(L"EDIT", style, ChildExStyle() | WS_EX_CLIENTEDGE);
}

bool Edit::ReadOnly() const {
    // Read back from the window style, which EM_SETREADONLY changes, so there is no second copy to
    // keep in step.
    return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void Edit::SetReadOnly(bool readOnly) {
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

COLORREF Edit::Background() const {
    return Description().colour.value_or(Colour::System(COLOR_WINDOW)).Value();
}

HBRUSH Edit::OnControlColour(HDC dc) {
    // The brush stays owned by colour_, so whoever receives it must not delete it.
    return colour_.Apply(dc, Background(), Font().colour.Value(), IsWindowEnabled(Handle()) != FALSE);
}

std::unique_ptr<Control> MakeEdit(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<Edit>(form, parent, description);
}

} // namespace ui
