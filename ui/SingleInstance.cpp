/*
 * Detects through a named mutex whether another copy of the program runs, and lets a later copy
 * point the user to it. The guard decides once, in its constructor, and keeps its handle until it
 * is destroyed, because the mutex exists only while some process has it open. GreetRunningCopy
 * acts on that decision: notice first, then a search of the top-level windows by class and title.
 */
#include "ui/SingleInstance.h"

#include "base/PathText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <iterator>

namespace ui {

std::wstring InstanceMutexName(std::wstring_view executablePath) {
    // Copies in different folders share the name: C:\A\menu.exe and D:\menu.exe both give
    // menu.exe. A full path would not do, since a backslash has a special meaning in mutex names.
    return pathtext::FileNamePart(executablePath);
}

std::wstring AlreadyStartedNotice(std::wstring_view title) {
    std::wstring text = L"\"";
    text += title;
    text += L"\" was already started...";
    return text;
}

namespace {

struct WindowSearch {
    std::wstring_view title;
    HWND except;
    HWND found;
};

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // GetWindowTextW returns the characters copied without the terminator, so this cuts off the
    // extra place reserved for it, and the rest if the title has become shorter meanwhile.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK MatchApplicationWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    if (window == search.except || !IsWindowVisible(window)) {
        return TRUE;
    }
    wchar_t className[64] = {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    // Compared exactly: SETUP.EXE and setup.exe are different programs with titles differing in case.
    if (std::wstring_view(className) == ApplicationWindow::ClassName() && TextOf(window) == search.title) {
        search.found = window;
        // FALSE ends the enumeration, so the first match in the order of EnumWindows wins.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindApplicationWindow(std::wstring_view title, HWND except) {
    WindowSearch search{title, except, nullptr};
    // Runs the callback to its end before returning, so the search may live on the stack and only
    // view the title.
    EnumWindows(&MatchApplicationWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void BringForward(HWND window) {
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    } else {
        SetForegroundWindow(window);
    }
}

SingleInstanceGuard::SingleInstanceGuard() : SingleInstanceGuard(InstanceMutexName(ExecutablePath())) {}

SingleInstanceGuard::SingleInstanceGuard(const std::wstring& mutexName) {
    mutex_ = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    // Read before another call can change it: CreateMutexW also succeeds for a mutex that exists,
    // and only the error code tells the two cases apart. A failure other than denied access counts
    // as a first copy, so the program still starts.
    const DWORD error = GetLastError();
    // A copy started by another user may hold the mutex without letting us open it.
    firstCopy_ = mutex_ != nullptr ? error != ERROR_ALREADY_EXISTS : error != ERROR_ACCESS_DENIED;
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (mutex_ != nullptr) {
        CloseHandle(mutex_);
    }
}

bool SingleInstanceGuard::GreetRunningCopy(ApplicationWindow& own, const std::wstring& title) const {
    if (firstCopy_) {
        return false;
    }
    CurrentDialogs().ShowMessage(nullptr, AlreadyStartedNotice(title), L"Information",
                                 MB_ICONINFORMATION | MB_OK);
    own.SetTitle(L"");
    if (HWND running = FindApplicationWindow(title, own.Handle())) {
        BringForward(running);
    }
    return true;
}

void SingleInstanceGuard::EndIfLaterCopy(ApplicationWindow& own, const std::wstring& title) const {
    if (GreetRunningCopy(own, title)) {
        // Ends the process without unwinding the stack, so the guard's destructor does not run;
        // the system closes the mutex handle.
        ExitProcess(0);
    }
}

} // namespace ui
