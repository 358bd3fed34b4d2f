/*
 * Wraps a BUTTON that toggles itself, so the state lives in the window and is read and set by
 * messages; the parent hands colour requests and clicks back through the two overrides.
 */
#include "ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    CreateStandard(L"BUTTON", ChildStyle() | WS_TABSTOP | BS_AUTOCHECKBOX, ChildExStyle());
    SetChecked(description.checked);
}

bool CheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HBRUSH CheckBox::OnControlColour(HDC dc) {
    // Null leaves the system's colours. Otherwise the brush is made once and kept as a member,
    // because the system paints with it after this returns.
    if (!Description().colour) {
        return nullptr;
    }
    const COLORREF colour = Description().colour->Value();
    if (!background_) {
        background_.Reset(CreateSolidBrush(colour));
    }
    SetBkColor(dc, colour);
    SetTextColor(dc, Font().colour.Value());
    return background_.Get();
}

void CheckBox::OnCommand(WORD code) {
    if (code == BN_CLICKED) {
        Raise(Description().events.onClick);
    }
}

std::unique_ptr<Control> MakeCheckBox(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<CheckBox>(form, parent, description);
}

} // namespace ui
