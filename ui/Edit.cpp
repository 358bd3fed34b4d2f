#include "ui/Edit.h"

namespace ui {

Edit::Edit(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    DWORD style = ChildStyle() | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    style |= description.readOnly ? ES_READONLY : 0;
    CreateStandard(L"EDIT", style, ChildExStyle() | WS_EX_CLIENTEDGE);
}

bool Edit::ReadOnly() const {
    return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void Edit::SetReadOnly(bool readOnly) {
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

COLORREF Edit::Background() const {
    return Description().colour.value_or(Colour::System(COLOR_WINDOW)).Value();
}

HBRUSH Edit::OnControlColour(HDC dc) {
    const COLORREF colour = Background();
    // Made again only when the colour changed, e.g. a system colour after a change of scheme.
    if (!background_ || colour != backgroundColour_) {
        background_.Reset(CreateSolidBrush(colour));
        backgroundColour_ = colour;
    }
    SetBkColor(dc, colour);
    SetTextColor(dc, IsWindowEnabled(Handle()) ? Font().colour.Value() : GetSysColor(COLOR_GRAYTEXT));
    return background_.Get();
}

} // namespace ui
