// The copy over an earlier copy: links in the target go as links, what nobody lists stays, and a target
// that holds another's source, or a root inside the other, loses nothing.
#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Tree = std::map<std::wstring, std::string>;
using treetest::Snapshot;
using treetest::TempTree;

class MirrorTreeTest : public ::testing::Test {
protected:
    MirrorTreeTest() {
        tree.MakeFile(L"S\\a.txt", "a");
        tree.MakeFile(L"S\\Sub\\b.txt", "b");
        tree.MakeFile(L"Outside\\kept.txt", "outside");
    }
    TempTree tree;
    const Tree source{{L"a.txt", "a"}, {L"Sub", "<dir>"}, {L"Sub\\b.txt", "b"}};
};

// Where the platform cannot take a link away as itself (Wine, with a host's link), the link stays and is
// reported; what it leads to is never written to or deleted either way.
bool GoneOrReported(const TempTree& tree, const std::wstring& relative,
                    const foldertree::TreeFailures& failures) {
    return !tree.Exists(relative) ||
           std::any_of(failures.begin(), failures.end(), [&](const foldertree::TreeFailure& failure) {
               return failure.path == tree.Path(relative) && failure.removing;
           });
}

TEST_F(MirrorTreeTest, LinksInTheTargetGoAsLinksAndWhatTheyLeadToStays) {
    tree.MakeFolder(L"T\\Sub");
    tree.MakeFolderLink(L"T\\Away", tree.Path(L"Outside"));
    tree.MakeFolderLink(L"T\\Sub\\b.txt", tree.Path(L"Outside")); // where the source has a file
    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"T"), true, &failures));
    EXPECT_TRUE(GoneOrReported(tree, L"T\\Away", failures));
    EXPECT_TRUE(GoneOrReported(tree, L"T\\Sub\\b.txt", failures));
    EXPECT_EQ(Snapshot(tree.Path(L"T"))[L"a.txt"], "a");
    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"kept.txt", "outside"}}));
}

TEST_F(MirrorTreeTest, ATargetRootThatIsALinkGoesAsTheLink) {
    tree.MakeFolderLink(L"T", tree.Path(L"Outside"));
    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"T"), true, &failures));
    EXPECT_EQ(Snapshot(tree.Path(L"Outside")), (Tree{{L"kept.txt", "outside"}}));
    if (GetFileAttributesW(tree.Path(L"T").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) {
        EXPECT_TRUE(GoneOrReported(tree, L"T", failures));
    } else {
        EXPECT_EQ(Snapshot(tree.Path(L"T")), source);
    }
}

TEST_F(MirrorTreeTest, AFileAtTheTargetRootMakesWayForTheFolder) {
    tree.MakeFile(L"T", "a file where the folder goes");
    tree.SetAttributes(L"T", FILE_ATTRIBUTE_READONLY);
    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"T"), true, &failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(Snapshot(tree.Path(L"T")), source);
}

TEST_F(MirrorTreeTest, HiddenContentStaysWithItsFolderAsDeleteTreeLeavesIt) {
    tree.MakeFile(L"T\\Old\\secret.txt", "secret");
    tree.SetAttributes(L"T\\Old\\secret.txt", FILE_ATTRIBUTE_HIDDEN);
    tree.MakeFile(L"T\\Old\\stale.txt", "stale");
    foldertree::TreeFailures failures;
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"T"), true, &failures));
    EXPECT_TRUE(failures.empty());
    Tree expected = source;
    expected[L"Old"] = "<dir>";
    expected[L"Old\\secret.txt"] = "secret";
    EXPECT_EQ(Snapshot(tree.Path(L"T")), expected);
}

TEST_F(MirrorTreeTest, WithoutRemovingStaleEntriesOnlyWhatDiffersIsCopied) {
    tree.MakeFile(L"T\\other.txt", "another's");
    tree.MakeFile(L"T\\a.txt", "old a");
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"T"), false));
    Tree expected = source;
    expected[L"other.txt"] = "another's";
    EXPECT_EQ(Snapshot(tree.Path(L"T")), expected);
}

TEST_F(MirrorTreeTest, ARootInsideTheOtherLosesNothing) {
    tree.MakeFile(L"S\\T\\own.txt", "own"); // the target inside the source
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"S"), tree.Path(L"S\\T"), true));
    EXPECT_EQ(Snapshot(tree.Path(L"S\\T"))[L"own.txt"], "own");
    EXPECT_EQ(Snapshot(tree.Path(L"S\\T"))[L"a.txt"], "a");

    tree.MakeFile(L"U\\Inner\\c.txt", "c"); // the source inside the target
    EXPECT_TRUE(foldertree::MirrorTree(tree.Path(L"U\\Inner"), tree.Path(L"U"), true));
    EXPECT_EQ(Snapshot(tree.Path(L"U")),
              (Tree{{L"Inner", "<dir>"}, {L"Inner\\c.txt", "c"}, {L"c.txt", "c"}}));
}

} // namespace
