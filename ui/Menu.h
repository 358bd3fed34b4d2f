#pragma once
// The menus of one window built from their descriptions: the menu bar and the pop-up menus its controls
// open. Items are found by name; each has a command id of its own that the window dispatches.
#include "ui/WindowDescription.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// A menu handle destroyed with DestroyMenu, with the sub-menus it holds.
class MenuHandle {
public:
    MenuHandle() = default;
    explicit MenuHandle(HMENU menu) noexcept : menu_(menu) {}
    ~MenuHandle() { Reset(); }
    MenuHandle(MenuHandle&& other) noexcept : menu_(std::exchange(other.menu_, nullptr)) {}
    MenuHandle& operator=(MenuHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.menu_, nullptr));
        }
        return *this;
    }
    MenuHandle(const MenuHandle&) = delete;
    MenuHandle& operator=(const MenuHandle&) = delete;

    HMENU Get() const noexcept { return menu_; }
    void Reset(HMENU menu = nullptr) noexcept {
        if (menu_) {
            DestroyMenu(menu_);
        }
        menu_ = menu;
    }

private:
    HMENU menu_ = nullptr;
};

class MenuItem {
public:
    MenuItem(std::wstring name, HMENU menu, UINT position, UINT id, Handler onClick, HWND bar)
        : name_(std::move(name)), menu_(menu), position_(position), id_(id), onClick_(std::move(onClick)),
          bar_(bar) {}

    const std::wstring& Name() const noexcept { return name_; }
    UINT Id() const noexcept { return id_; }
    std::wstring Caption() const;
    bool Enabled() const;
    // A disabled item is greyed and cannot be chosen; an item in the bar is redrawn at once.
    void SetEnabled(bool enabled);
    bool Checked() const;
    void SetChecked(bool checked);
    const Handler& OnClick() const noexcept { return onClick_; }
    // The menu the item is in, and the sub-menu it opens (null for none).
    HMENU Menu() const noexcept { return menu_; }
    HMENU SubMenu() const noexcept { return GetSubMenu(menu_, static_cast<int>(position_)); }

private:
    std::wstring name_;
    HMENU menu_;
    UINT position_;
    UINT id_;
    Handler onClick_;
    HWND bar_;
};

class Menus {
public:
    // Command ids start at `firstId`, above every control id of the window.
    explicit Menus(UINT firstId) : nextId_(firstId) {}

    // Builds the menu bar and attaches it to `window`; nothing when `items` is empty.
    void BuildBar(HWND window, const std::vector<MenuItemDescription>& items);
    void AddPopup(const PopupMenuDescription& description);
    // Puts `items` (none with sub-menus of their own) in place of what the sub-menu of the item `name`
    // holds, as a list that changes while the program runs; an empty list leaves the item greyed.
    void ReplaceItems(std::wstring_view name, const std::vector<MenuItemDescription>& items);
    // Takes the bar off `window` so that it is destroyed here and not with the window.
    void DetachBar(HWND window) noexcept;

    bool HasBar() const noexcept { return bar_.Get() != nullptr; }
    // The pop-up menu named `name`, or null.
    HMENU Popup(std::wstring_view name) const noexcept;
    MenuItem* Find(std::wstring_view name) const noexcept;
    MenuItem* FindById(UINT id) const noexcept;

private:
    void Fill(HMENU menu, const std::vector<MenuItemDescription>& items, HWND bar);

    UINT nextId_;
    MenuHandle bar_;
    std::vector<std::pair<std::wstring, MenuHandle>> popups_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

} // namespace ui
