#pragma once
// Where a project lives and whether Trellis may work there: the folder a chosen menu file names, full
// paths, and the checks (with their messages) that keep a save from writing half a project.
#include "disc/Project.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace disc {

// `path` made absolute against the current folder, "." and ".." taken out. Throws Failure naming it when
// the system cannot make it whole.
std::wstring FullPath(const std::wstring& path);

// Whether `path` is whole by itself: "C:\..." or "\\server\share\...". "D:setup.exe" (relative to drive
// D's own current folder), "\setup.exe" and "setup.exe" are not.
bool IsFullPath(std::wstring_view path);

// Whether files can be made and deleted in `folder`: a probe file is made there and deleted again, since
// attributes (a read-only folder, an ACL) do not tell what the system will refuse. WriteRefusal gives 0
// when they can, else the platform's error code, for a message that names the reason.
std::uint32_t WriteRefusal(const std::wstring& folder);
bool CanWriteIn(const std::wstring& folder);

// The project folder of a chosen menu file: the folder it is in, made full.
std::wstring ProjectFolderOfMenuFile(const std::wstring& menuFile);

// Throws Failure naming the menu file when its folder is missing or Trellis cannot write there, where
// Save and Build must write; for Open and before anything is written.
void CheckProjectCanBeWritten(const std::wstring& menuFile);

// Throws Failure naming the folder when the project folder of a project that was open is gone (moved or
// deleted meanwhile): a save would otherwise make a new, empty folder there with only the menu file.
void CheckProjectStillThere(const Project& project);

// Throws Failure naming the path when it is relative to the current folder of a drive ("D:setup.exe"):
// what that names depends on the folder that drive was last in, which no script can rely on.
void CheckNotDriveRelative(std::wstring_view path);

} // namespace disc
