#include "foldertree/General.h"

#include "foldertree/Entries.h"
#include "foldertree/FileCopy.h"
#include "foldertree/FindHandle.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "foldertree/TestHook.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace foldertree {
namespace {

std::function<void()>& AfterDeleteWalk() {
    static std::function<void()> hook;
    return hook;
}

bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What is already gone counts as deleted.
DWORD UnlessGone(DWORD error) {
    return IsNotFound(error) ? 0 : error;
}

// Adds `path` with the platform's text for `error`, if any.
void Report(TreeFailures* failures, std::wstring path, DWORD error, bool removing = false) {
    if (failures != nullptr && error != 0) {
        failures->push_back({std::move(path), PlatformFailure(error).Text(), removing});
    }
}

// Marks the failures added since `from` as entries that were to go.
void MarkRemoving(TreeFailures* failures, std::size_t from) {
    if (failures != nullptr) {
        for (std::size_t i = from; i < failures->size(); ++i) {
            (*failures)[i].removing = true;
        }
    }
}

// A folder of the lists as the caller spells it: the root as given, then the rest with one separator.
std::wstring Spelled(const std::vector<std::wstring>& list, std::size_t index) {
    const std::wstring& root = list.front();
    const std::wstring& folder = list[index];
    if (index != 0 && root.ends_with(L'\\')) {
        return root + folder.substr(root.size() + 1);
    }
    return folder;
}

void MakeCurrentOutsideTrees() {
    if (!SetCurrentDirectoryW(L"c:\\")) {
        throw PlatformFailure(GetLastError());
    }
}

// Deletes the files and links of folder `index` of the walk, as the walk saw them, and then the folder.
// `rootName` is the root's PlatformName: below it, a folder of the walk is named by the names the walk
// listed (it holds no links), which spares asking the platform for every folder.
void DeleteFolder(const TreeLists& lists, std::size_t index, const FolderListing& seen,
                  const std::wstring& rootName, TreeFailures* failures) {
    const std::wstring& folder = lists.SourcePaths[index];
    std::wstring_view below = std::wstring_view(folder).substr(lists.SourcePaths.front().size());
    if (below.starts_with(L'\\')) {
        below.remove_prefix(1);
    }
    FolderEntries entries(folder, rootName.empty() || below.empty() ? rootName : JoinName(rootName, below));
    const std::wstring spelled = Spelled(lists.SourceList, index);
    const auto deleteAll = [&](const FolderListing& listing, const std::unordered_set<std::wstring>* done) {
        for (const auto* group : {&listing.files, &listing.links}) {
            for (const ListedFile& entry : *group) {
                if (done == nullptr || !done->contains(entry.name)) {
                    const bool readOnly = (entry.attributes & FILE_ATTRIBUTE_READONLY) != 0;
                    Report(failures, JoinName(spelled, entry.name),
                           UnlessGone(entries.Delete(entry.name, readOnly)));
                }
            }
        }
    };
    deleteAll(seen, nullptr);
    if (RemoveDirectoryW(folder.c_str())) {
        return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_DIR_NOT_EMPTY) {
        // Files are deleted as they are when their folder's turn comes: what came meanwhile goes too.
        FolderListing now;
        if (const DWORD listError = ReadFolder(folder, now); listError != 0) {
            if (IsGone(folder, listError)) {
                return;
            }
            throw PlatformFailure(listError);
        }
        std::unordered_set<std::wstring> done;
        for (const auto* group : {&seen.files, &seen.links}) {
            for (const ListedFile& entry : *group) {
                done.insert(entry.name);
            }
        }
        deleteAll(now, &done);
        error = RemoveDirectoryW(folder.c_str()) ? 0 : GetLastError();
    }
    // Content that is not listed keeps its folder by design; content that failed is reported itself.
    if (error != ERROR_DIR_NOT_EMPTY) {
        Report(failures, spelled, UnlessGone(error));
    }
}

// Where the files of a target folder go.
struct TargetFolder {
    bool existed = false;
    DWORD error = 0;
};

// Makes `folder` with any missing parents. A folder already there is taken, unless it is a link: what
// is copied into it would land outside the tree.
TargetFolder MakeTargetFolder(const std::wstring& folder) {
    std::vector<std::wstring> missing{folder}; // innermost first
    DWORD error = 0;
    while (!CreateDirectoryW(missing.back().c_str(), nullptr)) {
        error = GetLastError();
        std::wstring parent = ParentOf(missing.back());
        if (error != ERROR_PATH_NOT_FOUND || parent.empty()) {
            break;
        }
        missing.push_back(std::move(parent));
        error = 0;
    }
    if (error == 0 || (error == ERROR_ALREADY_EXISTS && missing.size() > 1)) {
        missing.pop_back();
        error = 0;
    }
    while (error == 0 && !missing.empty()) {
        if (!CreateDirectoryW(missing.back().c_str(), nullptr)) {
            error = GetLastError();
        } else {
            missing.pop_back();
        }
    }
    if (error == ERROR_ALREADY_EXISTS && missing.size() == 1) {
        const PathEntry at = LookUp(folder);
        if (at.folder && !at.link) {
            return {true, 0};
        }
    }
    return {false, error};
}

std::wstring FoldedCase(const std::wstring& name) {
    std::wstring folded = name;
    CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

// The file names of a target folder that was there before, with the links among them, so that no copy
// replaces what a link leads to.
class TargetNames {
public:
    TargetNames() = default;
    // `listing` as far as `complete` says the folder could be read.
    TargetNames(const FolderListing& listing, bool complete) : complete_(complete) {
        for (const ListedFile& file : listing.files) {
            (file.link ? links_ : files_).insert(FoldedCase(file.name));
        }
    }
    // Whether a file of that name may be there, unlisted or not.
    bool MayHaveFile(const std::wstring& name) const {
        return !complete_ || files_.contains(FoldedCase(name));
    }
    bool HasLink(const std::wstring& name) const { return links_.contains(FoldedCase(name)); }

private:
    std::unordered_set<std::wstring> files_;
    std::unordered_set<std::wstring> links_;
    bool complete_ = true;
};

// 0 when a copy may replace whatever is at `name` in a target folder that was there before: a link there
// goes first, as the link, and an entry the platform reaches only through a link it cannot show stays.
DWORD ClearForCopy(FolderEntries& entries, const TargetNames& names, const ListedFile& file) {
    if (names.HasLink(file.name)) {
        return UnlessGone(entries.Delete(file.name, false));
    }
    if (names.MayHaveFile(file.name)) {
        const DWORD error = entries.CheckItself(file.name);
        return error == ERROR_NOT_SUPPORTED ? error : 0;
    }
    return 0;
}

// DeleteTree of `rootPath` (in long form), its failures spelt from `spelled`.
bool DeleteTreeAt(const std::wstring& rootPath, const std::wstring& spelled, TreeFailures* failures) {
    const PathEntry at = LookUp(rootPath);
    if (!at.folder) {
        return false;
    }
    if (at.link) {
        MakeCurrentOutsideTrees();
        FolderEntries parent(ParentOf(rootPath));
        const bool readOnly = (at.attributes & FILE_ATTRIBUTE_READONLY) != 0;
        Report(failures, spelled, UnlessGone(parent.Delete(std::wstring(NameOf(rootPath)), readOnly)));
        return true;
    }
    TreeLists lists;
    lists.SourceList.push_back(spelled);
    lists.SourcePaths.push_back(rootPath);
    FilesSeen seen;
    CollectBelow(lists, 0, false, &seen, GoneFolders::Skip);
    if (AfterDeleteWalk()) {
        AfterDeleteWalk()();
    }

    // No folder of the tree may be current while it is removed.
    MakeCurrentOutsideTrees();
    const std::wstring rootName = FolderEntries::PlatformName(rootPath);
    for (std::size_t i = lists.SourcePaths.size(); i-- > 0;) {
        DeleteFolder(lists, i, seen[i], rootName, failures);
    }
    return true;
}

struct CopyRules {
    bool clearFirst = false;
    bool spareEqual = false;  // keep target files that equal their source
    bool removeStale = false; // and take away what the source does not list
};

bool ReadOnly(const ListedFile& file) {
    return (file.attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Whether the copy a target holds is its source's as the platform's copy made it.
bool SameFile(const ListedFile& source, const ListedFile& target) {
    return !source.link && !target.link && source.size == target.size &&
           source.lastWrite == target.lastWrite && ReadOnly(source) == ReadOnly(target);
}

// Gives the entry `from` of `folder` (in long form) the spelling `to`, which differs only in letter case,
// through a name of its own: a platform that ignores case might take the new name for the old entry.
DWORD Respell(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    const std::wstring between = JoinName(folder, to + L".~respelt");
    if (!MoveFileExW(JoinName(folder, from).c_str(), between.c_str(), 0)) {
        return GetLastError();
    }
    if (!MoveFileExW(between.c_str(), JoinName(folder, to).c_str(), 0)) {
        const DWORD error = GetLastError();
        MoveFileExW(between.c_str(), JoinName(folder, from).c_str(), 0);
        return error;
    }
    return 0;
}

ListedFile Listed(const WIN32_FIND_DATAW& entry) {
    return {entry.cFileName, entry.dwFileAttributes, IsLink(entry.dwFileAttributes, entry.dwReserved0),
            (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow,
            (std::uint64_t{entry.ftLastWriteTime.dwHighDateTime} << 32) |
                entry.ftLastWriteTime.dwLowDateTime};
}

// The entry at `path` (in long form) itself, with the name it is stored under; nothing when there is none,
// with the platform's reason in `error`.
std::optional<ListedFile> FindEntry(const std::wstring& path, DWORD* error = nullptr) {
    WIN32_FIND_DATAW entry;
    FindHandle find(
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    if (!find.Valid()) {
        if (error != nullptr) {
            *error = GetLastError();
        }
        return std::nullopt;
    }
    return Listed(entry);
}

// Makes the listed entries of an existing target folder those of its source before any file is copied:
// what the source does not list, or lists as the other kind, goes; what it lists in another letter case
// takes its spelling. `there` (the target's listing) is changed to match.
void PutInLine(const std::wstring& folder, const std::wstring& spelled, const FolderListing& source,
               FolderListing& there, FolderEntries& entries, TreeFailures* failures) {
    struct Wanted {
        std::wstring name;
        bool folder;
    };
    std::unordered_map<std::wstring, Wanted> wanted; // by folded name
    for (const ListedFile& file : source.files) {
        wanted.emplace(FoldedCase(file.name), Wanted{file.name, false});
    }
    for (const std::wstring& name : source.subfolders) {
        wanted.emplace(FoldedCase(name), Wanted{name, true});
    }
    std::unordered_set<std::wstring> present;
    for (const auto* group : {&there.files, &there.links}) {
        for (const ListedFile& entry : *group) {
            present.insert(entry.name);
        }
    }
    present.insert(there.subfolders.begin(), there.subfolders.end());

    // The name an entry keeps, or empty when it must go.
    const auto keptName = [&](const std::wstring& name, bool isFolder, bool link) -> std::wstring {
        const auto found = wanted.find(FoldedCase(name));
        if (link || found == wanted.end() || found->second.folder != isFolder) {
            return {};
        }
        const std::wstring& spelling = found->second.name;
        if (spelling == name) {
            return name;
        }
        // A twin already in the source's spelling stays in its place.
        if (present.contains(spelling) || Respell(folder, name, spelling) != 0) {
            return {};
        }
        return spelling;
    };
    const auto removeFile = [&](const ListedFile& entry) {
        Report(failures, JoinName(spelled, entry.name),
               UnlessGone(entries.Delete(entry.name, ReadOnly(entry))), true);
    };
    for (auto* group : {&there.files, &there.links}) {
        std::vector<ListedFile> kept;
        for (ListedFile& entry : *group) {
            std::wstring name = keptName(entry.name, group == &there.links, entry.link);
            if (name.empty()) {
                removeFile(entry);
            } else {
                entry.name = std::move(name);
                kept.push_back(std::move(entry));
            }
        }
        *group = std::move(kept);
    }
    std::vector<std::wstring> keptFolders;
    for (const std::wstring& sub : there.subfolders) {
        std::wstring name = keptName(sub, true, false);
        if (name.empty()) {
            const std::size_t from = failures != nullptr ? failures->size() : 0;
            DeleteTreeAt(JoinName(folder, sub), JoinName(spelled, sub), failures);
            MarkRemoving(failures, from);
        } else {
            keptFolders.push_back(std::move(name));
        }
    }
    there.subfolders = std::move(keptFolders);
}

// Makes way at a target root whose copy takes away what is stale: a link or a file there goes as by
// DeleteTree, and a folder spelt in another letter case takes the spelling given. True when it changed
// anything there.
bool PrepareTargetRoot(const std::wstring& targetPath, const std::wstring& spelled, TreeFailures* failures) {
    const std::optional<ListedFile> at = FindEntry(targetPath);
    if (!at) {
        return false;
    }
    const std::wstring parent = ParentOf(targetPath);
    const bool isFolder = (at->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (at->link || !isFolder) {
        if (isFolder) {
            DeleteTreeAt(targetPath, spelled, failures);
        } else {
            FolderEntries entries(parent);
            Report(failures, spelled, UnlessGone(entries.Delete(at->name, ReadOnly(*at))));
        }
        return true;
    }
    const std::wstring_view name = NameOf(targetPath);
    if (!parent.empty() && at->name != name) {
        Report(failures, spelled, Respell(parent, at->name, std::wstring(name)));
        return true;
    }
    return false;
}

bool CopyInto(const std::wstring& source, const std::wstring& target, CopyRules rules, TreeFailures* failures,
              const CopyProgress& progress, ListingCache* cache = nullptr) {
    RequireExactSpelling(source);
    RequireExactSpelling(target);
    const std::wstring sourcePath = PlatformPath(source);
    if (!IsExistingFolder(sourcePath)) {
        return false;
    }
    const std::wstring targetPath = PlatformPath(target);
    // Clearing a target that holds the source would delete the source before it is copied.
    if (rules.clearFirst && IsExistingFolder(targetPath) && !IsWithin(sourcePath, targetPath)) {
        const std::size_t from = failures != nullptr ? failures->size() : 0;
        DeleteTree(target, failures);
        MarkRemoving(failures, from);
    }
    // Where one root holds the other, what looks stale in the target may be the source itself.
    if (IsWithin(sourcePath, targetPath) || IsWithin(targetPath, sourcePath)) {
        rules.removeStale = false;
    }
    // Whatever way the copy ends, what it wrote is listed again by the next walk.
    struct TellChanged {
        ListingCache* cache;
        const std::wstring& path;
        ~TellChanged() {
            if (cache != nullptr) {
                cache->Changed(path);
            }
        }
    } tellChanged{cache, targetPath};
    // Listings from before are only sure to be current when the copy cannot write into its own source.
    ListingCache* const lister =
        IsWithin(sourcePath, targetPath) || IsWithin(targetPath, sourcePath) ? nullptr : cache;
    if (rules.removeStale) {
        const std::size_t from = failures != nullptr ? failures->size() : 0;
        if (PrepareTargetRoot(targetPath, target, failures) && cache != nullptr) {
            cache->Changed(targetPath);
        }
        MarkRemoving(failures, from);
    }

    TreeLists lists;
    PutEntry(lists, source, target, true);
    // Files are copied as they are when their folder's turn comes. Only a target inside the source can
    // change a source folder meanwhile; otherwise the walk's own listing is still current.
    const bool relist = IsWithin(targetPath, sourcePath);
    FilesSeen filesSeen;
    CollectBelow(lists, 0, true, relist ? nullptr : &filesSeen, GoneFolders::Raise, lister);

    // Target folders that could not be made: reported once, for all they would have held.
    std::vector<std::wstring> unmade;
    for (std::size_t i = 0; i < lists.SourcePaths.size(); ++i) {
        const FolderListing listing = relist ? ListFolder(lists.SourcePaths[i]) : std::move(filesSeen[i]);
        const std::wstring& targetFolder = lists.TargetPaths[i];
        if (std::any_of(unmade.begin(), unmade.end(),
                        [&](const std::wstring& folder) { return IsWithin(targetFolder, folder); })) {
            continue;
        }
        const TargetFolder made = MakeTargetFolder(targetFolder);
        if (made.error != 0) {
            Report(failures, Spelled(lists.TargetList, i), made.error);
            unmade.push_back(targetFolder);
            continue;
        }
        const std::wstring spelled = Spelled(lists.SourceList, i);
        FolderEntries entries(targetFolder);
        FolderListing there;
        const bool complete = made.existed && ReadFolder(targetFolder, there, lister) == 0;
        if (complete && rules.removeStale) {
            PutInLine(targetFolder, Spelled(lists.TargetList, i), listing, there, entries, failures);
        }
        const TargetNames names = made.existed ? TargetNames(there, complete) : TargetNames();
        std::unordered_map<std::wstring, const ListedFile*> thereFiles;
        if (rules.spareEqual) {
            for (const ListedFile& file : there.files) {
                thereFiles.emplace(file.name, &file);
            }
        }
        for (const ListedFile& file : listing.files) {
            const auto copy = thereFiles.find(file.name);
            const ListedFile* before = copy != thereFiles.end() ? copy->second : nullptr;
            std::uint64_t told = 0;
            if (before == nullptr || !SameFile(file, *before)) {
                const std::wstring to = JoinName(targetFolder, file.name);
                DWORD error = made.existed ? ClearForCopy(entries, names, file) : 0;
                // An earlier build's copy goes first, read-only or not, so that the new one is made as a
                // copy into an empty folder makes it.
                if (error == 0 && before != nullptr) {
                    error = UnlessGone(entries.Delete(file.name, ReadOnly(*before)));
                }
                if (error == 0) {
                    error =
                        CopyOneFile(JoinName(lists.SourcePaths[i], file.name), to, file.size, progress, told);
                    if (error == kCopyStopped) {
                        return true;
                    }
                }
                Report(failures, JoinName(spelled, file.name), error);
            }
            if (progress && !progress(file.size - std::min(told, file.size), true)) {
                return true;
            }
        }
    }
    return true;
}

} // namespace

void SetAfterDeleteWalk(std::function<void()> hook) {
    AfterDeleteWalk() = std::move(hook);
}

bool DeleteTree(const std::wstring& root, TreeFailures* failures, ListingCache* cache) {
    RequireExactSpelling(root);
    const std::wstring rootPath = PlatformPath(root);
    if (cache != nullptr) {
        cache->Changed(rootPath);
    }
    return DeleteTreeAt(rootPath, root, failures);
}

bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst, TreeFailures* failures,
              const CopyProgress& progress) {
    return CopyInto(source, target, CopyRules{.clearFirst = clearFirst}, failures, progress);
}

bool MirrorTree(const std::wstring& source, const std::wstring& target, bool removeStale,
                TreeFailures* failures, const CopyProgress& progress, ListingCache* cache) {
    return CopyInto(source, target, CopyRules{.spareEqual = true, .removeStale = removeStale}, failures,
                    progress, cache);
}

std::uint32_t MirrorFile(const std::wstring& source, const std::wstring& target, const CopyProgress& progress,
                         ListingCache* cache) {
    const std::wstring from = PlatformPath(source);
    const std::wstring to = PlatformPath(target);
    if (cache != nullptr) {
        cache->Changed(to);
    }
    DWORD error = 0;
    const std::optional<ListedFile> file = FindEntry(from, &error);
    const std::uint64_t size = file ? file->size : 0;
    const std::optional<ListedFile> before = file ? FindEntry(to) : std::nullopt;
    const std::wstring name(NameOf(to));
    bool same = false;
    if (before && (before->attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (before->name != name) {
            error = Respell(ParentOf(to), before->name, name);
        }
        same = error == 0 && SameFile(*file, *before);
        if (error == 0 && !same) {
            FolderEntries entries(ParentOf(to));
            error = UnlessGone(entries.Delete(name, ReadOnly(*before)));
        }
    }
    std::uint64_t told = 0;
    if (error == 0 && !same) {
        error = CopyOneFile(from, to, size, progress, told);
        if (error == kCopyStopped) {
            return error;
        }
    }
    if (progress) {
        progress(size - std::min(told, size), true);
    }
    return error;
}

TreeSize MeasureTree(const std::wstring& source, ListingCache* cache) {
    RequireExactSpelling(source);
    TreeSize size;
    if (!IsExistingFolder(PlatformPath(source))) {
        return size;
    }
    TreeLists lists;
    PutEntry(lists, source, std::wstring(), false);
    FilesSeen filesSeen;
    CollectBelow(lists, 0, false, &filesSeen, GoneFolders::Raise, cache);
    for (const FolderListing& folder : filesSeen) {
        for (const ListedFile& file : folder.files) {
            ++size.files;
            size.bytes += file.size;
        }
    }
    return size;
}

std::int32_t PosFrom(std::wstring_view text, char ch, std::uint16_t start) {
    wchar_t wide = static_cast<unsigned char>(ch);
    MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wide, 1);
    const std::size_t from = start == 0 ? 0 : start - 1u;
    if (from >= text.size()) {
        return 0;
    }
    const std::size_t found = text.find(wide, from);
    return found == std::wstring_view::npos ? 0 : static_cast<std::int32_t>(found + 1);
}

} // namespace foldertree
