/*
 * Builds a window's menu bar and named pop-up menus from descriptions, and finds their items again
 * by name or id. Fill does the work for both and calls itself for sub-menus, recording each entry
 * as a MenuItem in items_, which all the menus share. A MenuItem keeps no state of its own for its
 * caption, enabling or check mark: it asks the system menu by position, so entries must not be
 * inserted or removed after Fill.
 */
#include "ui/Menu.h"

#include <stdexcept>

namespace ui {

std::wstring MenuItem::Caption() const {
    wchar_t text[256]{};
    GetMenuStringW(menu_, position_, text, 256, MF_BYPOSITION);
    return text;
}

bool MenuItem::Enabled() const {
    return (GetMenuState(menu_, position_, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

void MenuItem::SetEnabled(bool enabled) {
    EnableMenuItem(menu_, position_, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    if (bar_) {
        // The system does not repaint a bar when one of its entries changes. The handle is null
        // for entries that are not directly on a bar.
        DrawMenuBar(bar_);
    }
}

bool MenuItem::Checked() const {
    return (GetMenuState(menu_, position_, MF_BYPOSITION) & MF_CHECKED) != 0;
}

void MenuItem::SetChecked(bool checked) {
    CheckMenuItem(menu_, position_, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Menus::Fill(HMENU menu, const std::vector<MenuItemDescription>& items, HWND bar) {
    // Counts in step with the appended entries, so `menu` has to be empty at the start.
    UINT position = 0;
    for (const MenuItemDescription& item : items) {
        if (item.name.empty() || Find(item.name)) {
            throw std::logic_error("every menu item needs a name of its own");
        }
        // Ids run on across all menus, which lets FindById tell entries of different menus apart.
        const UINT id = nextId_++;
        const UINT state =
            (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.checked ? MF_CHECKED : MF_UNCHECKED);
        if (item.items.empty()) {
            AppendMenuW(menu, MF_STRING | state, id, item.caption.c_str());
            if (item.radio) {
                MENUITEMINFOW info{};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_FTYPE;
                // Shows the check mark as a bullet; SetChecked still turns it on and off.
                info.fType = MFT_STRING | MFT_RADIOCHECK;
                SetMenuItemInfoW(menu, position, TRUE, &info);
            }
        } else {
            HMENU sub = CreatePopupMenu();
            // Appended at once, so that the sub-menu is destroyed with its menu even if filling it fails.
            AppendMenuW(menu, MF_POPUP | MF_STRING | state, reinterpret_cast<UINT_PTR>(sub),
                        item.caption.c_str());
            // Entries of a sub-menu get no bar to redraw, as they are not shown on it.
            Fill(sub, item.items, nullptr);
        }
        // An entry that opens a sub-menu gets an empty handler, even if its description has one.
        items_.push_back(std::make_unique<MenuItem>(item.name, menu, position, id,
                                                    item.items.empty() ? item.onClick : Handler{}, bar));
        ++position;
    }
}

void Menus::BuildBar(HWND window, const std::vector<MenuItemDescription>& items) {
    if (items.empty()) {
        return;
    }
    bar_.Reset(CreateMenu());
    Fill(bar_.Get(), items, window);
    // Attached last, so the window never shows a half-filled bar.
    SetMenu(window, bar_.Get());
}

void Menus::AddPopup(const PopupMenuDescription& description) {
    if (description.name.empty() || Popup(description.name)) {
        throw std::logic_error("every pop-up menu needs a name of its own");
    }
    // Stored before it is filled, so the menu has an owner if Fill throws.
    popups_.emplace_back(description.name, MenuHandle(CreatePopupMenu()));
    Fill(popups_.back().second.Get(), description.items, nullptr);
}

// Windows destroys a menu still attached to a window along with that window. Detaching first
// leaves the bar to bar_ alone; a different menu on the window is not touched.
void Menus::DetachBar(HWND window) noexcept {
    if (bar_.Get() && window && GetMenu(window) == bar_.Get()) {
        SetMenu(window, nullptr);
    }
}

HMENU Menus::Popup(std::wstring_view name) const noexcept {
    for (const auto& [known, menu] : popups_) {
        if (known == name) {
            return menu.Get();
        }
    }
    return nullptr;
}

// Each item is allocated separately, so the returned pointer stays valid when items_ grows.
MenuItem* Menus::Find(std::wstring_view name) const noexcept {
    for (const auto& item : items_) {
        if (item->Name() == name) {
            return item.get();
        }
    }
    return nullptr;
}

MenuItem* Menus::FindById(UINT id) const noexcept {
    for (const auto& item : items_) {
        if (item->Id() == id) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace ui
