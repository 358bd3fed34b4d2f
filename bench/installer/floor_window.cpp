// The floor under the menu's start: the bare window plus what the system does for the menu before any
// code of ours draws — the same libraries and manifest, the COM apartment, the common controls, and as
// many plain child windows as the sample menu has. Built only for the benchmark.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

namespace {

// The sample menu's window holds this many child windows (bars, column, labels, logo, eight slots and
// Exit), of which the slots the sample does not show are hidden.
constexpr int kChildWindows = 19;
constexpr int kHiddenWindows = 6;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// Referenced so that the program imports the shell and the blending library as the menu does.
void* volatile importedAsTheMenuDoes[] = {reinterpret_cast<void*>(&ShellExecuteExW),
                                          reinterpret_cast<void*>(&AlphaBlend)};

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"FloorWindow";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, L"FloorWindow", L"Floor Window", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 798, 520, nullptr, nullptr, instance, nullptr);
    for (int i = 0; i < kChildWindows; ++i) {
        const DWORD shown = i < kChildWindows - kHiddenWindows ? WS_VISIBLE : 0;
        CreateWindowExW(0, i % 2 ? L"BUTTON" : L"STATIC", L"Child", WS_CHILD | shown, 10 + (i % 5) * 120,
                        10 + (i / 5) * 40, 110, 30, window, nullptr, instance, nullptr);
    }
    ShowWindow(window, SW_SHOWMAXIMIZED);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
