#pragma once
// The folder walk and the listing rules that decide what the tree operations see in a folder.
#include "base/Failure.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace foldertree {

// Whether an entry with these attributes and reparse tag is a link: a reparse point whose tag is a name
// surrogate (mount points, symbolic links), or one without a tag, as Wine shows a host's symbolic link.
// Other reparse points (cloud placeholders, de-duplicated files) hold their data in place: real folders
// and files.
bool IsLink(std::uint32_t attributes, std::uint32_t reparseTag);

struct ListedFile {
    std::wstring name;
    std::uint32_t attributes;
    bool link = false;
    std::uint64_t size = 0;      // as the listing saw it
    std::uint64_t lastWrite = 0; // the last-write time as the listing saw it, in the platform's ticks
};

// What stands at a path: a folder (a link to one included), and whether it is a link.
struct PathEntry {
    bool folder = false;
    bool link = false;
    std::uint32_t attributes = 0;
};

// Looks at `path` (in long form) itself, not at what a link there leads to. Nothing there is no folder.
PathEntry LookUp(const std::wstring& path);

// What a folder shows the tree operations, names exactly as the file system reports them.
// Sub-folders: not "." or "..", neither hidden nor system, and no links, which are never walked so that
// a walk always ends and never leaves its tree. In ascending name order, compared case-insensitively by
// the user's locale. Links: the links to folders the same rules would otherwise list.
// Files: every entry that is no folder and neither hidden, system nor a volume label, links to files
// included.
struct FolderListing {
    std::vector<std::wstring> subfolders;
    std::vector<ListedFile> links;
    std::vector<ListedFile> files;
};

// Lists `folder`, a path in long form (see LongPath.h), into `listing`. Returns 0, or the platform's
// error when the folder cannot be entered.
std::uint32_t ReadFolder(const std::wstring& folder, FolderListing& listing);

// ReadFolder that raises Failure with the platform's text for the reason.
FolderListing ListFolder(const std::wstring& folder);

// Listings of folders read once and handed out again, so that the walks of one build (its check's plan,
// the sizes it expects, its copies) list each folder only once. Whatever writes below a folder tells the
// cache through Changed, so that the next walk lists what is there then.
class ListingCache {
public:
    // ReadFolder of `folder` (in long form), the earlier listing when it was read before and not changed
    // since. Only listings that succeeded are kept.
    std::uint32_t Read(const std::wstring& folder, FolderListing& listing);

    // Something was written, renamed or deleted at `path` (in long form): the listings of `path`, of
    // everything below it and of the folder that holds it are read again when next asked for. Letter case
    // is ignored, so that another spelling of the same folder is dropped too.
    void Changed(const std::wstring& path);

private:
    std::map<std::wstring, FolderListing> listings_; // by the path as it was asked for
};

// ReadFolder through `cache`, or directly without one.
std::uint32_t ReadFolder(const std::wstring& folder, FolderListing& listing, ListingCache* cache);

// True when the listing of `folder` failed with `error` because the folder is no longer there: its
// parent, or the nearest parent still there, no longer lists it. A folder beyond the platform's path
// limit fails with the same errors but is still listed.
bool IsGone(const std::wstring& folder, std::uint32_t error);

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

// The listing of each folder as the walk saw it, at the folder's index in the lists (its sub-folders are
// also in the lists, in the same order).
using FilesSeen = std::vector<FolderListing>;

// What the walk does with a folder that was removed after its parent was listed.
enum class GoneFolders { Raise, Skip };

// Walks the tree below entry `index` as CollectSubfolders walks below its `source`; with `filesSeen`,
// keeps the files and links of every folder it lists (entry `index` included) there; with `cache`, lists
// through it.
void CollectBelow(TreeLists& lists, std::size_t index, bool withTargets, FilesSeen* filesSeen = nullptr,
                  GoneFolders gone = GoneFolders::Raise, ListingCache* cache = nullptr);

// Appends the listed sub-folders of `source`, all children of a folder before any grandchild, each
// folder after its parent; with `withTargets`, also the matching folders under `target` (which is
// otherwise unused). Folders that appear after a folder was listed are not seen, so a copy that lands
// inside its own source is never walked. Raises Failure when a folder cannot be entered.
void CollectSubfolders(TreeLists& lists, const std::wstring& source, const std::wstring& target,
                       bool withTargets);

} // namespace foldertree
