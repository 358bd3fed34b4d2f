#pragma once
// A top-level window built from a WindowDescription: it creates the controls of the table, lays them out
// again whenever its size changes, finds them by name, and dispatches every event through the standard error
// box.
#include "ui/Control.h"
#include "ui/Dpi.h"
#include "ui/Menu.h"
#include "ui/ToolTip.h"
#include "ui/WindowDescription.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class Form : public Control {
public:
    // `owner` owns the window (null for none); `instance` is the module that holds the bitmaps the
    // description names.
    Form(HWND owner, HINSTANCE instance);
    ~Form() override;

    // Creates the window, hidden and centred on the screen at its restored size, and every control of
    // the table in order. A control's parent must come before it. Called once.
    void Build(const WindowDescription& description);

    // The control named `name`, or null.
    Control* Find(std::wstring_view name) const noexcept;
    // The control named `name` as the kind the caller expects; a missing name or another kind is a fault
    // of the program and throws std::logic_error.
    template <typename T> T& Get(std::wstring_view name) const {
        T* control = dynamic_cast<T*>(Find(name));
        if (!control) {
            throw std::logic_error("no control of that name and kind");
        }
        return *control;
    }

    // Shows the window; the show handler runs first whenever the window goes from hidden to shown.
    void Show(int showCommand = SW_SHOWNORMAL);
    void ShowMaximized() { Show(SW_SHOWMAXIMIZED); }
    // Shows the window with its owner disabled and returns its modal result when it is closed: the result
    // of the push button that ended it, or IDCANCEL when it was closed otherwise (the close box, Close).
    // The owner is enabled and active again afterwards; the window is hidden, not destroyed.
    int ShowModal(int showCommand = SW_SHOWNORMAL);
    bool ShownModally() const noexcept { return modal_; }
    // Whether the modal showing has been told to end (a button's result, Close, EndModal).
    bool ModalEndRequested() const noexcept { return modalEnded_ || modalResult_ != 0 || closePending_; }
    // Ends a modal showing with `result` once the current message is done, as closing does.
    void EndModal(int result);
    // Closes the window once the current message is done: the closed handler runs, a modal showing
    // ends, and the window is hidden (or destroyed, when its description says so and it is not shown
    // modally). The close box and the system menu do the same.
    void Close();
    // Runs after every close; the program's main window ends the message loop here.
    void SetOnClosed(std::function<void()> closed) { onClosed_ = std::move(closed); }
    // Hides the window at once; nothing runs, and a modal showing does not end.
    void Hide();
    // Destroys the window and its controls now; no event is delivered afterwards.
    void Destroy() noexcept;

    HINSTANCE Instance() const noexcept { return instance_; }
    bool ReadsRightToLeft() const noexcept { return rightToLeft_; }
    // The menu item named `name` in the menu bar or a pop-up menu; a missing name is a fault of the
    // program and throws std::logic_error.
    ui::MenuItem& MenuItem(std::wstring_view name) const;
    // The pop-up menu named `name`, or null.
    HMENU PopupMenu(std::wstring_view name) const noexcept { return menus_.Popup(name); }
    // Puts `items` in place of those of the sub-menu of the menu item `name` (Menus::ReplaceItems).
    void ReplaceMenuItems(std::wstring_view name, const std::vector<MenuItemDescription>& items) {
        menus_.ReplaceItems(name, items);
    }
    // Opens the pop-up menu named `name` at `screen` and runs the item chosen.
    void OpenPopupMenu(std::wstring_view name, POINT screen);
    // Whether the keyboard moves between the controls (Tab, Enter, Esc): a window with text fields,
    // check boxes or standard buttons.
    bool NavigatesWithKeys() const noexcept { return navigatesWithKeys_; }

    // Whether focus marks show: hidden at each showing of a window of flat buttons and after a mouse
    // click, shown from the first navigation key. Follows the platform's UI state, which it also sets.
    bool ShowsFocusMarks() const noexcept { return !focusMarksHidden_; }
    void SetFocusMarksShown(bool shown);

    // Clicks the push button whose caption marks `key` with an ampersand; false when none takes it.
    bool ClickButtonWithAccessKey(wchar_t key);

    // The tooltip control that shows the hints; null until a control shows one.
    HWND ToolTipHandle() const noexcept { return hints_.Handle(); }

    // For the controls of this window.
    ToolTip& Hints() noexcept { return hints_; }
    // The font for `description`, its height scaled to the window's DPI.
    HFONT FontFor(const FontDescription& description);
    // How the window's design sizes become pixels at its DPI, which it follows as it moves between screens.
    const Scale& Scaling() const noexcept { return scale_; }
    int NextControlId() noexcept { return nextId_++; }
    bool DeliversEvents() const noexcept { return !destroying_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBackground(HDC dc, POINT origin) override;

private:
    // Menu command ids lie above every control id.
    static constexpr UINT kFirstMenuId = 40000;
    static const wchar_t* RegisterWindowClass();
    void CreateControl(const ControlDescription& description);
    void ApplyTabOrder(Control& parent);
    void PlaceForShowing();
    void LayOutForMaximizing();
    // Fonts, frames and places for `dpi`; the window then takes `suggested` (screen coordinates) when given.
    void ChangeDpi(int dpi, const RECT* suggested);
    // False when the window has no such button.
    bool ClickDialogButton(bool cancel);
    // Tab, Shift+Tab, Up and Down in a window of flat buttons: the next or previous visible one in
    // screen order, wrapping around; the first key shows the focus mark.
    void MoveButtonFocus(bool forward);
    bool OnKey(WPARAM key);
    bool RunMenuCommand(UINT id);
    void CloseNow();
    void ReleaseHover();

    HWND owner_;
    HINSTANCE instance_;
    bool rightToLeft_ = false;
    bool destroyOnClose_ = false;
    bool openingEffect_ = false;
    Placement placement_ = Placement::ScreenCentre;
    Menus menus_{kFirstMenuId};
    bool navigatesWithKeys_ = false;
    bool hasFlatButtons_ = false;
    bool closesOnEscape_ = false;
    bool focusMarksHidden_ = false;
    HWND lastFocus_ = nullptr;
    int modalResult_ = 0;
    Handler onShow_;
    std::function<bool()> onCloseQuery_;
    std::function<void()> onClosed_;
    std::vector<std::unique_ptr<Control>> controls_;
    Scale scale_{};
    // By design height; all made for scale_.
    std::vector<std::pair<FontDescription, ui::FontHandle>> fonts_;
    ToolTip hints_;
    int nextId_ = 100;
    bool modal_ = false;
    bool modalEnded_ = false;
    bool closePending_ = false;
    bool destroying_ = false;
};

// Hands `message` to the keyboard navigation of the form it is for (Tab, Enter, Esc) when that form
// navigates with keys; true when it was handled there and must not be dispatched again. Every message
// loop calls it.
bool HandleDialogKeys(MSG& message);

} // namespace ui
