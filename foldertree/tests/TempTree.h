#pragma once
// Folder fixtures for the tree tests: a fresh folder under the temp folder, removed afterwards.
// Every setup step that does not take raises std::runtime_error, so the test fails loudly instead
// of passing on a fixture that is not what it claims to be.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace treetest {

class TempTree {
public:
    TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree();

    // The fixture folder, "C:\...\ft-..." without a trailing backslash.
    const std::wstring& Root() const { return root_; }
    // Root() + "\" + relative.
    std::wstring Path(const std::wstring& relative) const;

    void MakeFolder(const std::wstring& relative) const;                                 // with parents
    void MakeFile(const std::wstring& relative, const std::string& content = "x") const; // with parents
    // Sets the attributes and checks that this file system has really taken them.
    void SetAttributes(const std::wstring& relative, DWORD attributes) const;
    // Makes `relative` a link to the folder `target` (an absolute path). Removed with the fixture.
    void MakeFolderLink(const std::wstring& relative, const std::wstring& target);
    // Makes `relative` a symbolic link to the file `target` (an absolute path); under Wine a link of the
    // host, which Wine shows as the file it leads to. Removed with the fixture.
    void MakeFileLink(const std::wstring& relative, const std::wstring& target);
    // Runs `undo` before the fixture is removed (undoing what would stop the removal).
    void OnTeardown(std::function<void()> undo) { teardown_.push_back(std::move(undo)); }

    bool Exists(const std::wstring& relative) const;

private:
    std::wstring root_;
    std::vector<std::function<void()>> teardown_;
};

// A folder of a tree that the platform cannot enter: a chain of folders is grown under `relative` until
// the platform refuses the next one, and a small tree made beside it is then moved to the end of the
// chain. Moved back before the fixture is removed. Raises std::runtime_error when the platform shows no
// such limit.
struct UnreachableFolder {
    std::wstring path;
    // What the platform said when asked for it.
    DWORD refusal = 0;
};
UnreachableFolder MakeUnreachableFolder(TempTree& tree, const std::wstring& relative);

// Every entry under `folder`, hidden ones included: relative path -> file content, or "<dir>" for a folder.
// Links to folders show as "<link>" and are not followed.
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder);

// Removes `folder` with everything in it, as another program could; links inside are left alone.
void RemoveFolder(const std::wstring& folder);

// A file of `size` bytes at `path` (absolute) that takes no room: sparse where the file system allows, and
// under Wine a host file grown without writing.
void MakeSparseFile(const std::wstring& path, std::uint64_t size);

// A file at `path` (absolute) even when a name differing only in letter case is there: a second one
// where the file system tells case apart. Raises std::runtime_error where it cannot.
void MakeCaseTwin(const std::wstring& path, const std::string& content);

// The path in the platform's long form, for fixtures deeper than the classic path limit.
std::wstring Long(const std::wstring& path);

// The platform's message for an error code, as FormatMessageW gives it without the line break.
std::wstring SystemMessage(DWORD error);

} // namespace treetest
