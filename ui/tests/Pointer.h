#pragma once
// Moving the real pointer and waiting for windows to react, for tests that show windows.
// Real X pointer moves (through xdotool) reach hover tracking the way a user's mouse does.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace pointer {

// Dispatches this thread's messages until `done` holds or `timeout` passes; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Dispatches messages for a while, for reactions that have no condition to wait for.
inline void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

// The centre of `window` in screen coordinates.
inline POINT CentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline bool CursorAt(POINT point) {
    POINT now{};
    GetCursorPos(&now);
    return now.x == point.x && now.y == point.y;
}

namespace detail {
inline bool RunXdotoolMove(POINT point) {
    std::wstring command =
        L"Z:\\usr\\bin\\xdotool mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A Unix process gives Wine no handle to wait on: wait for its effect instead.
    return PumpUntil([&] { return CursorAt(point); });
}
} // namespace detail

// Moves the X pointer to `point` with xdotool and dispatches messages until Windows reports the cursor
// there; a pointer already there is moved off it first, so that the windows there see a move. False
// when xdotool could not be started or the cursor never arrived.
inline bool MoveTo(POINT point) {
    if (CursorAt(point) && !detail::RunXdotoolMove({point.x + 1, point.y + 1})) {
        return false;
    }
    return detail::RunXdotoolMove(point);
}

// Presses and releases the left button where the pointer is, as the user's mouse does.
inline void ClickHere() {
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Moves the pointer to `point`, lets the windows there see it arrive, and clicks; false when the pointer
// never arrived.
inline bool ClickAt(POINT point) {
    if (!MoveTo(point)) {
        return false;
    }
    PumpFor(std::chrono::milliseconds(100));
    ClickHere();
    return true;
}

// A point on the close box of `window`'s caption, in screen coordinates, found by asking the window what
// lies under each point of its top rows; {-1, -1} when it has none.
inline POINT CloseBoxOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    for (int y = rect.top; y < rect.top + 40 && y < rect.bottom; ++y) {
        for (int x = rect.right - 1; x > rect.left && x > rect.right - 80; --x) {
            if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                // The middle of the box's row, a few pixels in from its right edge.
                return {x - 4, y + 4};
            }
        }
    }
    return {-1, -1};
}

} // namespace pointer
