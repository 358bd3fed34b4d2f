#pragma once
// A flat push button: it changes its face while the mouse is over it, may show a glyph beside its
// caption and wraps a long caption within its height. Enter and Space click it when it has the keyboard
// focus; its window moves the focus between such buttons (Form). A BUTTON window whose text is the
// caption, drawn by us.
#include "ui/Control.h"
#include "ui/Glyph.h"
#include "ui/Picture.h"

namespace ui {

class FlatButton : public Control {
public:
    FlatButton(Form& form, Control& parent, const ControlDescription& description);

    // The button keeps its own copy of `picture`; an empty picture removes the glyph.
    void SetGlyph(const Picture& picture);
    bool HasGlyph() const noexcept { return !glyph_.Empty(); }
    // Whether the left button went down on it and has not yet come up.
    bool Pressed() const noexcept { return pressed_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnHoverChanged(bool inside) override;

private:
    void MouseMoved(POINT point);
    void ButtonDown();
    void ButtonUp(POINT point);
    bool KeyDown(WPARAM key, LPARAM lParam);
    bool Contains(POINT point) const;
    void DrawContent(HDC dc, RECT content) const;
    void DrawFocusMark(HDC dc, RECT client) const;

    Glyph glyph_;
    bool pressed_ = false;
    bool releasing_ = false;
    bool spaceDown_ = false;
    bool trackingLeave_ = false;
};

} // namespace ui
