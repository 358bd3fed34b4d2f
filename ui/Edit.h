#pragma once
// A single-line text field on its own colour: an EDIT window whose text is the caption.
#include "ui/Control.h"
#include "ui/FieldColour.h"

namespace ui {

class Edit : public Control {
public:
    Edit(Form& form, Control& parent, const ControlDescription& description);

    std::wstring Text() const { return Caption(); }
    void SetText(const std::wstring& text) { SetCaption(text); }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // The background; clWindow unless the description gives a colour.
    COLORREF Background() const;

protected:
    HBRUSH OnControlColour(HDC dc) override;

private:
    FieldColour colour_;
};

} // namespace ui
