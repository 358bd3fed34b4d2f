#pragma once
// The tooltip control of one window: shows a control's hint after the system's usual delay.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class ToolTip {
public:
    ToolTip() = default;
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // Shows `text` for `control`; an empty text shows no tooltip.
    void SetText(HWND control, const std::wstring& text, bool rightToLeft);
    // The text shown for `control`; empty when none.
    std::wstring Text(HWND control) const;
    // Hands a mouse message of `control` to the tooltip, which decides when to appear.
    void Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const;
    // Created with the first tool; null until then.
    HWND Handle() const noexcept { return window_; }
    void Destroy() noexcept;

private:
    void Create(HWND owner);
    HWND window_ = nullptr;
    // A list, not a set: a window has a handful, and the program links no tree for them.
    std::vector<HWND> tools_;
};

} // namespace ui
