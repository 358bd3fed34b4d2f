#pragma once
// A standard push button: a BUTTON window whose text is the caption. It may be the window's default
// button (Enter) or cancel button (Esc), and may end a modal showing with its modal result.
#include "ui/Control.h"

namespace ui {

class PushButton : public Control {
public:
    PushButton(Form& form, Control& parent, const ControlDescription& description);

    int ModalResult() const noexcept { return Description().modalResult; }
    bool IsDefault() const noexcept { return Description().defaultButton; }
    bool IsCancel() const noexcept { return Description().cancelButton; }
    bool IsPushButton() const noexcept override { return true; }
    // What a click does: the click handler, then the end of a modal showing. Nothing while the button
    // takes no input.
    void Click() override;

protected:
    void OnCommand(WORD code) override;
};

} // namespace ui
