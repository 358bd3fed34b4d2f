#pragma once
// A window described as data: its own settings and a table of controls, each with its place, look and
// event bindings. Form::Build turns a description into real windows.
#include "ui/Colour.h"
#include "ui/Font.h"
#include "ui/Layout.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Control;

// An event handler; `sender` is the control that raised the event.
using Handler = std::function<void(Control& sender)>;

enum class ControlKind {
    Panel,      // a container: plain colour or a tiled bitmap, with an optional frame
    Label,      // text drawn over whatever its parent shows
    Image,      // a picture centred at its own size over whatever its parent shows
    FlatButton, // a flat push button with hover colour, optional glyph and wrapped caption
};

// The frame around a panel; every frame is one pixel wide and lies outside the panel's client area.
enum class Frame { None, RaisedBevel, LoweredBevel, SingleLine };

enum class TextAlign { Left, Centre, Right };
enum class TextLayout { Top, Centre, Bottom };

struct ControlEvents {
    Handler onClick{};
    Handler onMouseEnter{};
    Handler onMouseLeave{};
};

struct ControlDescription {
    std::wstring name{};
    ControlKind kind = ControlKind::Panel;
    // The name of an earlier control in the table; empty for the window itself.
    std::wstring parent{};
    Align align = Align::None;
    // Left, top, width, height in the parent's client area at the window's design size. An aligned
    // control uses only its height (top, bottom) or width (left, right).
    Box bounds{};
    Anchors anchors{};
    // The window text: what the control shows and what screen readers read.
    std::wstring caption{};
    // The parent's font when absent.
    std::optional<FontDescription> font{};
    // Panels and buttons: the face; absent gives clBtnFace. Labels and images show their parent.
    std::optional<Colour> colour{};
    Frame frame = Frame::None;
    // Panels: a BITMAP resource tiled over the whole client area.
    int pattern = 0;
    // Labels: where the text sits (Left and Right swap when the window reads right to left).
    TextAlign textAlign = TextAlign::Left;
    TextLayout textLayout = TextLayout::Top;
    // Buttons: the caption wraps onto further lines within the button's height.
    bool multiLine = false;
    // Buttons: the hint is shown as a tooltip.
    bool showHint = false;
    std::wstring hint{};
    // Buttons: the face while the mouse is over the button; absent keeps the face.
    std::optional<Colour> hoverColour{};
    bool handCursor = false;
    // Buttons: a BITMAP resource shown beside the caption.
    int glyph = 0;
    bool visible = true;
    ControlEvents events{};
};

struct WindowDescription {
    std::wstring caption{};
    // The client area at the restored size; controls are laid out for it.
    Extent clientSize{};
    bool sizeable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    Colour colour = Colour::System(COLOR_BTNFACE);
    FontDescription font{};
    // Text reads and aligns right to left in every control; the layout itself is not mirrored.
    bool rightToLeft = false;
    // Closing a window that is not shown modally destroys it instead of hiding it: the program's main
    // window, whose end ends the program.
    bool destroyOnClose = false;
    std::vector<ControlDescription> controls{};
    Handler onShow{};
};

} // namespace ui
