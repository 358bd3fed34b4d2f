/*
 * Makes a BUTTON window and turns its click notification into the click handler and, where one
 * applies, the end of a modal showing. Click can also be called directly, so it checks for itself
 * that the button is visible and takes input.
 */
#include "ui/PushButton.h"

#include "ui/Form.h"

namespace ui {

PushButton::PushButton(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    const DWORD kind = description.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    CreateStandard(L"BUTTON", ChildStyle() | WS_TABSTOP | kind, ChildExStyle());
}

void PushButton::Click() {
    if (!TakesInput() || !IsWindowVisible(Handle())) {
        return;
    }
    Raise(Description().events.onClick);
    // Comes after the handler, so the handler still runs inside the modal showing. A zero result
    // leaves the window open.
    if (ModalResult() != 0 && Window().ShownModally()) {
        Window().EndModal(ModalResult());
    }
}

void PushButton::OnCommand(WORD code) {
    if (code == BN_CLICKED) {
        Click();
    }
}

std::unique_ptr<Control> MakePushButton(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<PushButton>(form, parent, description);
}

} // namespace ui
