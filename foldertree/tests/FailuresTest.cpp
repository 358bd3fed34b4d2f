/*
 * Checks what CopyTree and DeleteTree put into the list of failures when single entries refuse to
 * be deleted, written or made. The tests build a small tree in a TempTree, run the operation, and
 * then check the list and what is left on disk. The operations still return true in these cases,
 * so the list is where a caller learns what went wrong. HeldOpen provokes a refusal by locking a
 * file, and it has to be released before a Snapshot reads that file.
 */
#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace foldertree {

// gtest finds this by argument-dependent lookup when it compares two TreeFailures lists, so it has
// to sit in namespace foldertree. Only path and reason count as equal or not.
bool operator==(const TreeFailure& a, const TreeFailure& b) {
    return a.path == b.path && a.reason == b.reason;
}

void PrintTo(const TreeFailure& failure, std::ostream* out) {
    *out << ::testing::PrintToString(failure.path) << ": " << ::testing::PrintToString(failure.reason);
}

} // namespace foldertree

namespace {

using Tree = std::map<std::wstring, std::string>;
using foldertree::TreeFailures;
using treetest::Snapshot;
using treetest::SystemMessage;
using treetest::TempTree;

// A file another program holds open without letting anyone write or delete it.
class HeldOpen {
public:
    // Share mode 0 makes any later open for reading, writing or deleting fail with
    // ERROR_SHARING_VIOLATION for as long as this handle lives.
    explicit HeldOpen(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("fixture: cannot hold the file open");
        }
    }
    // The destructor closes the handle, so a copy would close it a second time.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

TEST(TreeFailures, NothingIsReportedWhenEverythingWorks) {
    TempTree tree;
    tree.MakeFile(L"S\\A\\a.txt", "a");
    tree.MakeFile(L"S\\readonly.txt", "ro");
    tree.SetAttributes(L"S\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    tree.MakeFile(L"T\\A\\stale.txt", "stale");
    TreeFailures failures;
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T"), true, &failures));
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T"), false, &failures));
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"T"), &failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(tree.Exists(L"T"));
}

TEST(TreeFailures, DeleteTreeReportsAFileItCouldNotDeleteAndDeletesTheRest) {
    TempTree tree;
    tree.MakeFile(L"R\\A\\held.txt", "held");
    tree.MakeFile(L"R\\A\\other.txt");
    tree.MakeFile(L"R\\B\\b.txt");
    auto held = std::make_optional<HeldOpen>(tree.Path(L"R\\A\\held.txt"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R") + L"\\", &failures));
    // Released before the Snapshot below, which would otherwise show the file as "<unreadable>"
    // instead of its content.
    held.reset();

    EXPECT_EQ(failures,
              (TreeFailures{{tree.Path(L"R\\A\\held.txt"), SystemMessage(ERROR_SHARING_VIOLATION)}}));
    EXPECT_EQ(Snapshot(tree.Root()),
              (Tree{{L"R", "<dir>"}, {L"R\\A", "<dir>"}, {L"R\\A\\held.txt", "held"}}));
}

TEST(TreeFailures, CopyTreeReportsATargetFileHeldOpenAsItsSourceAndCopiesTheRest) {
    TempTree tree;
    tree.MakeFile(L"S\\A\\setup.exe", "new");
    tree.MakeFile(L"S\\top.txt", "top");
    tree.MakeFile(L"T\\A\\setup.exe", "old");
    auto held = std::make_optional<HeldOpen>(tree.Path(L"T\\A\\setup.exe"));

    TreeFailures failures;
    // The source as given, with its trailing backslash, and no doubled one after it.
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S") + L"\\", tree.Path(L"T"), true, &failures));
    held.reset();

    const std::wstring sharing = SystemMessage(ERROR_SHARING_VIOLATION);
    // One lock gives two entries: clearing fails to delete the target file, then copying fails to
    // write over it and names the source. The lists are compared in order, so the target has to
    // come first.
    EXPECT_EQ(failures, (TreeFailures{{tree.Path(L"T\\A\\setup.exe"), sharing},
                                      {tree.Path(L"S\\A\\setup.exe"), sharing}}));
    EXPECT_EQ(Snapshot(tree.Path(L"T")),
              (Tree{{L"top.txt", "top"}, {L"A", "<dir>"}, {L"A\\setup.exe", "old"}}));
}

TEST(TreeFailures, CopyTreeReportsATargetFolderItCouldNotMakeOnceForAllItWouldHold) {
    TempTree tree;
    tree.MakeFile(L"S\\A\\a.txt", "a");
    tree.MakeFile(L"S\\A\\Sub\\b.txt", "b");
    tree.MakeFile(L"S\\B\\b.txt", "b");
    // A hidden file where the folder A should go: clearing does not see it, and it stays.
    tree.MakeFile(L"T\\A", "in the way");
    tree.SetAttributes(L"T\\A", FILE_ATTRIBUTE_HIDDEN);

    TreeFailures failures;
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T") + L"\\", true, &failures));

    // Below S\A lie a file, the folder Sub and a file in it, yet the single entry for T\A stands
    // for them all.
    EXPECT_EQ(failures, (TreeFailures{{tree.Path(L"T\\A"), SystemMessage(ERROR_ALREADY_EXISTS)}}));
    EXPECT_EQ(Snapshot(tree.Path(L"T")), (Tree{{L"A", "in the way"}, {L"B", "<dir>"}, {L"B\\b.txt", "b"}}));
}

TEST(TreeFailures, CopyTreeReportsATargetRootItCouldNotMake) {
    TempTree tree;
    tree.MakeFile(L"S\\a.txt", "a");
    tree.MakeFile(L"S\\A\\b.txt", "b");
    // F is a file, so no folder can be made at F\T.
    tree.MakeFile(L"F", "a file");

    TreeFailures failures;
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"F\\T"), true, &failures));

    // An ASSERT, because the next lines read failures[0]. The root gives one entry, not one for
    // each of the two files it would have received, and its reason only has to be non-empty.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, tree.Path(L"F\\T"));
    EXPECT_FALSE(failures[0].reason.empty());
    EXPECT_EQ(Snapshot(tree.Root()), (Tree{{L"F", "a file"},
                                           {L"S", "<dir>"},
                                           {L"S\\a.txt", "a"},
                                           {L"S\\A", "<dir>"},
                                           {L"S\\A\\b.txt", "b"}}));
}

} // namespace
