/*
 * Ties a C++ object to a window and routes the window's messages to it. A derived constructor
 * calls CreateStandard or CreateOwn, which makes the window, links it through a window property
 * and adds the control to its parent, which may lend its font and lays out its children. From then
 * on messages arrive at SubclassProc or OwnWindowProc, pass through Dispatch, which stops
 * exceptions, and reach the virtual OnMessage. Notifications that Windows sends to the parent are
 * handed back to the child there. The link ends in Detach, on WM_NCDESTROY or in the destructor.
 */
#include "ui/Control.h"

#include "ui/AccessibleObject.h"
#include "ui/Form.h"
#include "ui/StandardError.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>
#include <utility>

namespace ui {

namespace {
// The property leads from a window handle back to its Control; a window without it is treated as
// foreign.
constexpr const wchar_t* kControlProperty = L"ui.Control";
constexpr UINT_PTR kSubclassId = 1;

// The control the mouse is over, for hover feedback: one at a time on the one UI thread.
Control* hoveredControl = nullptr;
} // namespace

// No window exists yet, so members that use window_ must wait for CreateStandard or CreateOwn. A
// control without a font of its own keeps a null handle here, which AddChild takes as the sign to
// pass on the parent's font.
Control::Control(Form& form, Control* parent, const ControlDescription& description)
    : form_(form), parent_(parent), description_(description), hint_(description_.hint) {
    if (description_.font) {
        font_ = *description_.font;
        fontHandle_ = form_.FontFor(font_);
    }
}

Control::~Control() {
    if (hoveredControl == this) {
        hoveredControl = nullptr;
    }
    // Derived parts are already gone, so messages sent during DestroyWindow reach this class's own
    // virtual methods. WM_NCDESTROY normally detaches the control first; the second Detach then
    // finds a null window_ and does nothing.
    if (window_) {
        DestroyWindow(window_);
        Detach();
    }
}

Control* Control::FromHandle(HWND window) noexcept {
    return window ? static_cast<Control*>(GetPropW(window, kControlProperty)) : nullptr;
}

std::wstring Control::Caption() const {
    const int length = GetWindowTextLengthW(window_);
    // One more character than the text, for the terminating null, which the resize drops again:
    // "Save" has length 4, needs a buffer of 5 and ends as 4.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void Control::SetCaption(const std::wstring& caption) {
    SetWindowTextW(window_, caption.c_str());
    InvalidateRect(window_, nullptr, FALSE);
}

bool Control::Visible() const {
    // Reads the style bit because IsWindowVisible would also report false when a parent is hidden.
    return (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    // An aligned control's visibility is an input to the parent's layout, so its siblings may have
    // to move.
    if (parent_ && description_.align != Align::None) {
        parent_->LayOutChildren();
    }
}

bool Control::Enabled() const {
    return IsWindowEnabled(window_) != FALSE;
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
    InvalidateRect(window_, nullptr, FALSE);
}

bool Control::TakesInput() const {
    // IsWindowEnabled tells only a window's own flag, so the walk goes up to the form; an enabled
    // button in a disabled panel gives false.
    for (const Control* control = this; control; control = control->parent_) {
        if (!control->Enabled()) {
            return false;
        }
    }
    return true;
}

void Control::SetHint(std::wstring hint) {
    hint_ = std::move(hint);
    if (description_.showHint) {
        form_.Hints().SetText(window_, hint_, RightToLeft());
    }
}

Box Control::Bounds() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    if (parent_) {
        // Passing two points makes Windows treat them as a rectangle, keeping left and right in
        // order if the parent is mirrored. Without a parent the result stays in screen
        // coordinates.
        MapWindowPoints(HWND_DESKTOP, parent_->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    }
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Extent Control::ClientSize() const {
    RECT rect{};
    GetClientRect(window_, &rect);
    return {rect.right, rect.bottom};
}

bool Control::RightToLeft() const noexcept {
    return form_.ReadsRightToLeft();
}

bool Control::Hovered() const noexcept {
    return hoveredControl == this;
}

Control* Control::HoveredControl() noexcept {
    return hoveredControl;
}

DWORD Control::ChildStyle() const {
    return WS_CHILD | WS_CLIPSIBLINGS | (description_.visible ? WS_VISIBLE : 0) |
           (description_.enabled ? 0 : WS_DISABLED);
}

DWORD Control::ChildExStyle() const {
    return RightToLeft() ? WS_EX_RTLREADING : 0;
}

void Control::CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle) {
    const Box box = form_.Scaling()(description_.bounds);
    HWND window = CreateWindowExW(exStyle, className, description_.caption.c_str(), style, box.left, box.top,
                                  box.width, box.height, parent_->Handle(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NextControlId())),
                                  form_.Instance(), nullptr);
    if (!window) {
        throw std::runtime_error("CreateWindowExW failed for a control");
    }
    // Attach comes before the subclass because SubclassProc dispatches only when window_ matches.
    // Messages sent during creation have gone to the standard class alone.
    Attach(window);
    SetWindowSubclass(window, &Control::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    subclassed_ = true;
    if (fontHandle_) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_), FALSE);
    }
    parent_->AddChild(*this);
    ShowDescribedHint();
}

void Control::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentOrOwner,
                        const Box& box) {
    // For a child window this parameter is its id; for other windows it would be a menu handle,
    // hence null.
    HMENU id =
        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NextControlId())) : nullptr;
    // Passing this lets OwnWindowProc attach the object at WM_NCCREATE, so window_ is set before
    // the call returns and no Attach follows here.
    HWND window = CreateWindowExW(exStyle, className, description_.caption.c_str(), style, box.left, box.top,
                                  box.width, box.height, parentOrOwner, id, form_.Instance(), this);
    if (!window) {
        throw std::runtime_error("CreateWindowExW failed for one of our windows");
    }
    if (parent_) {
        parent_->AddChild(*this);
    }
    ShowDescribedHint();
}

void Control::ShowDescribedHint() {
    if (description_.showHint) {
        SetHint(hint_);
    }
}

void Control::Attach(HWND window) {
    window_ = window;
    SetPropW(window, kControlProperty, this);
}

void Control::Detach() noexcept {
    if (window_) {
        // The subclass and the property go while the handle is still valid; clearing window_ last
        // makes a repeated call harmless.
        if (subclassed_) {
            RemoveWindowSubclass(window_, &Control::SubclassProc, kSubclassId);
            subclassed_ = false;
        }
        RemovePropW(window_, kControlProperty);
        window_ = nullptr;
    }
}

void Control::AddChild(Control& child) {
    LayoutItem item;
    item.align = child.description_.align;
    item.design = child.description_.bounds;
    item.anchors = child.description_.anchors;
    // The parent's present size and DPI are recorded together as the reference for later layouts,
    // so the parent should have its design size when children are added.
    item.designParent = ClientSize();
    item.visible = child.description_.visible;
    children_.push_back({&child, item, form_.Scaling().Dpi()});
    if (child.fontHandle_ == nullptr) {
        child.SetFontFrom(fontHandle_, font_);
    }
    LayOutChildren();
}

void Control::SetFontFrom(HFONT font, FontDescription description) {
    fontHandle_ = font;
    font_ = std::move(description);
    if (window_) {
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void Control::LayOutChildren() {
    if (window_) {
        LayOutChildren(ClientSize());
    }
}

void Control::LayOutChildren(Extent client) {
    // A minimized window has no useful client area, and laying out for it would squeeze the
    // children.
    if (children_.empty() || !window_ || IsIconic(window_)) {
        return;
    }
    const Scale& scale = form_.Scaling();
    std::vector<LayoutItem> items;
    items.reserve(children_.size());
    for (Child& child : children_) {
        child.layout.visible = child.control->Visible();
        LayoutItem item = child.layout;
        item.design = scale(item.design);
        // Brings the recorded parent size to the current DPI, so that only real resizing counts as
        // a change: a width of 300 recorded at 96 DPI becomes 450 at 144.
        item.designParent = {MulDiv(item.designParent.width, scale.Dpi(), child.designDpi),
                             MulDiv(item.designParent.height, scale.Dpi(), child.designDpi)};
        items.push_back(item);
    }
    const std::vector<Box> boxes = LayOut(client, items);
    // Gathers the moves so that siblings change place together; if no batch can be started, each
    // child is moved on its own.
    HDWP positions = BeginDeferWindowPos(static_cast<int>(children_.size()));
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Box& box = boxes[i];
        const Box now = children_[i].control->Bounds();
        if (now == box) {
            continue;
        }
        if (positions) {
            positions = DeferWindowPos(positions, children_[i].control->Handle(), nullptr, box.left, box.top,
                                       box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(children_[i].control->Handle(), nullptr, box.left, box.top, box.width, box.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (positions) {
        EndDeferWindowPos(positions);
    }
}

bool Control::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Control* child = FromHandle(item->hwndItem); child && child->parent_ == this) {
            child->OnDrawItem(*item);
            result = TRUE;
            return true;
        }
    }
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN ||
        message == WM_CTLCOLORLISTBOX) {
        // A null brush falls through, so the caller's default handling supplies the system's
        // colours.
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            if (HBRUSH brush = child->OnControlColour(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
    }
    // Menus and accelerators send a zero lParam, so they are not taken for a control's
    // notification.
    if (message == WM_COMMAND && lParam != 0) {
        // Controls nested in containers notify their parent; the form also gets the clicks that the
        // dialog keys make.
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
            child->OnCommand(HIWORD(wParam));
            return true;
        }
    }
    return false;
}

void Control::RaiseContextPopup(POINT screen) {
    // A control inside a disabled container must not open its menu even when asked directly.
    if (!TakesInput()) {
        return;
    }
    // The handler runs before the menu opens, so it can still prepare what the menu shows.
    Raise(description_.events.onContextPopup);
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: open at the control's top left corner.
        screen = {0, 0};
        ClientToScreen(window_, &screen);
    }
    form_.OpenPopupMenu(description_.popupMenu, screen);
}

// Moves the origin up one level so that the parent's picture lines up: a control at (10, 20)
// painting at (0, 0) asks its parent to paint at (-10, -20). The chain ends at an ancestor that
// overrides this, or draws nothing at a control without a parent.
void Control::PaintBackground(HDC dc, POINT origin) {
    if (parent_) {
        const Box box = Bounds();
        parent_->PaintBackground(dc, {origin.x - box.left, origin.y - box.top});
    }
}

std::optional<LRESULT> Control::PaintAsContainer(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done, since WM_PAINT covers the area; erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(Handle(), &paint);
        PaintBackground(dc, {0, 0});
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintBackground(reinterpret_cast<HDC>(wParam), {0, 0});
        return 0;
    default:
        return std::nullopt;
    }
}

// Starts at the parent even when this class overrides PaintBackground, so a control can lay its
// parent's background under its own drawing.
void Control::PaintParentBackground(HDC dc) {
    if (parent_) {
        const Box box = Bounds();
        parent_->PaintBackground(dc, {-box.left, -box.top});
    }
}

void Control::OnDrawItem(const DRAWITEMSTRUCT&) {}

void Control::OnDpiChanged() {}

HBRUSH Control::OnControlColour(HDC) {
    return nullptr;
}

void Control::OnCommand(WORD) {}

void Control::SetHovered(bool inside) {
    if (inside) {
        if (hoveredControl == this) {
            return;
        }
        // The old control is cleared before it is told, so Hovered() is already false inside its
        // OnHoverChanged.
        if (Control* previous = std::exchange(hoveredControl, nullptr)) {
            previous->OnHoverChanged(false);
        }
        hoveredControl = this;
        OnHoverChanged(true);
    } else if (hoveredControl == this) {
        hoveredControl = nullptr;
        OnHoverChanged(false);
    }
}

void Control::OnHoverChanged(bool) {}

void Control::Raise(const Handler& handler) {
    if (!handler || !form_.DeliversEvents()) {
        return;
    }
    RunHandler(form_.Handle(), [&] { handler(*this); });
}

LRESULT Control::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, result)) {
        return result;
    }
    // An unhandled WM_CONTEXTMENU travels up to the parents with the original window in wParam;
    // this test keeps a child's request from opening the container's menu.
    if (message == WM_CONTEXTMENU && !description_.popupMenu.empty() &&
        reinterpret_cast<HWND>(wParam) == window_) {
        RaiseContextPopup({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    if (message == WM_GETOBJECT) {
        if (const std::optional<LRESULT> answer =
                AnswerAccessibleObject(window_, wParam, lParam, accessibleDescription_)) {
            return *answer;
        }
    }
    return Default(message, wParam, lParam);
}

const wchar_t* Control::RegisterOwnClass(const wchar_t* name, UINT style) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = &Control::OwnWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}

// A subclassed window must continue to the standard class's procedure, or the control would lose
// its built-in behaviour.
LRESULT Control::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return subclassed_ ? DefSubclassProc(window_, message, wParam, lParam)
                       : DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT Control::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    HWND window = window_;
    LRESULT result = 0;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && description_.showHint) {
        // The tooltip learns where the mouse is only from the messages handed to it.
        form_.Hints().Relay(window, message, wParam, lParam);
    }
    try {
        result = OnMessage(message, wParam, lParam);
    } catch (...) {
        // Our own code failed while handling a message: report it and let the window carry on.
        const std::exception_ptr failure = std::current_exception();
        // Dispatch is noexcept, so a failure of the error box itself must be swallowed here or it
        // would end the program.
        try {
            ShowStandardError(form_.Handle(), failure);
        } catch (...) {
        }
    }
    // Detaching waits until OnMessage is done, because Default still needs window_ for this last
    // message.
    if (message == WM_NCDESTROY && window_ == window) {
        Detach();
    }
    return result;
}

LRESULT CALLBACK Control::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* control = nullptr;
    if (message == WM_NCCREATE) {
        control = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->Attach(window);
    } else {
        control = FromHandle(window);
    }
    // Messages that come before WM_NCCREATE or after Detach have no control and get the system's
    // handling.
    if (!control) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return control->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* control = reinterpret_cast<Control*>(data);
    if (control->window_ != window) {
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return control->Dispatch(message, wParam, lParam);
}

} // namespace ui
