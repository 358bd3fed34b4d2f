#pragma once
// A project as the commands see it: the menu it holds and where it lives, with no window in it.
#include "disc/Work.h"
#include "menufile/MenuFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace disc {

inline constexpr int kSlotCount = menufile::kSlotCount;

struct Project {
    // The project folder, always spelt without a trailing backslash (a drive's root as "C:").
    std::wstring folder;
    menufile::Menu menu;

    // `name` inside the project folder.
    std::wstring PathOf(std::wstring_view name) const;
    std::wstring MenuFile() const { return PathOf(menufile::kMenuFileName); }
    // "Inst0<N>" inside the project folder, for slots 1 to 8.
    std::wstring SlotFolder(int slot) const;
};

// Whether `path` is an existing folder (a plain file of that name is not), or an existing file.
bool FolderExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The size of the file at `path`; 0 when there is none.
std::uint64_t FileSize(const std::wstring& path);

// `folder` in the one spelling projects use: without a trailing backslash.
std::wstring ProjectFolderSpelling(std::wstring_view folder);

// The project in `folder`, read from its menu file; an empty menu when there is none. A source whose full
// path names no file is taken from its place relative to the project folder where it is there
// (FindMovedSources). Throws Failure naming the file when it cannot be read.
Project LoadProject(std::wstring_view folder);

// Checks every value, makes the project folder when it is missing (one level) and writes the menu file
// in one step, logging each step, then the sources' places relative to the project folder
// (SourcePlaces, worked out before anything is written). Throws Failure, with the old file left whole,
// when a value cannot be stored or the file cannot be written.
void SaveProject(const Project& project, Log& log);

} // namespace disc
