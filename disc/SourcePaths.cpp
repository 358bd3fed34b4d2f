/*
 * Keeps a project's sources findable after the project and its files have moved together. On a
 * save, the SourcePlaces constructor works out the relative form of each source and Write stores
 * the result; on a load, FindMovedSources joins a kept form to the project folder and puts the
 * path into the menu if a file is there. Both count the sources alike, 0 for the logo and then the
 * slots, and both use a pair of keys, the relative form and the full path it came from. The pair
 * only works together, so a change to one side of this file needs the same change on the other.
 */
#include "disc/SourcePaths.h"

#include "base/PathText.h"
#include "disc/Medium.h"
#include "disc/ProjectPlace.h"
#include "menufile/ProfileFile.h"

#include <windows.h>

namespace disc {
namespace {

constexpr std::wstring_view kSection = L"Sources";
constexpr std::wstring_view kFullSuffix = L".Full";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Compares code units with letter case ignored and no locale in play, as Windows compares file
// names. Lengths are passed along, so the views need no closing null.
bool SameText(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// A full path as its root ("C:", "\\server\share") and the names below it.
struct PathParts {
    std::wstring root;
    std::vector<std::wstring> names;
};

// Needs a full path, as RelativePath passes it: path[0] is read without a test for empty.
// C:\Work\App gives the root C: with the names Work and App; \\srv\pub\App gives the root
// \\srv\pub with the name App. Doubled or trailing separators add no empty names.
PathParts Split(std::wstring path) {
    // The long form names the same place: \\?\C:\... as C:\..., \\?\UNC\server\... as \\server\...
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        // Six units from index 2 are "?\UNC\", so \\?\UNC\srv\pub becomes \\srv\pub. This prefix
        // has to be tested before the shorter one, which it also begins with.
        path.erase(2, 6);
    } else if (path.starts_with(L"\\\\?\\")) {
        path.erase(0, 4);
    }
    PathParts parts;
    std::size_t at = 0;
    if (IsSeparator(path[0])) {
        // \\server\share: the root ends after its second name.
        at = 2;
        for (int name = 0; name < 2 && at <= path.size(); ++name) {
            while (at < path.size() && !IsSeparator(path[at])) {
                ++at;
            }
            // Only the separator between server and share is stepped over, so the root ends before
            // the one that follows the share.
            if (name == 0) {
                ++at;
            }
        }
        // A path that ends with its server name leaves the index one past the end: \\srv has 5
        // units and gives 6.
        at = std::min(at, path.size());
    } else {
        at = 2;
    }
    parts.root = path.substr(0, at);
    std::wstring name;
    // Runs one step beyond the last unit, so that the end of the path closes the last name as a
    // separator would.
    for (; at <= path.size(); ++at) {
        if (at == path.size() || IsSeparator(path[at])) {
            if (!name.empty()) {
                parts.names.push_back(std::move(name));
            }
            // A string that was moved from has no promised content, so it is emptied before the
            // next name.
            name.clear();
        } else {
            name += path[at];
        }
    }
    return parts;
}

// A form kept in the file that names a place below or beside the project folder, not a whole path nor
// one on another drive.
bool IsRelativeForm(std::wstring_view form) {
    // "..\App\setup.exe" passes; "\App\setup.exe" and "D:setup.exe" do not. The test for empty has
    // to come first, as form[0] is read next.
    return !form.empty() && !IsSeparator(form[0]) && form.find(L':') == std::wstring_view::npos;
}

std::wstring KeyOf(int source) {
    return source == 0 ? std::wstring(L"Logo") : L"Slot" + std::to_wstring(source);
}

// Source 0 is the logo, 1 to 8 the slots' action files.
std::wstring& PathOfSource(menufile::Menu& menu, int source) {
    return source == 0 ? menu.logoPath : menu.slots[static_cast<std::size_t>(source - 1)].actionPath;
}

const std::wstring& PathOfSource(const menufile::Menu& menu, int source) {
    return source == 0 ? menu.logoPath : menu.slots[static_cast<std::size_t>(source - 1)].actionPath;
}

std::wstring SourcesFile(const Project& project) {
    return project.PathOf(kMediumFileName);
}

} // namespace

std::optional<std::wstring> RelativePath(std::wstring_view folder, std::wstring_view path) {
    // Tested before FullPath, which would complete a partial path from the current folder and make
    // the answer depend on it.
    if (!IsFullPath(folder) || !IsFullPath(path)) {
        return std::nullopt;
    }
    const PathParts from = Split(FullPath(std::wstring(folder)));
    const PathParts to = Split(FullPath(std::wstring(path)));
    if (!SameText(from.root, to.root) || to.names.empty()) {
        return std::nullopt;
    }
    // For the folder C:\Work\Demo and the path C:\Work\App\setup.exe one name is shared: one "..\"
    // climbs out of Demo, and the names left over give "..\App\setup.exe".
    std::size_t shared = 0;
    while (shared < from.names.size() && shared < to.names.size() &&
           SameText(from.names[shared], to.names[shared])) {
        ++shared;
    }
    std::wstring relative;
    for (std::size_t up = shared; up < from.names.size(); ++up) {
        relative += L"..\\";
    }
    for (std::size_t down = shared; down < to.names.size(); ++down) {
        relative += to.names[down];
        if (down + 1 < to.names.size()) {
            relative += L'\\';
        }
    }
    if (relative.empty() || relative.back() == L'\\') {
        // The path is the project folder or holds it: no file of its own.
        return std::nullopt;
    }
    return relative;
}

std::vector<MovedSource> FindMovedSources(Project& project) {
    std::vector<MovedSource> moved;
    // Loaded for the first source not found and used again for the others, so the file is read at
    // most once.
    std::optional<profile::ProfileFile> kept;
    for (int source = 0; source <= kSlotCount; ++source) {
        std::wstring& path = PathOfSource(project.menu, source);
        if (path.empty() || FileExists(path)) {
            continue;
        }
        if (!kept) {
            kept = profile::ProfileFile::Load(SourcesFile(project));
        }
        const std::wstring key = KeyOf(source);
        if (!SameText(kept->ReadString(kSection, key + std::wstring(kFullSuffix), L""), path)) {
            continue;
        }
        const std::wstring form = kept->ReadString(kSection, key, L"");
        if (form.empty()) {
            continue;
        }
        if (!IsRelativeForm(form)) {
            // Sources found in earlier rounds stay replaced in the menu when this throws.
            throw Failure(SourcesFile(project) + L": [Sources] " + key + L"=" + form +
                          L" is not a place relative to the project folder.");
        }
        const std::wstring found = FullPath(pathtext::WithTrailingBackslash(project.folder) + form);
        if (FileExists(found)) {
            // Noted before the assignment: `path` refers into the menu and still holds the old
            // spelling here.
            moved.push_back({source, path, found});
            path = found;
        }
    }
    return moved;
}

std::wstring OnAnotherDriveLine(std::wstring_view path) {
    return L" # Note: " + std::wstring(path) +
           L" is on another drive than the project folder: it is kept by its full path only, so a moved "
           L"project will not find it.";
}

// Changes only the loaded copy; the file itself is saved by Write.
SourcePlaces::SourcePlaces(const Project& project)
    : kept_(profile::ProfileFile::LoadForWriting(SourcesFile(project))) {
    const auto write = [&](const std::wstring& key, const std::wstring& value) {
        // An equal value does not count as a change, so a save that alters nothing leaves the file
        // alone. The comparison is exact: a path that differs only in letter case is stored anew.
        if (kept_.ReadString(kSection, key, L"") == value) {
            return;
        }
        kept_.WriteString(kSection, key, value);
        // A read drops the blanks and one pair of quotes around a value: such a value goes in quotes.
        if (kept_.ReadString(kSection, key, L"") != value) {
            kept_.WriteString(kSection, key, L"\"" + value + L"\"");
        }
        changed_ = true;
    };
    for (int source = 0; source <= kSlotCount; ++source) {
        const std::wstring& path = PathOfSource(project.menu, source);
        const std::wstring key = KeyOf(source);
        const std::wstring fullKey = key + std::wstring(kFullSuffix);
        const std::wstring keptFull = kept_.ReadString(kSection, fullKey, L"");
        const bool exists = !path.empty() && FileExists(path);
        if (!exists && !path.empty() && SameText(keptFull, path)) {
            // Missing at both places: the place kept waits for the file to follow.
            continue;
        }
        std::wstring relative = path.empty() ? L"" : RelativePath(project.folder, path).value_or(L"");
        // A form over the limit for reading a value is dropped whole, and the source goes on as
        // one without a relative form.
        if (relative.size() > profile::ProfileFile::kMaxValueRead) {
            relative.clear();
        }
        if (relative.empty() && exists && IsFullPath(path)) {
            fullPathsOnly_.push_back(path);
        }
        if (relative.empty()) {
            // Nothing to find it by: only a place kept before is cleared.
            if (!keptFull.empty() || !kept_.ReadString(kSection, key, L"").empty()) {
                // Form and full path are cleared together, since neither is used without the
                // other.
                write(key, L"");
                write(fullKey, L"");
            }
            continue;
        }
        write(key, relative);
        write(fullKey, path);
    }
}

void SourcePlaces::Write(Log& log) const {
    // Logged even when nothing changed, so each save repeats the note for as long as it applies.
    for (const std::wstring& path : fullPathsOnly_) {
        log.AddLine(OnAnotherDriveLine(path));
    }
    if (changed_) {
        kept_.Save();
    }
}

void WriteSourcePlaces(const Project& project, Log& log) {
    SourcePlaces(project).Write(log);
}

} // namespace disc
