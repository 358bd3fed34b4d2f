#pragma once
// A container: its own colour or a bitmap tiled over it at the bitmap's own pixel size, and an optional
// frame one design pixel wide outside its client area, so that its children's positions count from inside
// the frame.
#include "ui/Control.h"
#include "ui/GdiHandles.h"

namespace ui {

class Panel : public Control {
public:
    Panel(Form& form, Control& parent, const ControlDescription& description);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBackground(HDC dc, POINT origin) override;
    void OnDpiChanged() override;

private:
    static const wchar_t* RegisterWindowClass();
    void PaintFrame();
    int FrameThickness() const;

    BrushHandle pattern_;
    SIZE patternSize_{};
};

} // namespace ui
