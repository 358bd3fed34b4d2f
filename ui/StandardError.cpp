/*
 * Turns whatever a handler throws into a message box, so that no exception leaves the dispatching
 * code. RunHandler catches the exception and passes it on as an exception_ptr; FailureText
 * rethrows it to choose the text by type, and ErrorBoxText finishes the sentence.
 */
#include "ui/StandardError.h"

#include "base/Failure.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <string_view>

namespace ui {

namespace {
std::wstring Widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written into the string.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}
} // namespace

std::wstring ErrorBoxText(std::wstring text) {
    // "Disk full" becomes "Disk full.", while a text ending in a period or an exclamation mark
    // stays as it is, since neither sorts after the period. The empty test must come first, as
    // back() needs a character.
    if (!text.empty() && text.back() > L'.') {
        text.push_back(L'.');
    }
    return text;
}

std::wstring FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        return known.Text();
    } catch (const std::exception& other) {
        return Widen(other.what());
    } catch (...) {
        return L"Unexpected failure";
    }
}

void ShowStandardError(HWND owner, const std::exception_ptr& failure) {
    CurrentDialogs().ShowMessage(owner, ErrorBoxText(FailureText(failure)), ApplicationTitle(),
                                 MB_ICONERROR | MB_OK);
}

bool RunHandler(HWND owner, const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The function is noexcept, so an exception thrown while building or showing the box would
        // end the program if it got out of here.
        try {
            ShowStandardError(owner, failure);
        } catch (...) {
            // Not even the box could be shown (out of memory): the program still goes on.
        }
        return false;
    }
}

} // namespace ui
