#include "foldertree/General.h"

#include "foldertree/Entries.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "foldertree/TestHook.h"

#include <windows.h>

#include <algorithm>
#include <functional>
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
void Report(TreeFailures* failures, std::wstring path, DWORD error) {
    if (failures != nullptr && error != 0) {
        failures->push_back({std::move(path), PlatformFailure(error).Text()});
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
    explicit TargetNames(const std::wstring& folder) {
        FolderListing listing;
        complete_ = ReadFolder(folder, listing) == 0;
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

} // namespace

void SetAfterDeleteWalk(std::function<void()> hook) {
    AfterDeleteWalk() = std::move(hook);
}

bool DeleteTree(const std::wstring& root, TreeFailures* failures) {
    RequireExactSpelling(root);
    const std::wstring rootPath = PlatformPath(root);
    const PathEntry at = LookUp(rootPath);
    if (!at.folder) {
        return false;
    }
    if (at.link) {
        MakeCurrentOutsideTrees();
        FolderEntries parent(ParentOf(rootPath));
        const bool readOnly = (at.attributes & FILE_ATTRIBUTE_READONLY) != 0;
        Report(failures, root, UnlessGone(parent.Delete(std::wstring(NameOf(rootPath)), readOnly)));
        return true;
    }
    TreeLists lists;
    PutEntry(lists, root, std::wstring(), false);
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

bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst,
              TreeFailures* failures) {
    RequireExactSpelling(source);
    RequireExactSpelling(target);
    const std::wstring sourcePath = PlatformPath(source);
    if (!IsExistingFolder(sourcePath)) {
        return false;
    }
    const std::wstring targetPath = PlatformPath(target);
    // Clearing a target that holds the source would delete the source before it is copied.
    if (clearFirst && IsExistingFolder(targetPath) && !IsWithin(sourcePath, targetPath)) {
        DeleteTree(target, failures);
    }

    TreeLists lists;
    PutEntry(lists, source, target, true);
    // Files are copied as they are when their folder's turn comes. Only a target inside the source can
    // change a source folder meanwhile; otherwise the walk's own listing is still current.
    const bool relist = IsWithin(targetPath, sourcePath);
    FilesSeen filesSeen;
    CollectBelow(lists, 0, true, relist ? nullptr : &filesSeen);

    // Target folders that could not be made: reported once, for all they would have held.
    std::vector<std::wstring> unmade;
    for (std::size_t i = 0; i < lists.SourcePaths.size(); ++i) {
        const std::vector<ListedFile> files =
            relist ? ListFolder(lists.SourcePaths[i]).files : std::move(filesSeen[i].files);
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
        const TargetNames names = made.existed ? TargetNames(targetFolder) : TargetNames();
        for (const ListedFile& file : files) {
            DWORD error = made.existed ? ClearForCopy(entries, names, file) : 0;
            if (error == 0 && !CopyFileW(JoinName(lists.SourcePaths[i], file.name).c_str(),
                                         JoinName(targetFolder, file.name).c_str(), FALSE)) {
                error = GetLastError();
            }
            Report(failures, JoinName(spelled, file.name), error);
        }
    }
    return true;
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
