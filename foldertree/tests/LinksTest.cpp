/*
 * Checks that DeleteTree and CopyTree treat links as entries of their own and never reach what
 * they lead to. The tests put a folder "Outside" beside the tree, link to it from the source, the
 * target or the root itself, run the operation, and compare a Snapshot of "Outside" with what was
 * put there. Platforms differ in whether they can remove a link, so a link may either be gone or
 * remain with an entry in the failures; a link that stays silently fails the test.
 */
#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Tree = std::map<std::wstring, std::string>;
using foldertree::TreeFailures;
using treetest::Snapshot;
using treetest::TempTree;

// True if at least one entry has exactly this path and a non-empty reason. Other entries in the
// list do not matter, and the wording of the reason is not compared.
bool Reports(const TreeFailures& failures, const std::wstring& path) {
    return std::any_of(failures.begin(), failures.end(),
                       [&](const auto& failure) { return failure.path == path && !failure.reason.empty(); });
}

// A link goes as the link where the platform can delete one by itself. Where it cannot (Wine opens a
// host's link as what it leads to), the link stays and is reported.
void ExpectGoneOrReported(const TempTree& tree, const std::wstring& relative, const TreeFailures& failures) {
    // Exists asks for the attributes of the entry without listing a folder, so a link that is
    // still there counts as existing.
    if (tree.Exists(relative)) {
        EXPECT_TRUE(Reports(failures, tree.Path(relative))) << "the link that stayed was not reported";
    }
}

// A path that cannot be queried gives false, the same as a writable file, so callers check
// separately that the file is there.
bool IsReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Links to folders are never walked: a walk through them would leave the tree (and a delete would
// reach what they point to) or go round for ever.

TEST(FolderLinks, DeleteTreeRemovesTheLinksAndNothingTheyLeadTo) {
    TempTree tree;
    tree.MakeFile(L"Outside\\victim.txt", "victim");
    tree.MakeFolder(L"Outside\\EmptySub");
    tree.MakeFolder(L"OutsideEmpty");
    tree.MakeFile(L"R\\top.txt");
    tree.MakeFile(L"R\\A\\a.txt");
    tree.MakeFolder(L"R\\B");
    tree.MakeFolderLink(L"R\\A\\ToOutside", tree.Path(L"Outside"));
    // The second link leads to an empty folder: removing that folder by mistake would meet no
    // resistance, so only the check that OutsideEmpty still exists would show it.
    tree.MakeFolderLink(L"R\\ToEmpty", tree.Path(L"OutsideEmpty"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R"), &failures));

    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"victim.txt", "victim"}, {L"EmptySub", "<dir>"}}));
    EXPECT_TRUE(tree.Exists(L"OutsideEmpty"));
    EXPECT_FALSE(tree.Exists(L"R\\top.txt"));
    EXPECT_FALSE(tree.Exists(L"R\\A\\a.txt"));
    EXPECT_FALSE(tree.Exists(L"R\\B"));
    ExpectGoneOrReported(tree, L"R\\A\\ToOutside", failures);
    ExpectGoneOrReported(tree, L"R\\ToEmpty", failures);
}

// The parameter is the text put after the root's path: nothing, or a trailing backslash. With the
// backslash the system may take the path as the folder behind the link rather than the link.
class LinkRoot : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(LinkRoot, DeleteTreeRemovesOnlyTheLink) {
    TempTree tree;
    tree.MakeFile(L"Outside\\victim.txt", "victim");
    tree.MakeFile(L"Outside\\readonly.txt", "ro");
    tree.MakeFile(L"Outside\\Sub\\deep.txt", "deep");
    tree.SetAttributes(L"Outside\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    tree.MakeFolderLink(L"Link", tree.Path(L"Outside"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"Link") + GetParam(), &failures));

    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"victim.txt", "victim"},
                                                     {L"readonly.txt", "ro"},
                                                     {L"Sub", "<dir>"},
                                                     {L"Sub\\deep.txt", "deep"}}));
    // Clearing the read-only mark is a usual step before a delete. If it were done through the
    // link, the content would still match the Snapshot and only this check would notice.
    EXPECT_TRUE(IsReadOnly(tree.Path(L"Outside\\readonly.txt")));
    if (tree.Exists(L"Link")) {
        // If the link stays, it must be the only entry, and its path must be the root as the
        // caller spelled it, with the backslash if one was given.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, tree.Path(L"Link") + GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTrailingBackslash, LinkRoot, ::testing::Values(L"", L"\\"));

TEST(FolderLinks, CopyTreeEndsAtALinkToItsOwnRootAndCopiesNothingThroughLinks) {
    TempTree tree;
    tree.MakeFile(L"Outside\\victim.txt", "victim");
    tree.MakeFile(L"R\\top.txt", "top");
    tree.MakeFile(L"R\\A\\a.txt", "a");
    // Followed, this link would lead to R\A\Loop\A\Loop and so on without end, so the test
    // finishing at all is part of what it shows.
    tree.MakeFolderLink(L"R\\A\\Loop", tree.Path(L"R"));
    tree.MakeFolderLink(L"R\\ToOutside", tree.Path(L"Outside"));

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"R"), tree.Path(L"T"), true));

    // Neither Loop nor ToOutside appears in the copy, not even as an empty folder.
    EXPECT_EQ(Snapshot(tree.Path(L"T")), (Tree{{L"top.txt", "top"}, {L"A", "<dir>"}, {L"A\\a.txt", "a"}}));
}

struct TargetLinkCase {
    const char* name;
    const wchar_t* target;
    const wchar_t* link; // a link to "Outside": the target itself or a folder in it
    bool clearFirst;
};

// Runs with the link as the target root or as the subfolder A that the source also has, each with
// and without clearing first. The source holds a.txt at both levels, so a write through either
// link would change "mine" to "new".
class FolderLinkInTarget : public ::testing::TestWithParam<TargetLinkCase> {};

TEST_P(FolderLinkInTarget, CopyTreeWritesNothingWhereItLeads) {
    TempTree tree;
    tree.MakeFile(L"Outside\\a.txt", "mine");
    tree.MakeFile(L"Outside\\keep.txt", "keep");
    tree.MakeFile(L"S\\A\\a.txt", "new");
    tree.MakeFile(L"S\\a.txt", "new");
    tree.MakeFolder(L"T");
    tree.MakeFolderLink(GetParam().link, tree.Path(L"Outside"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(GetParam().target), GetParam().clearFirst,
                                     &failures));

    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"a.txt", "mine"}, {L"keep.txt", "keep"}}));
    const DWORD stays = GetFileAttributesW(tree.Path(GetParam().link).c_str());
    // After clearing, a real folder may stand where the link was, so existence alone says nothing.
    // Only an entry that still has the reparse attribute is the link, and then it must have been
    // reported.
    if (stays != INVALID_FILE_ATTRIBUTES && (stays & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        EXPECT_TRUE(Reports(failures, tree.Path(GetParam().link)))
            << "the link that got nothing was not reported";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, FolderLinkInTarget,
                         ::testing::Values(TargetLinkCase{"SubfolderCleared", L"T", L"T\\A", true},
                                           TargetLinkCase{"Subfolder", L"T", L"T\\A", false},
                                           TargetLinkCase{"RootCleared", L"L", L"L", true},
                                           TargetLinkCase{"Root", L"L", L"L", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under Wine a host's link to a file shows as that file; on Windows it shows as a link.

class FileLinkOut : public ::testing::TestWithParam<bool> {};

TEST_P(FileLinkOut, DeleteTreeLeavesTheFileItLeadsToWithItsReadOnlyMark) {
    const bool readOnly = GetParam();
    TempTree tree;
    tree.MakeFile(L"Outside\\setup.exe", "outside");
    if (readOnly) {
        tree.SetAttributes(L"Outside\\setup.exe", FILE_ATTRIBUTE_READONLY);
    }
    tree.MakeFile(L"R\\A\\a.txt", "a");
    tree.MakeFileLink(L"R\\A\\setup.exe", tree.Path(L"Outside\\setup.exe"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R"), &failures));

    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"setup.exe", "outside"}}));
    // The mark must be as it was before: still set if it was set, and not newly set if it was not.
    EXPECT_EQ(IsReadOnly(tree.Path(L"Outside\\setup.exe")), readOnly);
    EXPECT_FALSE(tree.Exists(L"R\\A\\a.txt"));
    ExpectGoneOrReported(tree, L"R\\A\\setup.exe", failures);
}

INSTANTIATE_TEST_SUITE_P(ReadOnlyOrNot, FileLinkOut, ::testing::Bool());

class FileLinkInTarget : public ::testing::TestWithParam<bool> {};

TEST_P(FileLinkInTarget, CopyTreeNeverWritesThroughIt) {
    TempTree tree;
    tree.MakeFile(L"Outside\\setup.exe", "mine");
    tree.MakeFile(L"S\\setup.exe", "new");
    tree.MakeFile(L"S\\other.txt", "other");
    tree.MakeFolder(L"T");
    tree.MakeFileLink(L"T\\setup.exe", tree.Path(L"Outside\\setup.exe"));

    TreeFailures failures;
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T"), GetParam(), &failures));

    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"setup.exe", "mine"}}));
    // Indexing the temporary map gives an empty string for a missing name, so a file that was not
    // copied fails the comparison instead of raising an error.
    EXPECT_EQ(Snapshot(tree.Path(L"T"))[L"other.txt"], "other");
    // Anything but "new" at this name means the copy did not take place, whether the link stayed
    // or nothing is there. The failure is then expected under the source path, not the path of the
    // link.
    if (Snapshot(tree.Path(L"T"))[L"setup.exe"] != "new") {
        EXPECT_TRUE(Reports(failures, tree.Path(L"S\\setup.exe")))
            << "the file that was not copied was not reported";
    }
}

INSTANTIATE_TEST_SUITE_P(ClearFirstOrNot, FileLinkInTarget, ::testing::Bool());

} // namespace
