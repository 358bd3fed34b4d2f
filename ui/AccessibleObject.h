#pragma once
// What screen readers learn about a control beyond its window text: the accessible object a window hands
// out when an assistive client asks (WM_GETOBJECT), the system's own one with our description added.
#include <windows.h>

#include <optional>
#include <string>

namespace ui {

// The answer to WM_GETOBJECT for `window` when it has a description to tell; nothing when the request is
// for another object or the accessibility library cannot be had, so the window answers as it would
// without us and the client still gets the system's object with name, role and state.
std::optional<LRESULT> AnswerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam,
                                              const std::wstring& description);

} // namespace ui
