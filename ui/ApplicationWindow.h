#pragma once
// The program's entry on the taskbar and in Alt+Tab. The main window keeps a caption of its own, while
// the taskbar shows the application title; so the title lives on a window of its own: a top-level
// window of no size that owns the main window. A later copy of the program finds the running one by it.
#include <windows.h>

#include <string>

namespace ui {

class ApplicationWindow {
public:
    // Created hidden, titled `title`; the taskbar shows `icon`, or the executable's own icon when it is null.
    // Throws Failure when the system refuses the window.
    explicit ApplicationWindow(const std::wstring& title, HICON icon = nullptr);
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // The window class every application window is registered under.
    static const wchar_t* ClassName();

    HWND Handle() const noexcept { return window_; }

    std::wstring Title() const;
    void SetTitle(const std::wstring& title);

    // Ties `main`, created owned by Handle(), to the taskbar entry: minimizing it minimizes the entry;
    // restoring or activating the entry shows and activates it again; closing the entry closes it.
    void AttachMainWindow(HWND main);
    HWND MainWindow() const noexcept { return main_; }

    // Puts the entry on the taskbar without taking activation from anyone.
    void Show();

    // Handles the thread's messages until the main window has been destroyed; gives the exit code.
    int Run();

private:
    static void RegisterWindowClass();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR data);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ActivateMainWindow();
    void DetachMainWindow();

    HWND window_ = nullptr;
    HWND main_ = nullptr;
    // The main window was hidden because the entry was minimized, so restoring the entry shows it again.
    bool mainHiddenByMinimize_ = false;
    bool running_ = false;
};

} // namespace ui
