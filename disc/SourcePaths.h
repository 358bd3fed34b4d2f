#pragma once
// A project moves with its sources. Each source (every slot's action file and the logo) is also kept
// relative to the project folder, in the project's Trellis.Disc beside the menu file ([Sources]), whose
// own keys and values stay full paths. When a full path names no file and the place relative to the
// project folder does, that place is used, and the next save writes its full path into the menu file.
//
// The relative form is kept together with the full path it was made from (`Slot1=..\App\setup.exe`,
// `Slot1.Full=C:\Work\App\setup.exe`) and is used only while the menu file still names that full path:
// a path the user changed since is never swapped for an older file.
#include "disc/Project.h"
#include "disc/Work.h"
#include "menufile/ProfileFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace disc {

// `path` relative to `folder` ("..\Art\Logo.bmp"), both full; nullopt when no relative path leads there:
// the two lie on other drives or shares, or either is not full.
std::optional<std::wstring> RelativePath(std::wstring_view folder, std::wstring_view path);

// One source found at its place relative to the project folder.
struct MovedSource {
    int slot = 0;       // 1 to 8; 0 for the logo
    std::wstring given; // as the menu file names it
    std::wstring found; // the full path of the file found
};

// Replaces in `project.menu` every source path that names no file by the full path of its place relative
// to the project folder, where that is a file, and says which. Reads Trellis.Disc only when a path names
// no file. Throws Failure naming the file when it cannot be read, or when the place it keeps for a missing
// source is not relative to the project folder.
std::vector<MovedSource> FindMovedSources(Project& project);

// Each source's place relative to the project folder, as a save keeps it in Trellis.Disc: worked out
// before the menu file is written, so that a Trellis.Disc that cannot be read stops the save before
// anything is written. A source that is missing keeps the place kept for it, so a project moved before
// its sources still finds them once they follow. A source on another drive or share than the project
// keeps its full path only, with one log line naming it when it is there.
class SourcePlaces {
public:
    // Throws Failure naming Trellis.Disc when it cannot be read.
    explicit SourcePlaces(const Project& project);
    // Logs the sources kept by their full paths only and writes the file, all or nothing; nothing when
    // nothing changed.
    void Write(Log& log) const;

private:
    profile::ProfileFile kept_;
    std::vector<std::wstring> fullPathsOnly_;
    bool changed_ = false;
};

// SourcePlaces(project).Write(log).
void WriteSourcePlaces(const Project& project, Log& log);

// The log line for a source that no relative path leads to.
std::wstring OnAnotherDriveLine(std::wstring_view path);

} // namespace disc
