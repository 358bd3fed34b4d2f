#pragma once
// The disc: everything a project's folder needs beside its menu file, copied from the program folder and
// the slots' source folders, each stage logged.
#include "disc/Medium.h"
#include "disc/Project.h"
#include "disc/Work.h"

#include <string>

namespace foldertree {
class ListingCache;
}

namespace disc {

// The five copy stages after the menu file was saved: Wiz, the logo, installer.exe, Autorun.inf and the
// slot folders. `programFolder` (with a trailing backslash) holds Wiz, installer.exe and Autorun.inf.
// What an earlier build left is brought up to date rather than copied again: a file whose size, last-write
// time and read-only mark equal its source's stays, and what Wiz or a slot's folder holds that its source
// no longer has goes, so the folder ends as a build into an empty one leaves it.
// No source is ever deleted; a file that could not be copied (or a stale one that could not be removed) is
// logged with its reason and the log ends saying the disc is incomplete. Throws Failure when a folder
// cannot be entered, Stopped when the monitor asked to stop: the file being copied is removed, what was
// done stays for the next build to complete, and one line says the disc is incomplete. True when no error
// line was logged: the program folder held Wiz, installer.exe and Autorun.inf and every file was copied;
// a missing logo or slot folder is only a warning. Listings the check took in `cache` are used rather
// than read again.
bool CopyBuildFiles(const Project& project, const std::wstring& programFolder, Log& log,
                    Monitor* monitor = nullptr, foldertree::ListingCache* cache = nullptr);

// The check before anything is copied, against `medium`. Its lines go to the log under a heading only when
// it finds something, so that a clean build logs as before. False when it found an error: the build must
// stop there. The folders it lists are kept in `cache`, when given, for the copy.
bool CheckBeforeCopy(const Project& project, const std::wstring& programFolder, Medium medium, Log& log,
                     foldertree::ListingCache* cache = nullptr);

// SaveProject, CheckBeforeCopy against the project's medium, then CopyBuildFiles over the same listings;
// false when the check stopped it or the disc is incomplete.
bool BuildProject(const Project& project, const std::wstring& programFolder, Log& log,
                  Monitor* monitor = nullptr);

} // namespace disc
