#include "ui/Form.h"

#include "ui/FlatButton.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/PictureView.h"
#include "ui/StandardError.h"

namespace ui {

Form::Form(HWND owner, HINSTANCE instance)
    : Control(*this, nullptr, ControlDescription{}), owner_(owner), instance_(instance) {}

Form::~Form() {
    Destroy();
}

const wchar_t* Form::RegisterWindowClass() {
    static const wchar_t* const name = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Control::OwnWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"UiForm";
        RegisterClassExW(&windowClass);
        return L"UiForm";
    }();
    return name;
}

void Form::Build(const WindowDescription& description) {
    if (Handle()) {
        throw std::logic_error("a form is built once");
    }
    rightToLeft_ = description.rightToLeft;
    destroyOnClose_ = description.destroyOnClose;
    onShow_ = description.onShow;
    description_.caption = description.caption;
    description_.colour = description.colour;

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    style |= description.sizeable ? WS_THICKFRAME : 0;
    style |= description.minimizeBox ? WS_MINIMIZEBOX : 0;
    style |= description.maximizeBox ? WS_MAXIMIZEBOX : 0;
    const DWORD exStyle = description.rightToLeft ? WS_EX_RTLREADING : 0;

    RECT frame{0, 0, description.clientSize.width, description.clientSize.height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    Box box{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    box.left = work.left + ((work.right - work.left) - box.width) / 2;
    box.top = work.top + ((work.bottom - work.top) - box.height) / 2;
    CreateOwn(RegisterWindowClass(), style, exStyle, owner_, box);

    // The frame the system draws may differ from what it reported: make the client area exact.
    const Extent client = ClientSize();
    if (client != description.clientSize) {
        box.width += description.clientSize.width - client.width;
        box.height += description.clientSize.height - client.height;
        SetWindowPos(Handle(), nullptr, box.left, box.top, box.width, box.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetFontFrom(FontFor(description.font), description.font);

    for (const ControlDescription& control : description.controls) {
        CreateControl(control);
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
    switch (description.kind) {
    case ControlKind::Panel:
        control = std::make_unique<Panel>(*this, *parent, description);
        break;
    case ControlKind::Label:
        control = std::make_unique<Label>(*this, *parent, description);
        break;
    case ControlKind::Image:
        control = std::make_unique<PictureView>(*this, *parent, description);
        break;
    case ControlKind::FlatButton:
        control = std::make_unique<FlatButton>(*this, *parent, description);
        break;
    }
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
    fonts_.emplace_back(description, CreateFontFor(description));
    return fonts_.back().second.Get();
}

void Form::Show(int showCommand) {
    if (!IsWindowVisible(Handle())) {
        Raise(onShow_);
    }
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

void Form::ShowModal(int showCommand) {
    HWND owner = GetWindow(Handle(), GW_OWNER);
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    modal_ = true;
    modalEnded_ = false;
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
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    modal_ = false;
    if (disableOwner) {
        EnableWindow(owner, TRUE);
    }
    if (Handle() && IsWindowVisible(Handle())) {
        ShowWindow(Handle(), SW_HIDE);
    }
}

void Form::Close() {
    if (Handle()) {
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
    }
}

void Form::CloseNow() {
    if (onClosed_ && DeliversEvents()) {
        RunHandler(Handle(), onClosed_);
    }
    if (modal_) {
        modalEnded_ = true;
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
        DestroyWindow(Handle());
    }
    controls_.clear();
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            LayOutChildren();
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        PaintBackground(dc, {0, 0});
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintBackground(reinterpret_cast<HDC>(wParam), {0, 0});
        return 0;
    case WM_CLOSE:
        CloseNow();
        return 0;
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
