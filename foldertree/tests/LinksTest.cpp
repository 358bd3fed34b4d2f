#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::wstring, std::string>;
using treetest::Snapshot;
using treetest::TempTree;

// Links to folders are never walked: a walk through them would leave the tree (and a delete would
// reach what they point to) or go round for ever.

TEST(FolderLinks, DeleteTreeLeavesWhatTheyPointToAndTheLinksThemselves) {
    TempTree tree;
    tree.MakeFile(L"Outside\\victim.txt", "victim");
    tree.MakeFolder(L"Outside\\EmptySub");
    tree.MakeFolder(L"OutsideEmpty");
    tree.MakeFile(L"R\\top.txt");
    tree.MakeFile(L"R\\A\\a.txt");
    tree.MakeFolder(L"R\\B");
    tree.MakeFolderLink(L"R\\A\\ToOutside", tree.Path(L"Outside"));
    tree.MakeFolderLink(L"R\\ToEmpty", tree.Path(L"OutsideEmpty"));

    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"R")));

    EXPECT_EQ(Snapshot(tree.Root()), (Tree{{L"Outside", "<dir>"},
                                           {L"Outside\\victim.txt", "victim"},
                                           {L"Outside\\EmptySub", "<dir>"},
                                           {L"OutsideEmpty", "<dir>"},
                                           {L"R", "<dir>"},
                                           {L"R\\A", "<dir>"},
                                           {L"R\\A\\ToOutside", "<link>"},
                                           {L"R\\ToEmpty", "<link>"}}));
}

TEST(FolderLinks, CopyTreeEndsAtALinkToItsOwnRootAndCopiesNothingThroughLinks) {
    TempTree tree;
    tree.MakeFile(L"Outside\\victim.txt", "victim");
    tree.MakeFile(L"R\\top.txt", "top");
    tree.MakeFile(L"R\\A\\a.txt", "a");
    tree.MakeFolderLink(L"R\\A\\Loop", tree.Path(L"R"));
    tree.MakeFolderLink(L"R\\ToOutside", tree.Path(L"Outside"));

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"R"), tree.Path(L"T"), true));

    EXPECT_EQ(Snapshot(tree.Path(L"T")), (Tree{{L"top.txt", "top"}, {L"A", "<dir>"}, {L"A\\a.txt", "a"}}));
}

} // namespace
