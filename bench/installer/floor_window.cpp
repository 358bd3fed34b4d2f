// The floor under the menu's start: the bare window plus what the system does for the menu before any
// code of ours draws — the same libraries and manifest, the COM apartment, the common controls, and as
// many plain child windows as the sample menu has. Built only for the benchmark.
#include "plain_window.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

namespace {

// The sample menu's window holds this many child windows (bars, column, labels, logo, eight slots and
// Exit), of which the slots the sample does not show are hidden.
constexpr int kChildWindows = 19;
constexpr int kHiddenWindows = 6;

} // namespace

// Referenced so that the program imports the shell and the blending library as the menu does.
void* volatile importedAsTheMenuDoes[] = {reinterpret_cast<void*>(&ShellExecuteExW),
                                          reinterpret_cast<void*>(&AlphaBlend)};

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    HWND window = yardstick::MakeWindow(instance, L"Floor Window", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    for (int i = 0; i < kChildWindows; ++i) {
        const DWORD shown = i < kChildWindows - kHiddenWindows ? WS_VISIBLE : 0;
        CreateWindowExW(0, i % 2 ? L"BUTTON" : L"STATIC", L"Child", WS_CHILD | shown, 10 + (i % 5) * 120,
                        10 + (i / 5) * 40, 110, 30, window, nullptr, instance, nullptr);
    }
    return yardstick::ShowUntilClosed(window);
}
