#pragma once
// The top-level window both yardsticks show: a plain class, maximized like the menu, ended by its close.
#include <windows.h>

namespace yardstick {

inline LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Made hidden, at the menu's design size; the caller adds children and shows it.
inline HWND MakeWindow(HINSTANCE instance, const wchar_t* caption, DWORD style) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"YardstickWindow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"YardstickWindow", caption, style, CW_USEDEFAULT, CW_USEDEFAULT, 798, 520,
                           nullptr, nullptr, instance, nullptr);
}

inline int ShowUntilClosed(HWND window) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace yardstick
