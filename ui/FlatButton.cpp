/*
 * Turns the raw mouse, keyboard and focus messages of an owner-drawn BUTTON window into hover,
 * press and click, and draws the face to match. OnMessage updates the state flags and invalidates
 * the window; the drawing happens later in OnDrawItem, which reads those flags afresh. A mouse
 * click needs the button to go down here and come up inside, with the capture held in between.
 * Keys for moving the focus or closing are handed to the form.
 */
#include "ui/FlatButton.h"

#include "ui/BufferedPaint.h"
#include "ui/Form.h"
#include "ui/TextDrawing.h"

#include <windowsx.h>

#include <algorithm>

namespace ui {

namespace {
constexpr int kGlyphSpacing = 4;
constexpr int kPadding = 3;

// The macros keep the sign: with the capture held, a mouse left of or above the button gives
// negative coordinates, which LOWORD would turn into large positive ones.
POINT PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
} // namespace

FlatButton::FlatButton(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    if (description.glyph != 0) {
        glyph_ = Glyph::From(Picture::FromBitmapResource(form.Instance(), description.glyph));
    }
    CreateStandard(L"BUTTON", ChildStyle() | WS_TABSTOP | BS_OWNERDRAW, ChildExStyle());
}

void FlatButton::SetGlyph(const Picture& picture) {
    glyph_ = Glyph::From(picture);
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool FlatButton::Contains(POINT point) const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return PtInRect(&client, point) != FALSE;
}

LRESULT FlatButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased, since OnDrawItem fills the whole client area; erasing
        // first would flicker.
        return 1;
    case WM_SIZE:
    case WM_ENABLE:
        // The content is centred in the client area and greyed when disabled, so either change
        // calls for a full redraw, not just of a newly uncovered strip.
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    case WM_SETCURSOR:
        if (Description().handCursor && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_SETFOCUS:
        InvalidateRect(Handle(), nullptr, FALSE);
        Raise(Description().events.onFocus);
        return 0;
    case WM_KILLFOCUS:
        // A Space still held when the focus leaves is forgotten, so its release cannot click
        // later.
        spaceDown_ = false;
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_UPDATEUISTATE:
        Default(message, wParam, lParam);
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(wParam, lParam)) {
            return 0;
        }
        break;
    case WM_KEYUP:
        // The release counts only if Space also went down here; one pressed in another window
        // before the focus came does nothing.
        if (wParam == VK_SPACE && spaceDown_) {
            // Clicks when it comes up, as the system's buttons do.
            spaceDown_ = false;
            Raise(Description().events.onClick);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        MouseMoved(PointOf(lParam));
        return 0;
    case WM_MOUSELEAVE:
        // A leave request is used up by one WM_MOUSELEAVE, so the next move has to ask again.
        trackingLeave_ = false;
        // During a press MouseMoved judges the hover by position instead.
        if (GetCapture() != Handle()) {
            SetHovered(false);
        }
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treated as a plain press, it
    // makes both clicks count.
    case WM_LBUTTONDBLCLK:
        ButtonDown();
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture in mid-press, as when another window takes it, cancels the press:
        // ButtonUp then finds pressed_ false and does not click.
        if (pressed_ && !releasing_) {
            pressed_ = false;
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) {
            SetHovered(false);
        }
        break;
    default:
        break;
    }
    return Control::OnMessage(message, wParam, lParam);
}

void FlatButton::MouseMoved(POINT point) {
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
        // Set only when the request succeeded, so that a failed one is tried again at the next
        // move.
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    // While the button holds the capture, moves outside it still arrive here.
    const bool inside = GetCapture() == Handle() ? Contains(point) : true;
    SetHovered(inside);
}

// Returns true when the key is dealt with and must not go on to Control::OnMessage. Enter clicks
// on the way down, while Space only arms the click that WM_KEYUP carries out.
bool FlatButton::KeyDown(WPARAM key, LPARAM lParam) {
    switch (key) {
    case VK_RETURN:
        Raise(Description().events.onClick);
        return true;
    case VK_SPACE:
        spaceDown_ = true;
        return true;
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_ESCAPE:
        // Moving between buttons and closing belong to the window.
        SendMessageW(Window().Handle(), WM_KEYDOWN, key, lParam);
        return true;
    default:
        return false;
    }
}

void FlatButton::ButtonDown() {
    // The mouse leaves the focus where it is and hides its mark until the next key.
    Window().SetFocusMarksShown(false);
    pressed_ = true;
    // With the capture the button-up arrives here even when the mouse has moved off the button.
    SetCapture(Handle());
    InvalidateRect(Handle(), nullptr, FALSE);
}

void FlatButton::ButtonUp(POINT point) {
    if (!pressed_) {
        return;
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns; otherwise
    // that message could be taken for a cancelled press.
    pressed_ = false;
    releasing_ = true;
    ReleaseCapture();
    releasing_ = false;
    InvalidateRect(Handle(), nullptr, FALSE);
    const bool inside = Contains(point);
    if (!inside) {
        SetHovered(false);
    } else {
        // Tracking may have ended while the capture was held.
        trackingLeave_ = false;
        MouseMoved(point);
        // Raised last, once the state is settled: the handler sees Pressed() false, and nothing
        // here touches the button after it.
        Raise(Description().events.onClick);
    }
}

void FlatButton::OnHoverChanged(bool inside) {
    // Without a window there is nothing to redraw, and InvalidateRect with a null handle would
    // repaint every window on the screen.
    if (Handle()) {
        InvalidateRect(Handle(), nullptr, FALSE);
    }
    Raise(inside ? Description().events.onMouseEnter : Description().events.onMouseLeave);
}

void FlatButton::OnDrawItem(const DRAWITEMSTRUCT& item) {
    RECT client{};
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    BufferedPaint buffer(item.hDC, client);
    HDC dc = buffer.Dc();
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const bool hot = enabled && Hovered();
    // Dragging off with the button held makes the face come up again, and dragging back presses
    // it, while pressed_ stays set throughout.
    const bool down = pressed_ && hot;
    Colour face = Description().colour.value_or(Colour::System(COLOR_BTNFACE));
    if (hot && Description().hoverColour) {
        face = *Description().hoverColour;
    }
    // The stock DC_BRUSH takes its colour from the device context, so no brush has to be created
    // or deleted for each painting.
    SetDCBrushColor(dc, face.Value());
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    RECT edge = client;
    if (down) {
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    } else if (hot) {
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    } else {
        FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    const Scale& scale = Window().Scaling();
    RECT content = client;
    InflateRect(&content, -scale(kPadding), -scale(kPadding));
    if (down) {
        OffsetRect(&content, scale(1), scale(1));
    }
    SelectedObject font(dc, FontHandle());
    SetTextColor(dc, enabled ? Font().colour.Value() : GetSysColor(COLOR_GRAYTEXT));
    DrawContent(dc, content);
    if (GetFocus() == Handle() && Window().ShowsFocusMarks()) {
        DrawFocusMark(dc, client);
    }
}

void FlatButton::DrawFocusMark(HDC dc, RECT client) const {
    // Two pixels in the text's colour inside the edge, so that it shows on any face.
    const Scale& scale = Window().Scaling();
    RECT mark = client;
    InflateRect(&mark, -scale(2), -scale(2));
    SetDCBrushColor(dc, Font().colour.Value());
    auto* brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    // At 96 DPI this draws two rings, 2 and 3 pixels inside the edge; at 192 DPI four, from 4 to 7
    // pixels inside.
    for (int ring = 0; ring < scale(2); ++ring) {
        FrameRect(dc, &mark, brush);
        InflateRect(&mark, -1, -1);
    }
}

void FlatButton::DrawContent(HDC dc, RECT content) const {
    const std::wstring caption = Caption();
    TextPlacement placement{TextAlign::Centre, TextLayout::Centre, Description().multiLine, RightToLeft()};
    const int width = content.right - content.left;
    const int height = content.bottom - content.top;
    if (glyph_.Empty()) {
        DrawCaption(dc, content, caption, placement);
        return;
    }
    // Glyph and caption side by side, centred together; the glyph leads in reading order. The glyph
    // grows with the screen's DPI as the caption does.
    const Scale& scale = Window().Scaling();
    const SIZE glyph = scale(glyph_.Size());
    const int spacing = scale(kGlyphSpacing);
    // For 100 pixels of content, a 16 pixel glyph and spacing 4, the caption has 80. If it
    // measures 50, the group is 70 wide and starts at 15: glyph at 15, text from 35 to 85. Right
    // to left, the text runs from 15 to 65 and the glyph starts at 69.
    const int textRoom = std::max(0, width - static_cast<int>(glyph.cx) - spacing);
    SIZE text{};
    if (!caption.empty()) {
        text = MeasureCaption(dc, caption, textRoom, placement);
        // A word that cannot be broken may measure wider than the room; the limit keeps the group
        // within the content.
        text.cx = std::min<LONG>(text.cx, textRoom);
    }
    // Without a caption the spacing is left out too, so that the glyph alone sits in the centre.
    const int group = static_cast<int>(glyph.cx + (caption.empty() ? 0 : spacing + text.cx));
    const int start = content.left + std::max(0, (width - group) / 2);
    const int glyphTop = content.top + (height - static_cast<int>(glyph.cy)) / 2;
    int glyphLeft = start;
    RECT textBox{start + glyph.cx + spacing, content.top, start + group, content.bottom};
    if (RightToLeft()) {
        glyphLeft = start + group - glyph.cx;
        textBox = {start, content.top, start + text.cx, content.bottom};
    }
    glyph_.Draw(dc, {glyphLeft, glyphTop, glyphLeft + glyph.cx, glyphTop + glyph.cy});
    DrawCaption(dc, textBox, caption, placement);
}

std::unique_ptr<Control> MakeFlatButton(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<FlatButton>(form, parent, description);
}

} // namespace ui
