#pragma once
// Text over whatever its parent shows (a colour or a tiled bitmap): a STATIC window whose text is the
// caption, drawn by us.
#include "ui/OwnerDrawnStatic.h"

namespace ui {

class Label : public OwnerDrawnStatic {
public:
    Label(Form& form, Control& parent, const ControlDescription& description);

protected:
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
};

} // namespace ui
