/*
 * Answers simple questions about paths and loads and saves a project. Loading reads the menu
 * before FindMovedSources gets the project. Saving checks the menu's text, then makes the folder,
 * writes the menu file and last the source places.
 */
#include "disc/Project.h"

#include "base/PathText.h"
#include "disc/SourcePaths.h"

#include <windows.h>

namespace disc {

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Gives 0 for an empty file and also when the path cannot be queried. The halves join into 64
// bits: high 1 and low 5 make 4,294,967,301.
std::uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// "D:\Disc\/" becomes "D:\Disc", and a drive's root "C:\" becomes "C:", to which PathOf adds the
// backslash again.
std::wstring ProjectFolderSpelling(std::wstring_view folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.remove_suffix(1);
    }
    return std::wstring(folder);
}

std::wstring Project::PathOf(std::wstring_view name) const {
    return pathtext::WithTrailingBackslash(folder) + std::wstring(name);
}

std::wstring Project::SlotFolder(int slot) const {
    return PathOf(L"Inst0" + std::to_wstring(slot));
}

Project LoadProject(std::wstring_view folder) {
    Project project{ProjectFolderSpelling(folder), {}};
    // Without a menu to read, the project keeps an empty default menu instead of failing.
    if (std::optional<menufile::Menu> menu = menufile::ReadMakerMenu(project.MenuFile())) {
        project.menu = std::move(*menu);
    }
    FindMovedSources(project);
    return project;
}

void SaveProject(const Project& project, Log& log) {
    // Text the file cannot hold stops the save before anything, the folder included, is made.
    menufile::CheckMenuValues(project.menu, project.MenuFile());
    // Built before anything is written, and written out only after the menu file.
    const SourcePlaces places(project);
    log.AddLine(L"Creating Project Directory...");
    if (FolderExists(project.folder)) {
        log.AddLine(L" # Directory allready exists.");
    } else if (CreateDirectoryW(project.folder.c_str(), nullptr)) {
        log.AddLine(L" # New Directory Created.");
    }
    log.AddLine(L".");
    log.AddLine(L"Creating LUM File...");
    menufile::WriteMenuFile(project.MenuFile(), project.menu);
    log.AddLine(L" # LUM file Created.");
    places.Write(log);
}

} // namespace disc
