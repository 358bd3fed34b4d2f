/*
 * Decides for each slot whether a build may empty its folder on the disc and copy its source
 * there. The constructor puts the source folders in long form once; PlaceOf and HolderOf compare
 * these with the slot's target, and EmptiesSlot and CopiesSlot join the answers with the menu
 * entry. Slots count from 1 and the arrays from 0, hence `slot - 1`. The project is held by
 * reference and has to outlive this object; an action path changed after construction is seen by
 * SourceOf but not by the comparisons.
 */
#include "disc/Sources.h"

#include "base/PathText.h"
#include "foldertree/LongPath.h"

namespace disc {

DiscSources::DiscSources(const Project& project, std::wstring programFolder)
    : project_(project), programFolder_(std::move(programFolder)) {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring folder = SourceOf(slot);
        if (!folder.empty()) {
            sourcePaths_[static_cast<std::size_t>(slot - 1)] = foldertree::PlatformPath(folder);
        }
    }
}

const menufile::MenuSlot& DiscSources::Slot(int slot) const {
    return project_.menu.slots[static_cast<std::size_t>(slot - 1)];
}

std::wstring DiscSources::SourceOf(int slot) const {
    const std::wstring& action = Slot(slot).actionPath;
    return action.empty() ? std::wstring() : pathtext::FolderPart(action);
}

SourcePlace DiscSources::PlaceOf(int slot) const {
    const std::wstring& source = sourcePaths_[static_cast<std::size_t>(slot - 1)];
    if (source.empty()) {
        return SourcePlace::Apart;
    }
    const std::wstring target = foldertree::PlatformPath(project_.SlotFolder(slot));
    const bool inside = foldertree::IsWithin(source, target);
    const bool holds = foldertree::IsWithin(target, source);
    // Two folders that each lie within the other are the same folder.
    if (inside && holds) {
        return SourcePlace::IsTarget;
    }
    return inside ? SourcePlace::InsideTarget : holds ? SourcePlace::HoldsTarget : SourcePlace::Apart;
}

int DiscSources::HolderOf(int slot) const {
    const std::wstring target = foldertree::PlatformPath(project_.SlotFolder(slot));
    // Gives the lowest slot that qualifies; the slot's own source is left to PlaceOf.
    for (int other = 1; other <= kSlotCount; ++other) {
        const std::wstring& otherSource = sourcePaths_[static_cast<std::size_t>(other - 1)];
        if (other != slot && !otherSource.empty() && foldertree::IsWithin(otherSource, target)) {
            return other;
        }
    }
    return 0;
}

bool DiscSources::EmptiesSlot(int slot) const {
    // Visibility is not asked here, unlike in CopiesSlot: an unticked slot with an action file has
    // its folder emptied and nothing copied into it.
    return !Slot(slot).actionPath.empty() && HolderOf(slot) == 0 && PlaceOf(slot) == SourcePlace::Apart;
}

bool DiscSources::CopiesSlot(int slot) const {
    const menufile::MenuSlot& entry = Slot(slot);
    const bool opensAddress = !project_.menu.starts[static_cast<std::size_t>(slot - 1)].webAddress.empty();
    return !entry.actionPath.empty() && entry.visible && !opensAddress && FolderExists(SourceOf(slot)) &&
           PlaceOf(slot) == SourcePlace::Apart;
}

} // namespace disc
