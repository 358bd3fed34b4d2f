/*
 * Runs DeleteTree on real temporary trees and compares what is left with an exact map of paths to
 * contents. The first tests cover the root itself and the entries the listing rules hide, which
 * keep the folders above them alive. The later ones use the hook between the walk and the first
 * deletion to change the tree at that moment, as another program could. There the failure list
 * must stay empty as well, since a true result alone would not show that nothing was reported.
 */
#include "foldertree/General.h"
#include "foldertree/TestHook.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>

namespace {

using treetest::Snapshot;
using treetest::TempTree;

TEST(DeleteTree, RootThatIsNoFolderReturnsFalseAndTouchesNothing) {
    TempTree tree;
    tree.MakeFile(L"file.txt", "keep");
    EXPECT_FALSE(foldertree::DeleteTree(tree.Path(L"missing")));
    // Here even the parent is missing, and the path ends in a backslash; both still count as no
    // folder rather than as an error.
    EXPECT_FALSE(foldertree::DeleteTree(tree.Path(L"missing\\deeper\\")));
    EXPECT_FALSE(foldertree::DeleteTree(tree.Path(L"file.txt")));
    EXPECT_EQ(Snapshot(tree.Root()), (std::map<std::wstring, std::string>{{L"file.txt", "keep"}}));
}

// The parameter is the text appended to the root's path: nothing or a backslash.
class DeleteTreeRoot : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(DeleteTreeRoot, OrdinaryAndReadOnlyFilesGoWithEveryFolderAndTheRoot) {
    TempTree tree;
    tree.MakeFile(L"R\\top.txt");
    tree.MakeFile(L"R\\readonly.txt");
    tree.MakeFile(L"R\\A\\A1\\deep.txt");
    tree.MakeFile(L"R\\A\\A1\\readonly.txt");
    // Empty folders hold no file that would lead to them, so they go only if the walk itself lists
    // them.
    tree.MakeFolder(L"R\\A\\Empty");
    tree.MakeFolder(L"R\\B");
    tree.SetAttributes(L"R\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    tree.SetAttributes(L"R\\A\\A1\\readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    // A sibling of the root, to show that the deletion does not reach outside its tree.
    tree.MakeFile(L"Beside\\file.txt", "stays");

    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R") + GetParam()));

    EXPECT_EQ(Snapshot(tree.Root()),
              (std::map<std::wstring, std::string>{{L"Beside", "<dir>"}, {L"Beside\\file.txt", "stays"}}));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTrailingBackslash, DeleteTreeRoot, ::testing::Values(L"", L"\\"));

struct KeptCase {
    const char* name;
    const wchar_t* withAttribute; // the entry that gets it
    DWORD attribute;
};

class DeleteTreeKeeps : public ::testing::TestWithParam<KeptCase> {};

// A1 cannot be removed while it holds something unlisted, so A and R stay too. A2, B and the
// visible files next to them must still go, and the call still returns true.
TEST_P(DeleteTreeKeeps, UnlistedContentKeepsItsFolderAndEveryFolderAbove) {
    TempTree tree;
    tree.MakeFile(L"R\\A\\A1\\keep.txt", "kept");
    tree.MakeFile(L"R\\A\\A1\\other.txt");
    tree.MakeFile(L"R\\A\\x.txt");
    tree.MakeFile(L"R\\A\\A2\\y.txt");
    tree.MakeFile(L"R\\B\\z.txt");
    tree.MakeFile(L"R\\top.txt");
    tree.SetAttributes(GetParam().withAttribute, GetParam().attribute);

    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R")));

    // What the hidden or system entry held is out of sight, so it stays whole.
    std::map<std::wstring, std::string> expected = {
        {L"R", "<dir>"}, {L"R\\A", "<dir>"}, {L"R\\A\\A1", "<dir>"}, {L"R\\A\\A1\\keep.txt", "kept"}};
    // With the attribute on A1 itself the walk does not enter it, so its visible other.txt
    // survives too, with the "x" that MakeFile writes by default. In the file cases A1 is walked
    // and other.txt is deleted.
    if (std::wstring(GetParam().withAttribute) == L"R\\A\\A1") {
        expected[L"R\\A\\A1\\other.txt"] = "x";
    }
    EXPECT_EQ(Snapshot(tree.Root()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, DeleteTreeKeeps,
    ::testing::Values(KeptCase{"HiddenFile", L"R\\A\\A1\\keep.txt", FILE_ATTRIBUTE_HIDDEN},
                      KeptCase{"SystemFile", L"R\\A\\A1\\keep.txt", FILE_ATTRIBUTE_SYSTEM},
                      KeptCase{"HiddenReadOnlyFile", L"R\\A\\A1\\keep.txt",
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
                      KeptCase{"HiddenFolder", L"R\\A\\A1", FILE_ATTRIBUTE_HIDDEN},
                      KeptCase{"SystemFolder", L"R\\A\\A1", FILE_ATTRIBUTE_SYSTEM}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// The hidden and system rules apply to what a listing shows; the root is named by the caller and
// is not subject to them.
TEST(DeleteTree, RootIsTakenWhateverItsAttributes) {
    TempTree tree;
    tree.MakeFile(L"R\\file.txt");
    tree.SetAttributes(L"R", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R")));
    EXPECT_FALSE(tree.Exists(L"R"));
}

TEST(DeleteTree, CurrentFolderInsideTheTreeIsMovedToDriveC) {
    TempTree tree;
    tree.MakeFile(L"R\\A\\file.txt");
    // Windows does not let a folder go while it is a process's current one, so DeleteTree has to
    // move this process out before it can remove R\A.
    ASSERT_TRUE(SetCurrentDirectoryW(tree.Path(L"R\\A").c_str()));

    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R")));

    EXPECT_FALSE(tree.Exists(L"R"));
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    // The drive letter may come in either case, so it is compared apart from the rest.
    EXPECT_EQ(std::towlower(current[0]), L'c');
    EXPECT_STREQ(current + 1, L":\\");
}

// Another program removes part of the tree while DeleteTree runs, between its walk and its deletions.
class AfterWalk {
public:
    // The hook is held globally, so it is in force from here until the destructor and only one
    // such object makes sense at a time.
    explicit AfterWalk(std::function<void()> hook) { foldertree::SetAfterDeleteWalk(std::move(hook)); }
    // A copy's destructor would clear the hook while the first object still counts on it.
    AfterWalk(const AfterWalk&) = delete;
    AfterWalk& operator=(const AfterWalk&) = delete;
    // The hooks capture locals of their test by reference and must not outlive it. Declared after
    // those locals, the object is destroyed before them.
    ~AfterWalk() { foldertree::SetAfterDeleteWalk(nullptr); }
};

class RemovedMeanwhile : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(RemovedMeanwhile, CountsAsDeletedAndTheRestStillGoes) {
    TempTree tree;
    tree.MakeFile(L"R\\A\\A1\\deep.txt");
    tree.MakeFile(L"R\\A\\a.txt");
    tree.MakeFile(L"R\\B\\b.txt");
    tree.MakeFile(L"R\\top.txt");
    tree.MakeFile(L"Beside\\file.txt", "stays");
    // Runs after the walk has put the folder in its lists, so DeleteTree comes to delete something
    // that is already gone.
    const AfterWalk removal([&] { treetest::RemoveFolder(tree.Path(GetParam())); });

    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R"), &failures));

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(Snapshot(tree.Root()),
              (std::map<std::wstring, std::string>{{L"Beside", "<dir>"}, {L"Beside\\file.txt", "stays"}}));
}

// The walk's lists do not hold the late files. Both folders can only be removed if their files are
// looked up again at deletion time.
TEST(DeleteTree, FilesThatCameAfterTheWalkGoToo) {
    TempTree tree;
    tree.MakeFile(L"R\\A\\a.txt");
    tree.MakeFile(L"R\\top.txt");
    const AfterWalk addition([&] {
        tree.MakeFile(L"R\\A\\late.txt");
        tree.MakeFile(L"R\\late.txt");
    });

    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R"), &failures));

    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(tree.Exists(L"R"));
}

// A leaf, a folder with a listed sub-folder, a folder beside others, and the root, after whose
// removal nothing is left to delete.
INSTANTIATE_TEST_SUITE_P(Folders, RemovedMeanwhile, ::testing::Values(L"R\\A\\A1", L"R\\A", L"R\\B", L"R"));

} // namespace
