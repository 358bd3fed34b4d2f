#pragma once
// Text over whatever its parent shows (a colour or a tiled bitmap): a STATIC window whose text is the
// caption, drawn by us.
#include "ui/Control.h"

namespace ui {

class Label : public Control {
public:
    Label(Form& form, Control& parent, const ControlDescription& description);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
};

} // namespace ui
