#pragma once
// Path text as both programs join and split it: plain concatenation with backslashes.
#include <string>
#include <string_view>

namespace pathtext {

// A path cut after its last backslash or colon, in views of it. A path with neither is all name.
struct PathParts {
    std::wstring_view folder; // up to and including that separator
    std::wstring_view name;   // after it
    // The folder as a path of its own: without its last backslash, unless that belongs to a root ("C:\",
    // "\", the doubled one of "\\server"); a drive's colon stays ("C:").
    std::wstring_view parent;
};
PathParts Split(std::wstring_view path);

// The text after the last backslash or colon; a path with neither is taken whole.
std::wstring FileNamePart(std::wstring_view path);

// The text up to and including the last backslash or colon; empty when there is neither.
std::wstring FolderPart(std::wstring_view path);

// A folder with exactly one trailing backslash added when it has none.
std::wstring WithTrailingBackslash(std::wstring_view folder);

// The application title a program gets from its executable's path: the file name cut at its first dot,
// every character after the first in lower case ("C:\Disc\SETUP.EXE" gives "Setup").
std::wstring ApplicationTitleFromPath(std::wstring_view executablePath);

} // namespace pathtext
