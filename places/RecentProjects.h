#pragma once
// The recent projects: up to eight project folders, newest first, kept in the settings file (Places) and
// written all or nothing. What the editor shows of a project: its name in the caption and in the list.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace places {

inline constexpr std::size_t kRecentCount = 8;

// The folders, newest first, at most eight, none twice (letter case aside); none when the settings file is
// missing. Throws Failure naming the file when it cannot be read.
std::vector<std::wstring> ReadRecentProjects(const std::wstring& settingsFile);

// Puts the project folder first, dropping an earlier mention of it, and keeps the eight newest. Returns the
// list as written. Throws Failure, leaving the file as it was, when it cannot be read or written.
std::vector<std::wstring> AddRecentProject(const std::wstring& settingsFile, std::wstring_view folder);

// Takes the project folder off the list. Returns the list as written.
std::vector<std::wstring> DropRecentProject(const std::wstring& settingsFile, std::wstring_view folder);

// Whether a project is still in `folder`: its menu file is there.
bool ProjectIsThere(const std::wstring& folder);

// "The project C:\Discs\Demo is gone: ..." for a chosen recent project that is no longer there.
std::wstring GoneProjectText(std::wstring_view folder);

// The folder of recent project `index` (0 is the newest) when it is still there. A project that is gone
// is taken off the list, and Failure with GoneProjectText is thrown; so is an index beyond the list.
std::wstring RecentProjectToOpen(const std::wstring& settingsFile, std::size_t index);

// The project's name: its folder's last name ("Demo" for C:\Discs\Demo).
std::wstring ProjectName(std::wstring_view folder);

// "Demo - Trellis" for a project in ...\Demo; `title` alone without a project.
std::wstring CaptionFor(std::wstring_view folder, std::wstring_view title);

// The recent list's item `index` (0 is the newest): "&1 Demo  (C:\Discs\Demo)", its number as the key.
std::wstring RecentItemCaption(std::size_t index, std::wstring_view folder);

} // namespace places
