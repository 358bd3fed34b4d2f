/*
 * Turns the ticked rows of a catalog listing into slot fills and writes them to a menu. AssignRows
 * plans without touching a menu, collecting the fills and the reasons for rows it passed over;
 * AssignToMenu applies that plan and hands back the reasons.
 */
#include "catalog/Assign.h"

#include "catalog/CatalogFile.h"

namespace catalog {

Assignment AssignRows(const std::vector<CatalogRow>& rows, int firstSlot, const std::wstring& catalogHome) {
    Assignment assignment;
    if (firstSlot < 1 || firstSlot > kSlotCount) {
        return assignment;
    }
    int slot = firstSlot;
    for (const CatalogRow& row : rows) {
        if (slot > kSlotCount) {
            break;
        }
        if (!row.checked) {
            continue;
        }
        if (const std::optional<std::wstring> problem = ActionProblem(row.action)) {
            if (!assignment.message.empty()) {
                assignment.message += L"\n";
            }
            assignment.message += L"\"" + row.folder + L"\" was not assigned to a slot: " + *problem + L".";
            continue;
        }
        assignment.fills.push_back(
            {slot, row.folder, row.description, CatalogFolder(catalogHome) + row.action});
        // Reached for filled rows only, so a refused row leaves no gap: with firstSlot 7 and the
        // first of three checked rows refused, the other two get slots 7 and 8.
        ++slot;
    }
    return assignment;
}

std::wstring AssignToMenu(const std::vector<CatalogRow>& rows, int firstSlot, const std::wstring& catalogHome,
                          menufile::Menu& menu) {
    Assignment assignment = AssignRows(rows, firstSlot, catalogHome);
    for (SlotFill& fill : assignment.fills) {
        // Slots count from 1 and the array from 0; AssignRows keeps fill.slot within 1 to 8.
        menufile::MenuSlot& slot = menu.slots[static_cast<std::size_t>(fill.slot - 1)];
        slot.caption = std::move(fill.caption);
        slot.description = std::move(fill.description);
        slot.actionPath = std::move(fill.hint);
        slot.visible = true;
    }
    return assignment.message;
}

} // namespace catalog
