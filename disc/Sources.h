#pragma once
// What a build puts on the disc and from where: the rules the copy follows and the check looks at.
#include "disc/Project.h"

#include <array>
#include <string>
#include <string_view>

namespace disc {

// Where a slot's source folder lies against the slot's own folder on the disc. A source that holds the
// target would copy the disc into itself; one inside the target would be deleted before it is copied.
enum class SourcePlace { Apart, IsTarget, InsideTarget, HoldsTarget };

// The sources of one build of `project`, with the program files from `programFolder` (trailing
// backslash). Keeps a reference to `project`.
class DiscSources {
public:
    DiscSources(const Project& project, std::wstring programFolder);

    std::wstring ProgramFile(std::wstring_view name) const { return programFolder_ + std::wstring(name); }
    // The slot's source folder as its action path spells it (trailing backslash); empty without one.
    std::wstring SourceOf(int slot) const;
    SourcePlace PlaceOf(int slot) const;
    // Another slot whose source lies inside this slot's folder on the disc, or 0.
    int HolderOf(int slot) const;
    // Whether a build empties the slot's folder: it has an action file, nothing in its folder is a source
    // of this build, and its own source lies apart.
    bool EmptiesSlot(int slot) const;
    // Whether a build copies the slot's source folder: it has an action file, is visible, opens no web
    // address, and its folder is there and apart.
    bool CopiesSlot(int slot) const;

private:
    const menufile::MenuSlot& Slot(int slot) const;

    const Project& project_;
    std::wstring programFolder_;
    std::array<std::wstring, kSlotCount> sourcePaths_; // in long form, empty without a source folder
};

} // namespace disc
