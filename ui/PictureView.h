#pragma once
// A picture centred at its own size, grown only as the screen's DPI grows the design (twice as large at
// 192 DPI), clipped when larger; around it (and when there is no picture) the parent shows through.
#include "ui/OwnerDrawnStatic.h"
#include "ui/Picture.h"

namespace ui {

class PictureView : public OwnerDrawnStatic {
public:
    PictureView(Form& form, Control& parent, const ControlDescription& description);

    void SetPicture(Picture picture);
    const Picture& CurrentPicture() const noexcept { return picture_; }

protected:
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    Picture picture_;
};

} // namespace ui
