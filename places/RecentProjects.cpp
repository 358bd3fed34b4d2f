/*
 * Keeps the recent project folders, newest first, in numbered keys of the settings file. Nothing
 * is cached: each change reads the list, edits it in memory and writes every slot back. Reading
 * and adding both go through Keep, which holds the list to non-empty, distinct folders within
 * kRecentCount. Opening an entry whose menu file has gone also removes it from the list.
 */
#include "places/RecentProjects.h"

#include "base/Failure.h"
#include "base/PathText.h"
#include "disc/Project.h"
#include "menufile/ProfileFile.h"

#include <windows.h>

#include <algorithm>

namespace places {
namespace {

constexpr std::wstring_view kSection = L"Recent";

// Keys count from 1, so index 0 is Project1.
std::wstring KeyOf(std::size_t index) {
    return L"Project" + std::to_wstring(index + 1);
}

bool SameFolder(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// `folder` added to `list` unless it is there already, while there is room.
void Keep(std::vector<std::wstring>& list, std::wstring folder) {
    if (folder.empty() || list.size() == kRecentCount) {
        return;
    }
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const std::wstring& kept) { return SameFolder(kept, folder); });
    if (!known) {
        list.push_back(std::move(folder));
    }
}

std::vector<std::wstring> Write(const std::wstring& settingsFile, const std::vector<std::wstring>& list) {
    std::vector<profile::ProfileEntry> entries;
    // Slots beyond the list are written empty. If A, B, C lost C and only two keys were written,
    // Project3 would still hold C and the next read would bring it back.
    for (std::size_t index = 0; index < kRecentCount; ++index) {
        entries.push_back({std::wstring(kSection), KeyOf(index), index < list.size() ? list[index] : L""});
    }
    profile::WriteProfileStrings(settingsFile, entries);
    return list;
}

} // namespace

std::vector<std::wstring> ReadRecentProjects(const std::wstring& settingsFile) {
    const profile::ProfileFile settings = profile::ProfileFile::Load(settingsFile);
    std::vector<std::wstring> list;
    for (std::size_t index = 0; index < kRecentCount; ++index) {
        // Keep skips empty slots, so gaps close up: with Project2 empty, the folder in Project3
        // gets index 1.
        Keep(list, disc::ProjectFolderSpelling(settings.ReadString(kSection, KeyOf(index), L"")));
    }
    return list;
}

std::vector<std::wstring> AddRecentProject(const std::wstring& settingsFile, std::wstring_view folder) {
    std::vector<std::wstring> list;
    // The new folder goes in first, and Keep then rejects its older entry: adding B to A, B, C
    // gives B, A, C. In a full list a new folder pushes out the last one.
    Keep(list, disc::ProjectFolderSpelling(folder));
    for (std::wstring& kept : ReadRecentProjects(settingsFile)) {
        Keep(list, std::move(kept));
    }
    return Write(settingsFile, list);
}

std::vector<std::wstring> DropRecentProject(const std::wstring& settingsFile, std::wstring_view folder) {
    std::vector<std::wstring> list = ReadRecentProjects(settingsFile);
    std::erase_if(list, [&](const std::wstring& kept) {
        return SameFolder(kept, disc::ProjectFolderSpelling(folder));
    });
    return Write(settingsFile, list);
}

// Looks for the menu file, so a folder that remains without it counts as gone.
bool ProjectIsThere(const std::wstring& folder) {
    return disc::FileExists(pathtext::WithTrailingBackslash(folder) + std::wstring(menufile::kMenuFileName));
}

std::wstring GoneProjectText(std::wstring_view folder) {
    return L"The project " + std::wstring(folder) + L" is gone: its menu file " +
           pathtext::WithTrailingBackslash(folder) + std::wstring(menufile::kMenuFileName) +
           L" is not there any more. It was taken off the list of recent projects.";
}

std::wstring RecentProjectToOpen(const std::wstring& settingsFile, std::size_t index) {
    const std::vector<std::wstring> list = ReadRecentProjects(settingsFile);
    if (index >= list.size()) {
        throw Failure(L"There is no recent project number " + std::to_wstring(index + 1) + L".");
    }
    const std::wstring& folder = list[index];
    if (!ProjectIsThere(folder)) {
        // Dropped before the throw, because the message says it was taken off. `folder` refers to
        // this function's own list and stays valid, as DropRecentProject reads a separate one.
        DropRecentProject(settingsFile, folder);
        throw Failure(GoneProjectText(folder));
    }
    return folder;
}

std::wstring ProjectName(std::wstring_view folder) {
    return pathtext::FileNamePart(disc::ProjectFolderSpelling(folder));
}

std::wstring CaptionFor(std::wstring_view folder, std::wstring_view title) {
    const std::wstring name = ProjectName(folder);
    // With the title Trellis, D:\Discs\Summer gives "Summer - Trellis"; a folder without a name
    // part gives the title alone.
    return name.empty() ? std::wstring(title) : name + L" - " + std::wstring(title);
}

std::wstring RecentItemCaption(std::size_t index, std::wstring_view folder) {
    // A '&' of the folder's own would underline the letter after it.
    const auto doubled = [](std::wstring_view text) {
        std::wstring out;
        for (const wchar_t c : text) {
            out += c;
            if (c == L'&') {
                out += L'&';
            }
        }
        return out;
    };
    // The first '&' stays single to make the number the access key: index 0 gives "&1 Summer
    // (D:\Discs\Summer)", while a folder named R&B appears as R&&B in both places.
    return L"&" + std::to_wstring(index + 1) + L" " + doubled(ProjectName(folder)) + L"  (" +
           doubled(folder) + L")";
}

} // namespace places
