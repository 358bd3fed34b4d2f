#include "foldertree/General.h"

#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"

#include <windows.h>

namespace foldertree {
namespace {

void DeleteListedFiles(const std::wstring& folder) {
    for (const ListedFile& file : ListFolder(folder).files) {
        const std::wstring path = JoinName(folder, file.name);
        // Archive only clears read-only, which would stop the delete. A file link keeps its own
        // attributes: changing them could reach the file it points to, outside the tree.
        if (file.attributes != FILE_ATTRIBUTE_ARCHIVE &&
            (file.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        }
        DeleteFileW(path.c_str());
    }
}

std::wstring ParentOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    // Stop at the drive or share: "\\?\C:\x" has no parent worth creating.
    if (slash == std::wstring::npos || slash <= 7) {
        return {};
    }
    return path.substr(0, slash);
}

// Creates `folder` with any missing parents; a failure is left for the copies to meet.
void CreateFolderWithParents(const std::wstring& folder) {
    std::vector<std::wstring> missing;
    std::wstring path = folder;
    while (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() == ERROR_PATH_NOT_FOUND) {
        missing.push_back(path);
        path = ParentOf(path);
        if (path.empty()) {
            return;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        CreateDirectoryW(it->c_str(), nullptr);
    }
}

} // namespace

bool DeleteTree(const std::wstring& root, TreeFailures*) {
    const std::wstring rootPath = PlatformPath(root);
    if (!IsExistingFolder(rootPath)) {
        return false;
    }
    TreeLists lists;
    PutEntry(lists, root, std::wstring(), false);
    CollectBelow(lists, 0, false);

    // No folder of the tree may be current while it is removed.
    if (!SetCurrentDirectoryW(L"c:\\")) {
        throw PlatformFailure(GetLastError());
    }
    for (std::size_t i = lists.SourcePaths.size(); i-- > 0;) {
        const std::wstring& folder = lists.SourcePaths[i];
        DeleteListedFiles(folder);
        RemoveDirectoryW(folder.c_str());
    }
    return true;
}

bool CopyTree(const std::wstring& source, const std::wstring& target, bool clearFirst,
              TreeFailures* failures) {
    const std::wstring sourcePath = PlatformPath(source);
    if (!IsExistingFolder(sourcePath)) {
        return false;
    }
    const std::wstring targetPath = PlatformPath(target);
    // Clearing a target that holds the source would delete the source before it is copied.
    if (clearFirst && IsExistingFolder(targetPath) && !IsWithin(sourcePath, targetPath)) {
        DeleteTree(target);
    }

    TreeLists lists;
    PutEntry(lists, source, target, true);
    // Files are copied as they are when their folder's turn comes. Only a target inside the source can
    // change a source folder meanwhile; otherwise the walk's own listing is still current.
    const bool relist = IsWithin(targetPath, sourcePath);
    FilesSeen filesSeen;
    CollectBelow(lists, 0, true, relist ? nullptr : &filesSeen);

    for (std::size_t i = 0; i < lists.SourcePaths.size(); ++i) {
        const std::vector<ListedFile> files =
            relist ? ListFolder(lists.SourcePaths[i]).files : std::move(filesSeen[i]);
        const std::wstring& targetFolder = lists.TargetPaths[i];
        CreateFolderWithParents(targetFolder);
        for (const ListedFile& file : files) {
            if (!CopyFileW(JoinName(lists.SourcePaths[i], file.name).c_str(),
                           JoinName(targetFolder, file.name).c_str(), FALSE) &&
                failures) {
                failures->push_back(
                    {JoinName(lists.SourceList[i], file.name), PlatformFailure(GetLastError()).Text()});
            }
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
