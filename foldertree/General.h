#pragma once
// Tree copy and tree delete over the folder walk, and the character search Open uses.
// Paths are absolute; a root may end in a backslash. Only one operation runs at a time.
#include "base/Failure.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foldertree {

class ListingCache; // Lists.h

// A file or folder a tree operation could not copy or delete, and the platform's reason. `removing` marks
// an entry a copy had to take away first (one the source no longer has) that stayed.
struct TreeFailure {
    std::wstring path;
    std::wstring reason;
    bool removing = false;
};
using TreeFailures = std::vector<TreeFailure>;

// Told how far a copy got: `bytes` more of a large file in the middle of its copy (`fileDone` false, every
// few megabytes), or the rest of a file's size once it was dealt with, copied, kept as it was or not
// (`fileDone` true). Returns false to stop the copy there: a file in the middle of its copy is deleted
// again, so that no half file is left, and the copy ends.
using CopyProgress = std::function<bool(std::uint64_t bytes, bool fileDone)>;

// The platform's error a copy returns for a file it stopped in the middle of, when its progress said stop.
inline constexpr std::uint32_t kCopyStopped = 1223; // ERROR_CANCELLED

// Deletes every listed file and link and then every folder that became empty, deepest first and the root
// last. Read-only files go too; hidden and system content stays, with every folder above it. A link (the
// root included) goes as the link: what it leads to is never walked, changed or deleted. A folder removed
// by someone else meanwhile counts as deleted. The current folder becomes "c:\" first. Returns false,
// doing nothing, when `root` is not an existing folder; true otherwise, however much could be deleted,
// with each file, link or folder that could not be deleted added to `failures`. Raises Failure when a
// folder of the tree cannot be entered, "c:\" cannot be made current, or `root` does not name exactly the
// folder it spells (a name ending in a dot or a blank). A `cache` is told what changed.
bool DeleteTree(const std::wstring& root, TreeFailures* failures = nullptr, ListingCache* cache = nullptr);

// Reproduces the listed folders and files of `source` under `target`, empty folders included, replacing
// files of the same name and keeping attributes and last-write times; with `clearFirst` the target is
// deleted as by DeleteTree beforehand, unless the source lies inside the target. Nothing is written
// through a link in the target. Returns false, touching nothing, when `source` is not an existing folder;
// true otherwise, with each file that could not be copied (as its source path) and each target folder that
// could not be made (once, for all it would have held) added to `failures`, together with what the
// clearing could not delete. Raises Failure when a folder of the source cannot be entered or a root does
// not name exactly the folder it spells. `progress` is told of each file as it goes; when it returns false
// the copy stops there and returns true.
bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst,
              TreeFailures* failures = nullptr, const CopyProgress& progress = {});

// CopyTree that spares what is already there: a target file whose size, last-write time and read-only
// mark equal its source's is kept as it is. With `removeStale`, `target` is then exactly what CopyTree
// with `clearFirst` makes of it, without being emptied first: a listed entry the source does not list
// (or lists as a file where it is a folder, or the other way round) is deleted as by DeleteTree, one it
// lists in another letter case is renamed to the source's spelling, a read-only file is replaced, and a
// link or file at `target` itself goes as by DeleteTree; what could not be deleted is added to `failures`
// with `removing` set. Hidden and system content stays, as DeleteTree leaves it. When one root lies in
// the other, nothing is removed. Returns and raises as CopyTree does. With `cache`, both trees are listed
// through it (unless one lies in the other), and it is told what changed.
bool MirrorTree(const std::wstring& source, const std::wstring& target, bool removeStale,
                TreeFailures* failures = nullptr, const CopyProgress& progress = {},
                ListingCache* cache = nullptr);

// One file as MirrorTree treats it: `target` is kept when it equals `source`, renamed first when only
// the letter case of its name differs from `target`'s, else replaced by a copy (a read-only file or a link
// there goes first). Both paths as a caller gives them. `progress` as for a tree; returns 0, kCopyStopped
// when progress said stop (no half file is left), or the platform's error. A `cache` is told what changed.
std::uint32_t MirrorFile(const std::wstring& source, const std::wstring& target,
                         const CopyProgress& progress = {}, ListingCache* cache = nullptr);

// The files CopyTree would copy from `source` and their bytes, as the walk lists them now. Raises Failure
// as CopyTree does; with `cache`, lists through it.
struct TreeSize {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};
TreeSize MeasureTree(const std::wstring& source, ListingCache* cache = nullptr);

// The smallest position p >= start (counted from 1) at which `text` holds `ch`, or 0 when there is none.
// `ch` is a character of the system's 8-bit code page; a start of 0 counts as 1.
std::int32_t PosFrom(std::wstring_view text, char ch, std::uint16_t start);

} // namespace foldertree
