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

// Deletes every listed file and link and then every folder that became empty, deepest first and the root
// last. Read-only files go too; hidden and system content stays, with every folder above it. A link (the
// root included) goes as the link: what it leads to is never walked, changed or deleted. A folder removed
// by someone else meanwhile counts as deleted. The current folder becomes "c:\" first. Returns false,
// doing nothing, when `root` is not an existing folder; true otherwise, however much could be deleted,
// with each file, link or folder that could not be deleted added to `failures`. Raises Failure when a
// folder of the tree cannot be entered, "c:\" cannot be made current, or `root` does not name exactly the
// folder it spells (a name ending in a dot or a blank).
bool DeleteTree(const std::wstring& root, TreeFailures* failures = nullptr);

// Reproduces the listed folders and files of `source` under `target`, empty folders included, replacing
// files of the same name and keeping attributes; with `clearFirst` the target is deleted as by DeleteTree
// beforehand, unless the source lies inside the target. Nothing is written through a link in the target.
// Returns false, touching nothing, when `source` is not an existing folder; true otherwise, with each
// file that could not be copied (as its source path) and each target folder that could not be made (once,
// for all it would have held) added to `failures`, together with what the clearing could not delete.
// Raises Failure when a folder of the source cannot be entered or a root does not name exactly the
// folder it spells.
bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst,
              TreeFailures* failures = nullptr);

// The smallest position p >= start (counted from 1) at which `text` holds `ch`, or 0 when there is none.
// `ch` is a character of the system's 8-bit code page; a start of 0 counts as 1.
std::int32_t PosFrom(std::wstring_view text, char ch, std::uint16_t start);

} // namespace foldertree
