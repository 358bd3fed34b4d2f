#pragma once
// A check box that the user toggles: a BUTTON window whose text is the caption. Its click handler runs
// after the state changed.
#include "ui/Control.h"
#include "ui/GdiHandles.h"

namespace ui {

class CheckBox : public Control {
public:
    CheckBox(Form& form, Control& parent, const ControlDescription& description);

    bool Checked() const;
    // Changing the state from the program raises no click.
    void SetChecked(bool checked);

protected:
    HBRUSH OnControlColour(HDC dc) override;
    void OnCommand(WORD code) override;

private:
    BrushHandle background_;
};

} // namespace ui
