#pragma once
// Filling a project's slots from the rows of the catalog window.
#include "menufile/MenuFile.h"

#include <string>
#include <vector>

namespace catalog {

inline constexpr int kSlotCount = menufile::kSlotCount;

// A row of the catalog window as the assigning commands read it after "Assign".
struct CatalogRow {
    bool checked = false;
    std::wstring folder;
    std::wstring description;
    // <folder name>\<file name>, relative to Installs\.
    std::wstring action;

    friend bool operator==(const CatalogRow&, const CatalogRow&) = default;
};

// What one slot receives: the caption, the description and the action button's hint; the slot's visible
// flag is switched on.
struct SlotFill {
    int slot;
    std::wstring caption;
    std::wstring description;
    std::wstring hint;

    friend bool operator==(const SlotFill&, const SlotFill&) = default;
};

struct Assignment {
    std::vector<SlotFill> fills;
    // Why checked rows were given no slot, one line for each; empty when none was passed over.
    std::wstring message;
};

// The checked rows in order, one per slot from `firstSlot` on, up to slot 8; unchecked rows take no slot
// and checked rows beyond slot 8 are left out. The hint is <catalog home>Installs\<action>. A checked
// row whose action is no file inside an entry folder takes no slot and is named in the message. A first
// slot outside 1 to 8 fills nothing.
Assignment AssignRows(const std::vector<CatalogRow>& rows, int firstSlot, const std::wstring& catalogHome);

// The "Assign" command on a project's menu: each fill of AssignRows set into its slot, which becomes
// visible; the other slots, the title and the logo stay. Returns the message of rows passed over.
std::wstring AssignToMenu(const std::vector<CatalogRow>& rows, int firstSlot, const std::wstring& catalogHome,
                          menufile::Menu& menu);

} // namespace catalog
