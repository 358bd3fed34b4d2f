// The yardstick for the menu's start: the least a Win32 program does to show a captioned window,
// maximized like the menu. Built only for the benchmark.
#include "plain_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return yardstick::ShowUntilClosed(yardstick::MakeWindow(instance, L"Bare Window", WS_OVERLAPPEDWINDOW));
}
