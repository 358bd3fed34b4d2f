/*
 * Keeps one tooltip window for the controls of a top-level window and creates it when the first
 * text that is not empty arrives. tools_ mirrors which controls the tooltip window knows, and
 * decides whether SetText adds, updates or removes a tool and whether Text has anything to ask
 * for. Relay passes on mouse messages, because the tools are registered without subclassing and
 * the tooltip would not see them otherwise.
 */
#include "ui/ToolTip.h"

#include "ui/Dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ui {

namespace {
// The tooltip window finds a tool by hwnd and uId together, so adding, updating, reading and
// deleting must all build the same pair. A control moved to another parent would no longer match
// its entry.
TTTOOLINFOW ToolFor(HWND control) {
    TTTOOLINFOW tool{};
    // The older layout, which every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.uFlags = TTF_IDISHWND;
    return tool;
}
} // namespace

ToolTip::~ToolTip() {
    Destroy();
}

void ToolTip::Destroy() noexcept {
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
        // The list goes with the window: a tooltip window created later starts without tools, and
        // a control still listed would be updated there instead of added.
        tools_.clear();
    }
}

void ToolTip::Create(HWND owner) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    // TTS_NOPREFIX keeps ampersands in the text as they are, and TTS_ALWAYSTIP shows hints even
    // while the owner window is inactive.
    window_ = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) {
        throw std::runtime_error("the tooltip control could not be created");
    }
    // Long paths wrap instead of running off the screen.
    SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, Scale(DpiOf(owner))(600));
}

void ToolTip::SetText(HWND control, const std::wstring& text, bool rightToLeft) {
    if (!window_) {
        if (text.empty()) {
            return;
        }
        // Owned by the top-level window rather than the control's direct parent, so one tooltip
        // window serves controls at any depth.
        Create(GetAncestor(control, GA_ROOT));
    }
    TTTOOLINFOW tool = ToolFor(control);
    const auto found = std::find(tools_.begin(), tools_.end(), control);
    const bool known = found != tools_.end();
    if (text.empty()) {
        if (known) {
            SendMessageW(window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            tools_.erase(found);
        }
        return;
    }
    std::wstring copy = text; // the control copies the text; the message only wants a writable pointer
    tool.lpszText = copy.data();
    if (rightToLeft) {
        tool.uFlags |= TTF_RTLREADING;
    }
    if (known) {
        SendMessageW(window_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        // Listed only once the tooltip window has accepted the tool, so a failed add is tried
        // again at the next SetText.
        tools_.push_back(control);
    }
}

std::wstring ToolTip::Text(HWND control) const {
    if (!window_ || std::find(tools_.begin(), tools_.end(), control) == tools_.end()) {
        return {};
    }
    // Older versions of the control take no buffer size: one as long as the longest hint it keeps.
    std::vector<wchar_t> buffer(32768, L'\0');
    TTTOOLINFOW tool = ToolFor(control);
    tool.lpszText = buffer.data();
    SendMessageW(window_, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
    return buffer.data();
}

void ToolTip::Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const {
    if (!window_) {
        return;
    }
    // The time and position are those of the message the thread retrieved last, so call this while
    // that mouse message is being handled.
    MSG msg{control, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    const DWORD position = GetMessagePos();
    // The casts to short keep the sign: on a screen left of the primary one, 0xFFF6 means -10, not
    // 65526.
    msg.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SendMessageW(window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

} // namespace ui
