#include "ui/ApplicationWindow.h"

#include "base/Failure.h"
#include "base/NumberText.h"
#include "ui/Form.h"

#include <commctrl.h>

#include <string>

namespace ui {

namespace {

// Posted to itself, so that the main window is activated once the entry's own activation has finished.
constexpr UINT kActivateMainWindow = WM_APP + 1;
constexpr UINT_PTR kMainWindowSubclass = 1;

BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto& taken = *reinterpret_cast<std::wstring*>(found);
    taken = IS_INTRESOURCE(name) ? L"#" + numbertext::Decimal(reinterpret_cast<ULONG_PTR>(name))
                                 : std::wstring(name);
    return FALSE;
}

// The executable's own first icon at the size the system asks for, as Explorer shows it; the system's
// default when it has none.
HICON ProgramIcon(int size) {
    std::wstring name;
    HMODULE program = GetModuleHandleW(nullptr);
    EnumResourceNamesW(program, RT_GROUP_ICON, &TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
    HICON icon = nullptr;
    if (!name.empty()) {
        icon = static_cast<HICON>(LoadImageW(program, name.c_str(), IMAGE_ICON, size, size, LR_SHARED));
    }
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

} // namespace

void ApplicationWindow::RegisterWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &ApplicationWindow::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ApplicationWindow::ClassName();
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

const wchar_t* ApplicationWindow::ClassName() {
    return L"DiscMenuApplicationWindow";
}

ApplicationWindow::ApplicationWindow(const std::wstring& title, HICON icon) {
    RegisterWindowClass();
    // No size, in the middle of the screen, so that minimizing and restoring animate from there.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    // A caption, system menu and minimize box let the taskbar minimize, restore and close it.
    window_ = CreateWindowExW(0, ClassName(), title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y, 0,
                              0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        throw Failure(L"Error creating window");
    }
    HICON bigIcon = icon != nullptr ? icon : ProgramIcon(GetSystemMetrics(SM_CXICON));
    HICON smallIcon = icon != nullptr ? icon : ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

ApplicationWindow::~ApplicationWindow() {
    DetachMainWindow();
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

std::wstring ApplicationWindow::Title() const {
    std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(window_, title.data(), static_cast<int>(title.size()))));
    return title;
}

void ApplicationWindow::SetTitle(const std::wstring& title) {
    SetWindowTextW(window_, title.c_str());
}

void ApplicationWindow::AttachMainWindow(HWND main) {
    DetachMainWindow();
    if (main == nullptr || window_ == nullptr) {
        return;
    }
    main_ = main;
    SetWindowSubclass(main_, &MainWindowProc, kMainWindowSubclass, reinterpret_cast<DWORD_PTR>(this));
}

void ApplicationWindow::DetachMainWindow() {
    if (main_ != nullptr) {
        RemoveWindowSubclass(main_, &MainWindowProc, kMainWindowSubclass);
        main_ = nullptr;
    }
    mainHiddenByMinimize_ = false;
}

void ApplicationWindow::Show() {
    if (window_ != nullptr && !IsWindowVisible(window_)) {
        ShowWindow(window_, SW_SHOWNA);
    }
}

int ApplicationWindow::Run() {
    if (main_ == nullptr) {
        return 0;
    }
    running_ = true;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!HandleDialogKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    running_ = false;
    return static_cast<int>(message.wParam);
}

void ApplicationWindow::ActivateMainWindow() {
    if (main_ == nullptr || IsIconic(window_) || !IsWindowVisible(main_)) {
        return;
    }
    if (IsIconic(main_)) {
        ShowWindow(main_, SW_RESTORE);
    }
    // While a modal box is up the main window is disabled; the box is what the user must answer.
    HWND target = IsWindowEnabled(main_) ? main_ : GetLastActivePopup(main_);
    SetActiveWindow(target != nullptr ? target : main_);
}

LRESULT ApplicationWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (main_ != nullptr) {
            if (wParam == SIZE_MINIMIZED) {
                if (IsWindowVisible(main_)) {
                    ShowWindow(main_, SW_HIDE);
                    mainHiddenByMinimize_ = true;
                }
            } else if (mainHiddenByMinimize_) {
                mainHiddenByMinimize_ = false;
                ShowWindow(main_, SW_SHOW);
                PostMessageW(window_, kActivateMainWindow, 0, 0);
            }
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            PostMessageW(window_, kActivateMainWindow, 0, 0);
        }
        return 0;
    case kActivateMainWindow:
        // Unless the user has moved on to another window meanwhile.
        if (GetActiveWindow() == window_) {
            ActivateMainWindow();
        }
        return 0;
    case WM_CLOSE:
        // Closing the taskbar entry closes the program the way the main window's own close box does.
        if (main_ != nullptr) {
            PostMessageW(main_, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK ApplicationWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        // Keep the entry itself out of sight: no size, whatever its caption would ask for.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{0, 0};
        return 0;
    }
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->window_ == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CALLBACK ApplicationWindow::MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ApplicationWindow*>(data);
    switch (message) {
    case WM_SYSCOMMAND:
        // Minimized on its own, an owned window would become a stray caption on the desktop; the
        // taskbar entry is minimized instead and takes the main window out of sight with it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(self->window_, SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        self->DetachMainWindow();
        // The program lives as long as its main window.
        if (self->running_) {
            PostQuitMessage(0);
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace ui
