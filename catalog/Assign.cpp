#include "catalog/Assign.h"

#include "catalog/CatalogFile.h"

namespace catalog {

std::vector<SlotFill> AssignRows(const std::vector<CatalogRow>& rows, int firstSlot,
                                 const std::wstring& programFolder) {
    std::vector<SlotFill> fills;
    if (firstSlot < 1 || firstSlot > kSlotCount) {
        return fills;
    }
    int slot = firstSlot;
    for (const CatalogRow& row : rows) {
        if (slot > kSlotCount) {
            break;
        }
        if (row.checked) {
            fills.push_back({slot, row.folder, row.description, CatalogFolder(programFolder) + row.action});
            ++slot;
        }
    }
    return fills;
}

} // namespace catalog
