#pragma once
// The folder walk and the listing rules that decide what the tree operations see in a folder.
#include "menufile/Failure.h"

#include <cstdint>
#include <string>
#include <vector>

namespace foldertree {

struct ListedFile {
    std::wstring name;
    std::uint32_t attributes;
};

// What a folder shows the tree operations, names exactly as the file system reports them.
// Sub-folders: not "." or "..", neither hidden nor system, and no links to folders (junctions,
// symbolic links), which are never walked so that a walk always ends and never leaves its tree.
// In ascending name order, compared case-insensitively by the user's locale.
// Files: every entry that is no folder and neither hidden, system nor a volume label.
struct FolderListing {
    std::vector<std::wstring> subfolders;
    std::vector<ListedFile> files;
};

// Lists `folder`, a path in long form (see LongPath.h). A folder that cannot be entered raises
// Failure with the platform's text for the reason.
FolderListing ListFolder(const std::wstring& folder);

// The working state of one tree operation. SourceList holds the folders of a tree, each written as its
// parent's entry, a backslash and its name; TargetList[i] is the folder that receives the contents of
// SourceList[i]. SourcePaths and TargetPaths hold the same folders in long form, for the platform.
struct TreeLists {
    std::vector<std::wstring> SourceList;
    std::vector<std::wstring> TargetList;
    std::vector<std::wstring> SourcePaths;
    std::vector<std::wstring> TargetPaths;
};

// Puts `source` in as the next entry (and, with `withTarget`, `target`), as an operation puts its roots in.
void PutEntry(TreeLists& lists, const std::wstring& source, const std::wstring& target, bool withTarget);

// The listed files of each folder as the walk saw them, at the folder's index in the lists.
using FilesSeen = std::vector<std::vector<ListedFile>>;

// Walks the tree below entry `index` as CollectSubfolders walks below its `source`; with `filesSeen`,
// keeps the files of every folder it lists (entry `index` included) there.
void CollectBelow(TreeLists& lists, std::size_t index, bool withTargets, FilesSeen* filesSeen = nullptr);

// Appends the listed sub-folders of `source`, all children of a folder before any grandchild, each
// folder after its parent; with `withTargets`, also the matching folders under `target` (which is
// otherwise unused). Folders that appear after a folder was listed are not seen, so a copy that lands
// inside its own source is never walked. Raises Failure when a folder cannot be entered.
void CollectSubfolders(TreeLists& lists, const std::wstring& source, const std::wstring& target,
                       bool withTargets);

} // namespace foldertree
