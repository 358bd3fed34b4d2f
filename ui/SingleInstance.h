#pragma once
// One running copy per executable file name. The first copy holds a named mutex until it ends; a later
// copy tells the user, brings the running copy's application window forward and leaves.
#include "ui/ApplicationWindow.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

// The mutex every copy of the program shares: the executable's file name with its extension, spelt as
// in `executablePath`.
std::wstring InstanceMutexName(std::wstring_view executablePath);

// What a later copy tells the user: the title in double quotation marks, then "was already started...".
std::wstring AlreadyStartedNotice(std::wstring_view title);

// Finds a visible application window titled exactly `title` other than `except`; null when there is none.
HWND FindApplicationWindow(std::wstring_view title, HWND except = nullptr);

// Restores `window` when it is minimized, otherwise brings it to the foreground.
void BringForward(HWND window);

class SingleInstanceGuard {
public:
    // Takes the mutex named after the running executable.
    SingleInstanceGuard();
    explicit SingleInstanceGuard(const std::wstring& mutexName);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another process held the mutex already.
    bool IsFirstCopy() const noexcept { return firstCopy_; }

    // In a later copy: shows the notice with `title`, then blanks `own`'s title so the search cannot
    // find it and brings the running copy forward. Returns whether this is a later copy, which the
    // caller then ends. Does nothing in the first copy.
    bool GreetRunningCopy(ApplicationWindow& own, const std::wstring& title) const;

    // GreetRunningCopy, then in a later copy the end of the process with exit code 0, never returning.
    void EndIfLaterCopy(ApplicationWindow& own, const std::wstring& title) const;

private:
    HANDLE mutex_ = nullptr;
    bool firstCopy_ = true;
};

} // namespace ui
