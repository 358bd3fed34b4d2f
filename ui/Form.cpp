#include "ui/Form.h"

#include "ui/Dialogs.h"
#include "ui/FlatButton.h"
#include "ui/Label.h"
#include "ui/StandardError.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <climits>

namespace ui {

namespace {
// Orders a window's few controls, keeping those that compare equal in the order given. The library's
// sorts bring a merge sort and an introsort into every program for lists this short.
template <typename Item, typename Before> void SortStably(std::vector<Item>& items, Before before) {
    for (std::size_t next = 1; next < items.size(); ++next) {
        for (std::size_t at = next; at > 0 && before(items[at], items[at - 1]); --at) {
            std::swap(items[at], items[at - 1]);
        }
    }
}

Control* AsPushButton(Control* control) {
    return control && control->IsPushButton() ? control : nullptr;
}

// The size of `text` on one line in `font`, for labels that size themselves to their caption.
SIZE MeasureSingleLine(HFONT font, const std::wstring& text) {
    WindowDc screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    return MeasureCaption(screen.Get(), text, SHRT_MAX, TextPlacement{});
}
} // namespace

Form::Form(HWND owner, HINSTANCE instance)
    : Control(*this, nullptr, ControlDescription{}), owner_(owner), instance_(instance) {}

Form::~Form() {
    Destroy();
}

const wchar_t* Form::RegisterWindowClass() {
    static const wchar_t* const name = RegisterOwnClass(L"UiForm", CS_DBLCLKS);
    return name;
}

void Form::Build(const WindowDescription& description) {
    if (Handle()) {
        throw std::logic_error("a form is built once");
    }
    rightToLeft_ = description.rightToLeft;
    destroyOnClose_ = description.destroyOnClose;
    closesOnEscape_ = description.closesOnEscape;
    onShow_ = description.onShow;
    onCloseQuery_ = description.onCloseQuery;
    description_.caption = description.caption;
    description_.colour = description.colour;
    placement_ = description.placement;

    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    DWORD exStyle = description.rightToLeft ? WS_EX_RTLREADING : 0;
    const bool toolWindow =
        description.border == Border::ToolWindow || description.border == Border::SizeableToolWindow;
    const bool sizeable =
        description.border == Border::Sizeable || description.border == Border::SizeableToolWindow;
    style |= description.systemMenu ? WS_SYSMENU : 0;
    style |= sizeable ? WS_THICKFRAME : 0;
    if (toolWindow) {
        exStyle |= WS_EX_TOOLWINDOW;
    } else if (description.systemMenu) {
        style |= description.minimizeBox ? WS_MINIMIZEBOX : 0;
        style |= description.maximizeBox ? WS_MAXIMIZEBOX : 0;
    }
    openingEffect_ = description.openingEffect;
    // Tab moves into containers and on through what they hold.
    exStyle |= WS_EX_CONTROLPARENT;

    // The DPI of the screen it will show on; the window's own once it exists.
    scale_ = Scale(DpiOf(owner_));
    fonts_.clear();
    Extent client = scale_(description.clientSize);
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectEx(&frame, style, description.mainMenu.empty() ? FALSE : TRUE, exStyle);
    Box box{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    box.left = work.left + ((work.right - work.left) - box.width) / 2;
    box.top = work.top + ((work.bottom - work.top) - box.height) / 2;
    CreateOwn(RegisterWindowClass(), style, exStyle, owner_, box);
    if (const int dpi = DpiOf(Handle()); dpi != scale_.Dpi()) {
        scale_ = Scale(dpi);
        fonts_.clear();
        client = scale_(description.clientSize);
    }
    if (description.systemMenu && !toolWindow) {
        // The system menu offers only what the caption buttons do.
        HMENU system = GetSystemMenu(Handle(), FALSE);
        if (!description.maximizeBox) {
            DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
        }
        if (!description.minimizeBox) {
            DeleteMenu(system, SC_MINIMIZE, MF_BYCOMMAND);
        }
        if (!description.maximizeBox && !description.minimizeBox) {
            DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND);
        }
    }
    menus_.BuildBar(Handle(), description.mainMenu);
    for (const PopupMenuDescription& popup : description.popupMenus) {
        menus_.AddPopup(popup);
    }

    // The frame the system draws may differ from what it reported: make the client area exact.
    if (const Extent now = ClientSize(); now != client) {
        box.width += client.width - now.width;
        box.height += client.height - now.height;
        SetWindowPos(Handle(), nullptr, box.left, box.top, box.width, box.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetFontFrom(FontFor(description.font), description.font);

    for (const ControlDescription& control : description.controls) {
        CreateControl(control);
    }
    ApplyTabOrder(*this);
    if (description.outerSize) {
        // Centred again for the size it now has; the anchors move the controls.
        const Extent outer = scale_(*description.outerSize);
        box.left += (box.width - outer.width) / 2;
        box.top += (box.height - outer.height) / 2;
        SetWindowPos(Handle(), nullptr, box.left, box.top, outer.width, outer.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form::ApplyTabOrder(Control& parent) {
    std::vector<Control*> order;
    for (const Child& child : parent.children_) {
        order.push_back(child.control);
    }
    SortStably(order, [](const Control* a, const Control* b) {
        return a->description_.tabOrder.value_or(INT_MAX) < b->description_.tabOrder.value_or(INT_MAX);
    });
    // Tab follows the z-order of siblings.
    HWND previous = HWND_TOP;
    for (Control* control : order) {
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
        ApplyTabOrder(*control);
    }
}

void Form::CreateControl(const ControlDescription& description) {
    if (description.name.empty() || Find(description.name)) {
        throw std::logic_error("every control needs a name of its own");
    }
    Control* parent = this;
    if (!description.parent.empty()) {
        parent = Find(description.parent);
        if (!parent) {
            throw std::logic_error("a control's parent must come before it");
        }
    }
    std::unique_ptr<Control> control;
    if (description.kind == ControlKind::Label && description.autoSize) {
        ControlDescription sized = description;
        HFONT font = description.font ? FontFor(*description.font) : parent->FontHandle();
        const SIZE text = MeasureSingleLine(font, description.caption);
        sized.bounds.width = scale_.ToDesign(text.cx);
        sized.bounds.height = scale_.ToDesign(text.cy);
        control = std::make_unique<Label>(*this, *parent, sized);
        controls_.push_back(std::move(control));
        return;
    }
    if (!description.popupMenu.empty() && !menus_.Popup(description.popupMenu)) {
        throw std::logic_error("a control names a pop-up menu the window does not have");
    }
    control = description.kind.make(*this, *parent, description);
    hasFlatButtons_ = hasFlatButtons_ || description.kind == ControlKind::FlatButton;
    navigatesWithKeys_ = navigatesWithKeys_ || description.kind.takesDialogKeys;
    controls_.push_back(std::move(control));
}

Control* Form::Find(std::wstring_view name) const noexcept {
    for (const auto& control : controls_) {
        if (control->Name() == name) {
            return control.get();
        }
    }
    return nullptr;
}

HFONT Form::FontFor(const FontDescription& description) {
    for (const auto& [known, handle] : fonts_) {
        if (known == description) {
            return handle.Get();
        }
    }
    fonts_.emplace_back(description, CreateFontFor(scale_(description)));
    return fonts_.back().second.Get();
}

ui::MenuItem& Form::MenuItem(std::wstring_view name) const {
    ui::MenuItem* item = menus_.Find(name);
    if (!item) {
        throw std::logic_error("no menu item of that name");
    }
    return *item;
}

void Form::OpenPopupMenu(std::wstring_view name, POINT screen) {
    HMENU menu = menus_.Popup(name);
    if (!menu || !DeliversEvents()) {
        return;
    }
    const UINT chosen = CurrentDialogs().TrackPopup(Handle(), menu, screen);
    if (chosen != 0) {
        RunMenuCommand(chosen);
    }
}

bool Form::RunMenuCommand(UINT id) {
    ui::MenuItem* item = menus_.FindById(id);
    if (!item) {
        return false;
    }
    // A greyed item can still arrive through an accelerator or a stale pop-up: it must not act.
    if (item->Enabled() && item->OnClick()) {
        // A copy: the handler may replace the very item it belongs to (a list of recent files).
        const Handler handler = item->OnClick();
        Raise(handler);
    }
    return true;
}

void Form::PlaceForShowing() {
    if (placement_ != Placement::OwnerCentre || !owner_ || !IsWindowVisible(owner_) || IsIconic(owner_)) {
        return;
    }
    RECT owner{};
    RECT self{};
    GetWindowRect(owner_, &owner);
    GetWindowRect(Handle(), &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    int left = owner.left + ((owner.right - owner.left) - width) / 2;
    int top = owner.top + ((owner.bottom - owner.top) - height) / 2;
    // Kept on the work area, caption first, when the owner lies near an edge.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    left = std::max(static_cast<int>(work.left), std::min(left, static_cast<int>(work.right) - width));
    top = std::max(static_cast<int>(work.top), std::min(top, static_cast<int>(work.bottom) - height));
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moving the controls of a window on the screen repaints each of them as it goes. Laid out while still
// hidden for the size maximizing gives, they stay where they are when it maximizes.
void Form::LayOutForMaximizing() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (IsZoomed(Handle()) ||
        !GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    // The system maximizes a window to the work area with the side borders pushed past its edges.
    RECT borders{};
    AdjustWindowRectEx(&borders, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
    RECT window{};
    GetWindowRect(Handle(), &window);
    const Extent client = ClientSize();
    const int frameWidth = (window.right - window.left) - client.width;
    const int frameHeight = (window.bottom - window.top) - client.height;
    const RECT& work = monitor.rcWork;
    LayOutChildren({(work.right - work.left) + 2 * borders.right - frameWidth,
                    (work.bottom - work.top) + 2 * borders.bottom - frameHeight});
}

void Form::ChangeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0 || dpi == scale_.Dpi()) {
        return;
    }
    scale_ = Scale(dpi);
    // The old fonts stay alive until no control uses them.
    const std::vector<std::pair<FontDescription, ui::FontHandle>> previous = std::move(fonts_);
    fonts_.clear();
    SetFontFrom(FontFor(Font()), Font());
    for (const auto& control : controls_) {
        control->SetFontFrom(FontFor(control->Font()), control->Font());
        control->OnDpiChanged();
    }
    if (suggested) {
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Containers whose size came out the same still hold children that must grow.
    LayOutChildren();
    for (const auto& control : controls_) {
        control->LayOutChildren();
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Form::Show(int showCommand) {
    if (!IsWindowVisible(Handle())) {
        if (hasFlatButtons_) {
            // Flat buttons keep their mouse-only look until a key is pressed, at every showing.
            lastFocus_ = nullptr;
            SetFocusMarksShown(false);
        }
        Raise(onShow_);
        PlaceForShowing();
        if (showCommand == SW_SHOWMAXIMIZED) {
            LayOutForMaximizing();
        }
    }
    if (openingEffect_ && !IsWindowVisible(Handle()) && showCommand == SW_SHOWNORMAL) {
        // Falls back to a plain showing where the system does not animate.
        if (AnimateWindow(Handle(), 200, AW_CENTER | AW_ACTIVATE)) {
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return;
        }
    }
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

int Form::ShowModal(int showCommand) {
    HWND owner = GetWindow(Handle(), GW_OWNER);
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    modal_ = true;
    modalEnded_ = false;
    closePending_ = false;
    modalResult_ = 0;
    Show(showCommand);
    MSG message;
    while (!modalEnded_ && Handle()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                // The program is ending: leave the quit for the outer loop.
                PostQuitMessage(static_cast<int>(message.wParam));
            }
            break;
        }
        if (!HandleDialogKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    modal_ = false;
    if (disableOwner) {
        EnableWindow(owner, TRUE);
    }
    if (Handle() && IsWindowVisible(Handle())) {
        ShowWindow(Handle(), SW_HIDE);
    }
    if (owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    return modalResult_ != 0 ? modalResult_ : IDCANCEL;
}

void Form::EndModal(int result) {
    if (modal_ && Handle()) {
        modalResult_ = result;
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
    }
}

bool Form::ClickDialogButton(bool cancel) {
    for (const auto& control : controls_) {
        Control* button = AsPushButton(control.get());
        if (button && (cancel ? button->Description().cancelButton : button->Description().defaultButton)) {
            button->Click();
            return true;
        }
    }
    return false;
}

bool Form::ClickButtonWithAccessKey(wchar_t key) {
    auto upper = [](wchar_t letter) {
        CharUpperBuffW(&letter, 1);
        return letter;
    };
    for (const auto& control : controls_) {
        Control* button = AsPushButton(control.get());
        if (!button || !button->TakesInput() || !IsWindowVisible(button->Handle())) {
            continue;
        }
        const std::wstring caption = button->Caption();
        // "&&" is a plain ampersand; the letter after a single one is the key.
        for (std::size_t at = caption.find(L'&'); at != std::wstring::npos && at + 1 < caption.size();
             at = caption.find(L'&', at + 2)) {
            if (caption[at + 1] != L'&' && upper(caption[at + 1]) == upper(key)) {
                button->Click();
                return true;
            }
        }
    }
    return false;
}

void Form::MoveButtonFocus(bool forward) {
    std::vector<std::pair<RECT, HWND>> buttons;
    for (const auto& control : controls_) {
        HWND window = control->Handle();
        if (dynamic_cast<FlatButton*>(control.get()) && IsWindowVisible(window) && IsWindowEnabled(window)) {
            RECT place{};
            GetWindowRect(window, &place);
            buttons.emplace_back(place, window);
        }
    }
    if (buttons.empty()) {
        return;
    }
    SortStably(buttons, [](const auto& a, const auto& b) {
        return a.first.top != b.first.top ? a.first.top < b.first.top : a.first.left < b.first.left;
    });
    const auto focused = std::find_if(buttons.begin(), buttons.end(),
                                      [](const auto& button) { return button.second == GetFocus(); });
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(buttons.size());
    std::ptrdiff_t next = forward ? 0 : count - 1;
    if (focused != buttons.end()) {
        next = ((focused - buttons.begin()) + (forward ? 1 : count - 1)) % count;
    }
    SetFocusMarksShown(true);
    SetFocus(buttons[static_cast<std::size_t>(next)].second);
}

void Form::SetFocusMarksShown(bool shown) {
    if (focusMarksHidden_ == !shown) {
        return;
    }
    focusMarksHidden_ = !shown;
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(shown ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
    if (HWND focus = GetFocus(); focus && IsChild(Handle(), focus)) {
        InvalidateRect(focus, nullptr, FALSE);
    }
}

bool Form::OnKey(WPARAM key) {
    switch (key) {
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
        if (!hasFlatButtons_) {
            return false;
        }
        MoveButtonFocus(key == VK_DOWN || (key == VK_TAB && GetKeyState(VK_SHIFT) >= 0));
        return true;
    case VK_ESCAPE:
        if (!closesOnEscape_) {
            return false;
        }
        Close();
        return true;
    default:
        return false;
    }
}

bool HandleDialogKeys(MSG& message) {
    if (!message.hwnd) {
        return false;
    }
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    auto* form = dynamic_cast<Form*>(Control::FromHandle(root));
    if (!form || !form->NavigatesWithKeys()) {
        return false;
    }
    // Alt and a letter marked in a push button's caption clicks it; the system's own search does not
    // reach every button under Wine.
    if (message.message == WM_SYSCHAR &&
        form->ClickButtonWithAccessKey(static_cast<wchar_t>(message.wParam))) {
        return true;
    }
    // Enter on a focused push button clicks that button, as in the system's dialogs, not the default one.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        if (Control* button = AsPushButton(Control::FromHandle(GetFocus()))) {
            button->Click();
            return true;
        }
    }
    return IsDialogMessageW(root, &message) != FALSE;
}

void Form::Close() {
    if (Handle()) {
        closePending_ = true;
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
    }
}

void Form::Hide() {
    if (Handle()) {
        ShowWindow(Handle(), SW_HIDE);
    }
}

void Form::CloseNow() {
    closePending_ = false;
    if (onCloseQuery_ && DeliversEvents()) {
        bool mayClose = false;
        RunHandler(Handle(), [&] { mayClose = onCloseQuery_(); });
        if (!mayClose) {
            modalResult_ = 0;
            return;
        }
    }
    if (onClosed_ && DeliversEvents()) {
        RunHandler(Handle(), onClosed_);
    }
    if (modal_) {
        modalEnded_ = true;
        if (modalResult_ == 0) {
            modalResult_ = IDCANCEL;
        }
        // The owner comes back before this window goes, so that it takes the activation.
        if (HWND owner = GetWindow(Handle(), GW_OWNER)) {
            EnableWindow(owner, TRUE);
        }
    } else if (destroyOnClose_) {
        destroying_ = true;
        hints_.Destroy();
        DestroyWindow(Handle());
        return;
    }
    ShowWindow(Handle(), SW_HIDE);
}

void Form::ReleaseHover() {
    Control* hovered = HoveredControl();
    if (hovered && &hovered->Window() == this) {
        hovered->SetHovered(false);
    }
}

void Form::Destroy() noexcept {
    destroying_ = true;
    hints_.Destroy();
    if (Handle()) {
        // The menu bar is ours to destroy, not the window's.
        menus_.DetachBar(Handle());
        DestroyWindow(Handle());
    }
    controls_.clear();
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> painted = PaintAsContainer(message, wParam)) {
        return *painted;
    }
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            LayOutChildren();
        }
        return 0;
    case WM_CLOSE:
        CloseNow();
        return 0;
    case WM_DPICHANGED:
        ChangeDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_UPDATEUISTATE:
        if (HIWORD(wParam) & UISF_HIDEFOCUS) {
            if (LOWORD(wParam) == UIS_SET) {
                focusMarksHidden_ = true;
            } else if (LOWORD(wParam) == UIS_CLEAR) {
                focusMarksHidden_ = false;
            }
        }
        break;
    case WM_KEYDOWN:
        // Only windows without dialog keys see these; their flat buttons hand them on to here too.
        if (OnKey(wParam)) {
            return 0;
        }
        break;
    case DM_GETDEFID:
        for (const auto& control : controls_) {
            Control* button = AsPushButton(control.get());
            if (button && button->Description().defaultButton) {
                return MAKELONG(GetDlgCtrlID(button->Handle()), DC_HASDEFID);
            }
        }
        return 0;
    case WM_COMMAND:
        if (lParam == 0 || !Control::FromHandle(reinterpret_cast<HWND>(lParam))) {
            const UINT id = LOWORD(wParam);
            if (RunMenuCommand(id)) {
                return 0;
            }
            // The dialog keys: Esc sends IDCANCEL; Enter sends the default button's id, or IDOK.
            if (id == IDCANCEL || id == IDOK) {
                ClickDialogButton(id == IDCANCEL);
                return 0;
            }
            for (const auto& control : controls_) {
                if (static_cast<UINT>(GetDlgCtrlID(control->Handle())) == id) {
                    control->OnCommand(HIWORD(wParam));
                    return 0;
                }
            }
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            lastFocus_ = focus && IsChild(Handle(), focus) ? focus : nullptr;
        } else if (hasFlatButtons_ && !navigatesWithKeys_ && !HIWORD(wParam)) {
            // Back to the button the keyboard left, or the window itself until a key is pressed.
            if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
                SetFocus(lastFocus_);
                return 0;
            }
        } else if (navigatesWithKeys_ && !HIWORD(wParam)) {
            // The keyboard goes back where it was, or to the first control in the Tab sequence.
            HWND target = lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)
                              ? lastFocus_
                              : GetNextDlgTabItem(Handle(), nullptr, FALSE);
            if (target) {
                SetFocus(target);
                return 0;
            }
        }
        break;
    case WM_SHOWWINDOW:
        // Hidden children get no notice of their own: a control left under the mouse must not stay lit
        // for the next showing.
        if (!wParam) {
            ReleaseHover();
        }
        break;
    default:
        break;
    }
    return Control::OnMessage(message, wParam, lParam);
}

void Form::PaintBackground(HDC dc, POINT origin) {
    const Extent size = ClientSize();
    const RECT area{origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    SetDCBrushColor(dc, description_.colour.value_or(Colour::System(COLOR_BTNFACE)).Value());
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

} // namespace ui
