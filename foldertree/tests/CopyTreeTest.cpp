/*
 * Runs CopyTree on real temporary trees and compares Snapshot maps, from relative path to content
 * with "<dir>" for a folder, so a surplus entry fails a test just as a missing one does.
 * MakeSource and listedSource belong together: the first builds visible, hidden and system
 * entries, the second is what may arrive of them. The later tests let source and target overlap,
 * where the copy could feed on its own output or clear what it has yet to read.
 */
#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::wstring, std::string>;
using treetest::Snapshot;
using treetest::TempTree;

// A source with every kind of entry the listing rules tell apart, under "S".
void MakeSource(const TempTree& tree) {
    tree.MakeFile(L"S\\top.txt", "top");
    tree.MakeFile(L"S\\readonly.txt", "ro");
    tree.MakeFile(L"S\\A\\a.txt", "a");
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once; the copy has to carry binary content whole.
    tree.MakeFile(L"S\\A\\A1\\deep.bin", std::string("\0\1\2", 3));
    tree.MakeFolder(L"S\\Empty\\EmptyToo");
    tree.MakeFile(L"S\\A\\hidden.txt", "h");
    tree.MakeFile(L"S\\system.txt", "s");
    // This file and the one in SystemFolder get no attribute themselves. They stay out of the copy
    // only because their folder is not walked.
    tree.MakeFile(L"S\\HiddenFolder\\inside.txt", "hf");
    tree.MakeFile(L"S\\SystemFolder\\inside.txt", "sf");
    tree.SetAttributes(L"S\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    tree.SetAttributes(L"S\\A\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    tree.SetAttributes(L"S\\system.txt", FILE_ATTRIBUTE_SYSTEM);
    tree.SetAttributes(L"S\\HiddenFolder", FILE_ATTRIBUTE_HIDDEN);
    tree.SetAttributes(L"S\\SystemFolder", FILE_ATTRIBUTE_SYSTEM);
}

// What a copy of MakeSource's tree holds.
const Tree listedSource = {{L"top.txt", "top"}, {L"readonly.txt", "ro"},
                           {L"A", "<dir>"},     {L"A\\a.txt", "a"},
                           {L"A\\A1", "<dir>"}, {L"A\\A1\\deep.bin", std::string("\0\1\2", 3)},
                           {L"Empty", "<dir>"}, {L"Empty\\EmptyToo", "<dir>"}};

// One spelling of the two roots: what is appended to the source and to the target path. The name
// becomes the test's suffix.
struct RootForms {
    const char* name;
    const wchar_t* sourceEnd;
    const wchar_t* targetEnd;
};

class CopyTreeRoots : public ::testing::TestWithParam<RootForms> {};

TEST_P(CopyTreeRoots, ListedFoldersAndFilesReachTheTargetEmptyFoldersIncluded) {
    TempTree tree;
    MakeSource(tree);

    // Neither New nor New\T exists yet, so the copy has to create the target's parent as well.
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S") + GetParam().sourceEnd,
                                     tree.Path(L"New\\T") + GetParam().targetEnd, true));

    EXPECT_EQ(Snapshot(tree.Path(L"New\\T")), listedSource);
    const DWORD copied = GetFileAttributesW(tree.Path(L"New\\T\\readonly.txt").c_str());
    ASSERT_NE(copied, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(copied & FILE_ATTRIBUTE_READONLY, 0u) << "the copy keeps the file's attributes";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTrailingBackslash, CopyTreeRoots,
                         ::testing::Values(RootForms{"Plain", L"", L""}, RootForms{"SourceSlash", L"\\", L""},
                                           RootForms{"TargetSlash", L"", L"\\"},
                                           RootForms{"BothSlash", L"\\", L"\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is CopyTree's clear-first flag. With true, a copy that cleared the target before
// checking the source would lose old.txt and Sub.
class CopyTreeMissingSource : public ::testing::TestWithParam<bool> {};

TEST_P(CopyTreeMissingSource, ReturnsFalseAndLeavesTheTargetAsItWas) {
    TempTree tree;
    tree.MakeFile(L"T\\old.txt", "old");
    tree.MakeFolder(L"T\\Sub");
    const Tree before = Snapshot(tree.Root());

    EXPECT_FALSE(foldertree::CopyTree(tree.Path(L"missing"), tree.Path(L"T"), GetParam()));
    // The source exists here but is a file, which counts as no source folder. It also lies in the
    // target, so the final snapshot proves that it survived.
    EXPECT_FALSE(foldertree::CopyTree(tree.Path(L"T\\old.txt"), tree.Path(L"T"), GetParam()));

    EXPECT_EQ(Snapshot(tree.Root()), before);
}

INSTANTIATE_TEST_SUITE_P(ClearFirstOrNot, CopyTreeMissingSource, ::testing::Bool());

TEST(CopyTree, ClearFirstLeavesOnlyTheListedSourceAndWhatClearingCannotSee) {
    TempTree tree;
    MakeSource(tree);
    tree.MakeFile(L"T\\top.txt", "older top");
    tree.MakeFile(L"T\\stale.txt", "stale");
    tree.MakeFile(L"T\\A\\stale.txt", "stale");
    tree.MakeFile(L"T\\Old\\Sub\\stale.txt", "stale");
    // Clearing goes by the same listing rules as copying and does not see this hidden file. Old
    // therefore cannot be emptied and stays with it, while Old\Sub goes.
    tree.MakeFile(L"T\\Old\\secret.txt", "secret");
    tree.SetAttributes(L"T\\Old\\secret.txt", FILE_ATTRIBUTE_HIDDEN);
    // Read-only is no reason to be passed over: this file is listed and has to be deleted despite
    // the attribute.
    tree.MakeFile(L"T\\A\\readonly-stale.txt", "stale");
    tree.SetAttributes(L"T\\A\\readonly-stale.txt", FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T"), true));

    Tree expected = listedSource;
    expected[L"Old"] = "<dir>";
    expected[L"Old\\secret.txt"] = "secret";
    EXPECT_EQ(Snapshot(tree.Path(L"T")), expected);
}

TEST(CopyTree, WithoutClearFirstOtherFilesStayAndSameNamesAreReplaced) {
    TempTree tree;
    MakeSource(tree);
    tree.MakeFile(L"T\\top.txt", "older top");
    tree.MakeFile(L"T\\A\\stale.txt", "stale");

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"T"), false));

    Tree expected = listedSource;
    // The only entry beyond the source's own. The older top.txt has given way to the source's
    // content, which listedSource already holds.
    expected[L"A\\stale.txt"] = "stale";
    EXPECT_EQ(Snapshot(tree.Path(L"T")), expected);
}

// The parameter is the clear-first flag; the target does not exist beforehand, so both values must
// give the same result.
class CopyTreeIntoItself : public ::testing::TestWithParam<bool> {};

TEST_P(CopyTreeIntoItself, TargetInsideTheSourceEndsWithoutACopyOfItself) {
    TempTree tree;
    tree.MakeFile(L"S\\top.txt", "top");
    tree.MakeFile(L"S\\A\\a.txt", "a");
    tree.MakeFolder(L"S\\B");

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"S\\A\\T"), GetParam()));

    // The walk lists S, S\A and S\B before S\A\T is made. The copy of A thus holds a.txt but no T,
    // and the copying ends.
    EXPECT_EQ(Snapshot(tree.Path(L"S\\A\\T")),
              (Tree{{L"top.txt", "top"}, {L"A", "<dir>"}, {L"A\\a.txt", "a"}, {L"B", "<dir>"}}));
}

INSTANTIATE_TEST_SUITE_P(ClearFirstOrNot, CopyTreeIntoItself, ::testing::Bool());

TEST(CopyTree, FilesAreTakenAsTheyAreWhenTheirFolderComesNotAsTheWalkSawThem) {
    TempTree tree;
    tree.MakeFile(L"S\\top.txt", "top");
    tree.MakeFile(L"S\\A\\a.txt", "a");

    // S goes to S\A first, so by the time S\A is copied (to S\A\A) it holds top.txt as well.
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"S"), tree.Path(L"S\\A"), false));

    // Paths are relative to S\A. The walk knew only S and S\A, so the new S\A\A is not copied in
    // turn and no A\A appears.
    EXPECT_EQ(Snapshot(tree.Path(L"S\\A")), (Tree{{L"a.txt", "a"},
                                                  {L"top.txt", "top"},
                                                  {L"A", "<dir>"},
                                                  {L"A\\a.txt", "a"},
                                                  {L"A\\top.txt", "top"}}));
}

// A source and a target, both relative to the temporary root, where the target is the source
// itself or a folder above it.
struct InsideCase {
    const char* name;
    const wchar_t* source;
    const wchar_t* target;
};

class CopyTreeSourceInsideTarget : public ::testing::TestWithParam<InsideCase> {};

// Clearing such a target would delete the source before it is read.
TEST_P(CopyTreeSourceInsideTarget, ClearFirstDoesNotDestroyTheSource) {
    TempTree tree;
    tree.MakeFile(L"T\\S\\file.txt", "data");
    tree.MakeFile(L"T\\S\\Sub\\deep.txt", "deep");

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(GetParam().source), tree.Path(GetParam().target), true));

    // Only S is compared, because in the Parent cases the copies land beside it in T, as
    // T\file.txt and T\Sub.
    EXPECT_EQ(Snapshot(tree.Path(L"T\\S")),
              (Tree{{L"file.txt", "data"}, {L"Sub", "<dir>"}, {L"Sub\\deep.txt", "deep"}}));
}

// SameOtherCase differs in letter case and in the trailing backslash, so comparing the two texts
// as given would miss that they name one folder.
INSTANTIATE_TEST_SUITE_P(Overlaps, CopyTreeSourceInsideTarget,
                         ::testing::Values(InsideCase{"Parent", L"T\\S", L"T"},
                                           InsideCase{"Same", L"T\\S", L"T\\S"},
                                           InsideCase{"SameOtherCase", L"T\\S\\", L"t\\s"},
                                           InsideCase{"ParentWithSlash", L"T\\S", L"T\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
