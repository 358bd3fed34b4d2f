#pragma once
// The one place where a failure that a handler did not expect reaches the user: the standard error box.
// Every handler the windows dispatch runs through RunHandler, and the program goes on afterwards.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace ui {

// The box's text: `text` with a period appended when its last character sorts after the period.
std::wstring ErrorBoxText(std::wstring text);

// The text a caught exception shows: Failure::Text(), the message of another std::exception, or a
// general text for anything else.
std::wstring FailureText(const std::exception_ptr& failure);

// Shows the standard error box for `failure`: the failure text, the application title as caption, an
// error icon and an OK button.
void ShowStandardError(HWND owner, const std::exception_ptr& failure);

// Runs `handler`; whatever escapes it is shown in the standard error box owned by `owner`.
// Returns false when the handler failed.
bool RunHandler(HWND owner, const std::function<void()>& handler) noexcept;

} // namespace ui
