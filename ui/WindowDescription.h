#pragma once
// A window described as data: its own settings and a table of controls, each with its place, look and
// event bindings. Form::Build turns a description into real windows. Every size, offset and font height
// is in pixels of a 96 DPI screen; the form scales them to the window's DPI (ui/Dpi.h).
#include "ui/Colour.h"
#include "ui/Font.h"
#include "ui/Layout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Control;

// An event handler; `sender` is the control that raised the event.
using Handler = std::function<void(Control& sender)>;

class Form;
struct ControlDescription;

// What a control is: how it is made and whether it takes a dialog's keys. Each kind is made by its own
// module, which a program links only when one of its windows describes a control of that kind.
struct ControlKind {
    using Maker = std::unique_ptr<Control> (*)(Form& form, Control& parent,
                                               const ControlDescription& description);
    Maker make;
    // Tab, Enter and Esc move between such controls and act on them as in the system's dialogs.
    bool takesDialogKeys;

    // A container: plain colour or a tiled bitmap, with an optional frame.
    static const ControlKind Panel;
    // Text drawn over whatever its parent shows.
    static const ControlKind Label;
    // A picture centred at its own (DPI-scaled) size over whatever its parent shows.
    static const ControlKind Image;
    // A flat push button with hover colour, optional glyph and wrapped caption.
    static const ControlKind FlatButton;
    // A single-line text field (EDIT) on its own colour.
    static const ControlKind Edit;
    // A check box (BUTTON) whose caption is its text.
    static const ControlKind CheckBox;
    // A standard push button (BUTTON) that can end a modal showing.
    static const ControlKind PushButton;
    // A list of lines (LISTBOX).
    static const ControlKind ListBox;
    // Rows with check boxes under column headers (SysListView32, report view).
    static const ControlKind ListView;
    // How much of a long task is done (msctls_progress32, smooth).
    static const ControlKind ProgressBar;

    friend constexpr bool operator==(const ControlKind&, const ControlKind&) = default;
};

// Each defined beside its control.
std::unique_ptr<Control> MakePanel(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeLabel(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakePictureView(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeFlatButton(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeEdit(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeCheckBox(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakePushButton(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeListBox(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeListView(Form& form, Control& parent, const ControlDescription& description);
std::unique_ptr<Control> MakeProgressBar(Form& form, Control& parent, const ControlDescription& description);

inline constexpr ControlKind ControlKind::Panel{&MakePanel, false};
inline constexpr ControlKind ControlKind::Label{&MakeLabel, false};
inline constexpr ControlKind ControlKind::Image{&MakePictureView, false};
inline constexpr ControlKind ControlKind::FlatButton{&MakeFlatButton, false};
inline constexpr ControlKind ControlKind::Edit{&MakeEdit, true};
inline constexpr ControlKind ControlKind::CheckBox{&MakeCheckBox, true};
inline constexpr ControlKind ControlKind::PushButton{&MakePushButton, true};
inline constexpr ControlKind ControlKind::ListBox{&MakeListBox, true};
inline constexpr ControlKind ControlKind::ListView{&MakeListView, true};
inline constexpr ControlKind ControlKind::ProgressBar{&MakeProgressBar, false};

// The frame around a panel; every frame is one design pixel wide and lies outside the panel's client area.
enum class Frame { None, RaisedBevel, LoweredBevel, SingleLine };

enum class TextAlign { Left, Centre, Right };
enum class TextLayout { Top, Centre, Bottom };

struct ControlEvents {
    Handler onClick{};
    Handler onMouseEnter{};
    Handler onMouseLeave{};
    // Raised before the control's pop-up menu opens.
    Handler onContextPopup{};
    // Raised when the keyboard focus comes to the control.
    Handler onFocus{};
};

// An item of a menu; an item with items of its own opens a sub-menu instead of acting. Menu handlers get
// the window that owns the menu as sender.
struct MenuItemDescription {
    std::wstring name{};
    std::wstring caption{};
    Handler onClick{};
    bool enabled = true;
    // Shown with a round mark when checked, as one choice of several; the handler sets the checks.
    bool radio = false;
    bool checked = false;
    std::vector<MenuItemDescription> items{};
};

// A pop-up menu that controls name in their `popupMenu`.
struct PopupMenuDescription {
    std::wstring name{};
    std::vector<MenuItemDescription> items{};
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
    // Panels and buttons: the face; absent gives clBtnFace. Edits, list boxes and list views: the
    // background; absent gives clWindow. Labels and images show their parent.
    std::optional<Colour> colour{};
    Frame frame = Frame::None;
    // Panels: a BITMAP resource tiled over the whole client area.
    int pattern = 0;
    // Labels: where the text sits (Left and Right swap when the window reads right to left).
    TextAlign textAlign = TextAlign::Left;
    TextLayout textLayout = TextLayout::Top;
    // Buttons: the caption wraps onto further lines within the button's height.
    bool multiLine = false;
    // Controls that take the mouse (buttons, check boxes, edits): the hint is shown as a tooltip.
    bool showHint = false;
    std::wstring hint{};
    // Buttons: the face while the mouse is over the button; absent keeps the face.
    std::optional<Colour> hoverColour{};
    bool handCursor = false;
    // Buttons: a BITMAP resource shown beside the caption.
    int glyph = 0;
    bool visible = true;
    // A disabled control takes no input; a disabled container takes none for all it holds.
    bool enabled = true;
    // The place in the Tab sequence among the children of the same parent (the designer's tab order);
    // absent places the control after those that have one, in table order. Edits, check boxes, push
    // buttons and list boxes stop the Tab key; containers pass it on to what they hold.
    std::optional<int> tabOrder{};
    // Labels: the size follows the caption; the bounds give only the place.
    bool autoSize = false;
    // List boxes: the height of each line; absent gives the font's.
    int itemHeight = 0;
    // Edits: the text cannot be changed by typing.
    bool readOnly = false;
    // Check boxes: the state at start.
    bool checked = false;
    // Push buttons: Enter clicks the default button, Esc the cancel button, wherever the focus is in the
    // window; a button with a modal result ends a modal showing with it after its click handler.
    bool defaultButton = false;
    bool cancelButton = false;
    int modalResult = 0;
    // List views: the column headers, left to right.
    std::vector<std::wstring> columns{};
    // The name of a pop-up menu of the window, opened by a right click or the menu key.
    std::wstring popupMenu{};
    ControlEvents events{};
};

enum class Placement {
    ScreenCentre, // centred on the work area of the screen
    OwnerCentre,  // centred on the owner window at each showing
};

// The frame and caption of a window.
enum class Border {
    Sizeable,           // a sizing frame and a full caption
    Single,             // a fixed size and a full caption
    ToolWindow,         // a fixed size and a small caption without minimize or maximize box
    SizeableToolWindow, // a sizing frame and a small caption without minimize or maximize box
};

struct WindowDescription {
    std::wstring caption{};
    // The client area that the controls are laid out for: the window's size unless outerSize is given.
    Extent clientSize{};
    // The whole window, frame and caption included, when the design gives that instead; the controls then
    // follow their anchors from clientSize to what the frame leaves.
    std::optional<Extent> outerSize{};
    Border border = Border::Sizeable;
    // The system menu with the close box; without it the caption has no buttons at all.
    bool systemMenu = true;
    // Ignored for tool windows.
    bool minimizeBox = true;
    bool maximizeBox = true;
    // Showing grows the window out from its centre.
    bool openingEffect = false;
    Placement placement = Placement::ScreenCentre;
    Colour colour = Colour::System(COLOR_BTNFACE);
    FontDescription font{};
    // Text reads and aligns right to left in every control; the layout itself is not mirrored.
    bool rightToLeft = false;
    // Closing a window that is not shown modally destroys it instead of hiding it: the program's main
    // window, whose end ends the program.
    bool destroyOnClose = false;
    // Esc closes the window as Close does (windows without dialog keys; the others have cancel buttons).
    bool closesOnEscape = false;
    std::vector<ControlDescription> controls{};
    // The menu bar; an item without items acts when clicked in the bar itself.
    std::vector<MenuItemDescription> mainMenu{};
    std::vector<PopupMenuDescription> popupMenus{};
    Handler onShow{};
    // Asked before every close (Close, the close box, Alt+F4); false keeps the window open, and so does a
    // failure in it.
    std::function<bool()> onCloseQuery{};
};

} // namespace ui
