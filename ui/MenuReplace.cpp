// Apart from Menu.cpp: only the maker changes a menu while it runs, and installer.exe links whole object
// files only.
#include "ui/Menu.h"

#include <stdexcept>

namespace ui {

void Menus::ReplaceItems(std::wstring_view name, const std::vector<MenuItemDescription>& items) {
    MenuItem* owner = Find(name);
    HMENU sub = owner ? owner->SubMenu() : nullptr;
    if (!sub) {
        throw std::logic_error("only the items of a sub-menu can be replaced");
    }
    for (const MenuItemDescription& item : items) {
        if (!item.items.empty()) {
            throw std::logic_error("a replaced item opens no sub-menu");
        }
    }
    std::erase_if(items_, [sub](const std::unique_ptr<MenuItem>& item) { return item->Menu() == sub; });
    while (GetMenuItemCount(sub) > 0) {
        DeleteMenu(sub, 0, MF_BYPOSITION);
    }
    Fill(sub, items, nullptr);
    owner->SetEnabled(!items.empty());
}

} // namespace ui
