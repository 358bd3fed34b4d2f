#pragma once
// A control we draw all of ourselves over its parent's background: an owner-drawn STATIC window, never
// erased by the system, repainted whole when its size changes. Labels and picture views are of this kind.
#include "ui/Control.h"

namespace ui {

class OwnerDrawnStatic : public Control {
protected:
    OwnerDrawnStatic(Form& form, Control& parent, const ControlDescription& description);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace ui
