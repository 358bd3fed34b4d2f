/*
 * Reads single folders through the Win32 find calls and builds a tree's folder lists from them.
 * ReadFolder sorts one folder's entries into subfolders, links and files; CollectBelow feeds it
 * folder after folder through AppendChildren, which appends the subfolders to parallel lists, so
 * that one index names the same folder in each list in use. Links are kept apart from the
 * subfolders, so the walk does not descend into them. A ListingCache can stand between the walk
 * and the disk, and Changed has to be told of a change before the next read relies on it.
 */
#include "foldertree/Lists.h"

#include "foldertree/FindHandle.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "foldertree/TestHook.h"

#include <windows.h>

#include <algorithm>

namespace foldertree {
namespace {

// Setter and reader share this one object; as a local static it is built on first use, whatever
// the order of static initialisation elsewhere.
std::function<void(const std::wstring&)>& OnFolderRead() {
    static std::function<void(const std::wstring&)> hook;
    return hook;
}

// The volume-label attribute of old directory entries; no longer named by the headers.
constexpr DWORD volumeLabelAttribute = 0x8;

// On failure the handle is invalid and the reason is in GetLastError, which callers read before
// making another platform call.
HANDLE FindFirstIn(const std::wstring& folder, WIN32_FIND_DATAW& entry) {
    return FindFirstFileExW(JoinName(folder, L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                            nullptr, FIND_FIRST_EX_LARGE_FETCH);
}

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool LocaleLess(const std::wstring& a, const std::wstring& b) {
    const int order =
        CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                        b.c_str(), static_cast<int>(b.size()), nullptr, nullptr, 0);
    // A result of 0 means the comparison itself failed, so it is treated like equality and left to
    // the ordinal comparison. "Read" and "read" compare equal here, and then 'R' (82) sorts before
    // 'r' (114).
    if (order != CSTR_EQUAL && order != 0) {
        return order == CSTR_LESS_THAN;
    }
    // Names equal but for case can stand side by side on a case-sensitive file system.
    return a < b;
}

// Appends the listed sub-folders of folder `index` and returns how many there were.
std::size_t AppendChildren(TreeLists& lists, std::size_t index, bool withTargets, FilesSeen* filesSeen,
                           GoneFolders gone, ListingCache* cache) {
    FolderListing listing;
    const std::uint32_t error = ReadFolder(lists.SourcePaths[index], listing, cache);
    // IsGone lists the parent folder again, so it is asked only after an error and only when the
    // caller allows vanished folders.
    if (error != 0 && !(gone == GoneFolders::Skip && IsGone(lists.SourcePaths[index], error))) {
        throw PlatformFailure(error);
    }
    for (const std::wstring& name : listing.subfolders) {
        lists.SourceList.push_back(lists.SourceList[index] + L'\\' + name);
        lists.SourcePaths.push_back(JoinName(lists.SourcePaths[index], name));
        if (withTargets) {
            lists.TargetList.push_back(lists.TargetList[index] + L'\\' + name);
            lists.TargetPaths.push_back(JoinName(lists.TargetPaths[index], name));
        }
    }
    // Counted before the listing is moved away below, which would leave nothing to count.
    const std::size_t children = listing.subfolders.size();
    if (filesSeen != nullptr) {
        // Grows in step with the folder lists, so the new children already have empty slots that
        // are filled when the walk reaches them.
        filesSeen->resize(lists.SourceList.size());
        (*filesSeen)[index] = std::move(listing);
    }
    return children;
}

} // namespace

// A reparse point counts as a link when its tag stands for another name, as with symbolic links
// and junctions. A tag of 0 means unknown and counts as a link too, so that in doubt the entry is
// not walked into.
bool IsLink(std::uint32_t attributes, std::uint32_t reparseTag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag));
}

PathEntry LookUp(const std::wstring& path) {
    PathEntry at;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return at;
    }
    at.attributes = attributes;
    at.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // Only a directory entry carries the tag.
        WIN32_FIND_DATAW entry;
        FindHandle find(
            FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
        at.link = IsLink(attributes, find.Valid() ? entry.dwReserved0 : 0);
    }
    return at;
}

void SetOnFolderRead(std::function<void(const std::wstring&)> hook) {
    OnFolderRead() = std::move(hook);
}

// Appends to `listing`, so callers pass an empty one. After an error partway through, it holds the
// entries read so far, with the subfolders unsorted.
std::uint32_t ReadFolder(const std::wstring& folder, FolderListing& listing) {
    if (OnFolderRead()) {
        OnFolderRead()(folder);
    }
    WIN32_FIND_DATAW entry;
    FindHandle find(FindFirstIn(folder, entry));
    if (!find.Valid()) {
        const DWORD error = GetLastError();
        // A drive's root has no "." entry, so an empty one reports that nothing matched.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    do {
        const DWORD attributes = entry.dwFileAttributes;
        // In a do-while loop `continue` jumps to the condition, so the next entry is still
        // fetched.
        if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
            continue;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // The tag is only there for a reparse point.
            if (IsLink(attributes, entry.dwReserved0)) {
                listing.links.push_back({entry.cFileName, attributes, true});
            } else if (!IsDotEntry(entry.cFileName)) {
                listing.subfolders.emplace_back(entry.cFileName);
            }
        } else if ((attributes & volumeLabelAttribute) == 0) {
            listing.files.push_back({entry.cFileName, attributes, IsLink(attributes, entry.dwReserved0),
                                     (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow,
                                     (std::uint64_t{entry.ftLastWriteTime.dwHighDateTime} << 32) |
                                         entry.ftLastWriteTime.dwLowDateTime});
        }
    } while (FindNextFileW(find.Get(), &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        return error;
    }
    // Only subfolders are sorted, which fixes the order of the walk; files and links stay in the
    // order the file system gave.
    std::sort(listing.subfolders.begin(), listing.subfolders.end(), LocaleLess);
    return 0;
}

FolderListing ListFolder(const std::wstring& folder) {
    FolderListing listing;
    if (const std::uint32_t error = ReadFolder(folder, listing); error != 0) {
        throw PlatformFailure(error);
    }
    return listing;
}

// Reads into a local listing first, so a failed read is neither kept nor allowed to touch the
// caller's listing, and the next call tries the disk again.
std::uint32_t ListingCache::Read(const std::wstring& folder, FolderListing& listing) {
    if (const auto kept = listings_.find(folder); kept != listings_.end()) {
        listing = kept->second;
        return 0;
    }
    FolderListing read;
    const std::uint32_t error = ReadFolder(folder, read);
    if (error == 0) {
        listing = listings_.emplace(folder, std::move(read)).first->second;
    }
    return error;
}

// The parent's listing goes as well because it records the entry's name, attributes, size and
// time. Folders further up hold only the names of their subfolders, so they stay valid.
void ListingCache::Changed(const std::wstring& path) {
    const std::wstring parent = ParentOf(path);
    for (auto it = listings_.begin(); it != listings_.end();) {
        const bool dropped = IsWithin(it->first, path) ||
                             (!parent.empty() && CompareStringOrdinal(it->first.c_str(), -1, parent.c_str(),
                                                                      -1, TRUE) == CSTR_EQUAL);
        it = dropped ? listings_.erase(it) : std::next(it);
    }
}

std::uint32_t ReadFolder(const std::wstring& folder, FolderListing& listing, ListingCache* cache) {
    return cache != nullptr ? cache->Read(folder, listing) : ReadFolder(folder, listing);
}

// "Not found" alone does not prove a removal, so the parent must be readable and no longer name
// the folder. If c:\a\b went together with c:\a, listing c:\a fails too, and the question moves up
// to c:\, where a missing "a" settles it. A path without a parent is never reported as gone, which
// also ends the recursion.
bool IsGone(const std::wstring& folder, std::uint32_t error) {
    if (error != ERROR_PATH_NOT_FOUND && error != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    const std::wstring parent = ParentOf(folder);
    if (parent.empty()) {
        return false;
    }
    const std::wstring_view name = NameOf(folder);
    WIN32_FIND_DATAW entry;
    FindHandle find(FindFirstIn(parent, entry));
    // The raw search is used instead of ReadFolder, which would leave out a hidden folder and make
    // it look removed.
    if (!find.Valid()) {
        return IsGone(parent, GetLastError());
    }
    do {
        if (CompareStringOrdinal(entry.cFileName, -1, name.data(), static_cast<int>(name.size()), TRUE) ==
            CSTR_EQUAL) {
            return false;
        }
    } while (FindNextFileW(find.Get(), &entry));
    // Absence is proven only if the search ran to its end; a search broken off by another error
    // proves nothing.
    return GetLastError() == ERROR_NO_MORE_FILES;
}

void PutEntry(TreeLists& lists, const std::wstring& source, const std::wstring& target, bool withTarget) {
    lists.SourceList.push_back(source);
    lists.SourcePaths.push_back(PlatformPath(source));
    if (withTarget) {
        lists.TargetList.push_back(target);
        lists.TargetPaths.push_back(PlatformPath(target));
    }
}

void CollectBelow(TreeLists& lists, std::size_t index, bool withTargets, FilesSeen* filesSeen,
                  GoneFolders gone, ListingCache* cache) {
    // Children of a folder stand side by side, so a pending range of them is enough to walk on
    // depth first without recursion (a deep tree would otherwise exhaust the stack).
    struct Range {
        std::size_t next;
        std::size_t end;
    };
    std::vector<Range> pending;
    const std::size_t first = lists.SourceList.size();
    // `first` is taken before the call, so the range covers exactly what it appends. If the root
    // is at 0 and holds A and B, they get 1 and 2; A's child then gets 3 and is walked before B. A
    // parent's index is therefore always lower than those of its descendants.
    pending.push_back({first, first + AppendChildren(lists, index, withTargets, filesSeen, gone, cache)});
    while (!pending.empty()) {
        Range& top = pending.back();
        if (top.next == top.end) {
            pending.pop_back();
            continue;
        }
        // `top` must be advanced before the push below, which may move the vector's storage and
        // leave the reference dangling.
        const std::size_t folder = top.next++;
        const std::size_t children = lists.SourceList.size();
        pending.push_back(
            {children, children + AppendChildren(lists, folder, withTargets, filesSeen, gone, cache)});
    }
}

void CollectSubfolders(TreeLists& lists, const std::wstring& source, const std::wstring& target,
                       bool withTargets) {
    // `source` and `target` go in as a working entry that is taken out again, leaving only what the
    // walk appends.
    const std::size_t start = lists.SourceList.size();
    // The walk reads its starting folder by index, so the root has to be in the lists while it
    // runs.
    PutEntry(lists, source, target, withTargets);
    const auto dropWorkingEntry = [&] {
        lists.SourceList.erase(lists.SourceList.begin() + start);
        lists.SourcePaths.erase(lists.SourcePaths.begin() + start);
        if (withTargets) {
            lists.TargetList.erase(lists.TargetList.begin() + start);
            lists.TargetPaths.erase(lists.TargetPaths.begin() + start);
        }
    };
    try {
        CollectBelow(lists, start, withTargets);
    } catch (...) {
        // Folders appended before the failure remain in the lists; only the working entry is
        // removed.
        dropWorkingEntry();
        throw;
    }
    dropWorkingEntry();
}

} // namespace foldertree
