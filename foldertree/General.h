#pragma once
// Tree copy and tree delete over the folder walk, and the character search Open uses.
// Paths are absolute; a root may end in a backslash. Only one operation runs at a time.
#include "menufile/Failure.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foldertree {

// A file or folder a tree operation could not copy or delete, and the platform's reason.
struct TreeFailure {
    std::wstring path;
    std::wstring reason;
};
using TreeFailures = std::vector<TreeFailure>;

// Deletes every listed file and then every folder that became empty, deepest first and the root
// last. Read-only files go too; hidden and system content stays, with every folder above it. Links
// to folders are left alone (never followed), so they keep their folder as well. The current folder
// becomes "c:\" first. Returns false, doing nothing, when `root` is not an existing folder; true
// otherwise, however much could be deleted. Raises Failure when a folder of the tree cannot be entered
// or "c:\" cannot be made current.
bool DeleteTree(const std::wstring& root, TreeFailures* failures = nullptr);

// Reproduces the listed folders and files of `source` under `target`, empty folders included, replacing
// files of the same name and keeping attributes; with `clearFirst` the target is deleted as by DeleteTree
// beforehand, unless the source lies inside the target. Returns false, touching nothing, when `source`
// is not an existing folder; true otherwise, whatever single copy failed. Raises Failure when a folder of
// the source cannot be entered.
bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst,
              TreeFailures* failures = nullptr);

// The smallest position p >= start (counted from 1) at which `text` holds `ch`, or 0 when there is none.
// `ch` is a character of the system's 8-bit code page; a start of 0 counts as 1.
std::int32_t PosFrom(std::wstring_view text, char ch, std::uint16_t start);

} // namespace foldertree
