#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::wstring, std::string>;
using treetest::Long;
using treetest::Snapshot;
using treetest::TempTree;

const std::wstring longName(100, L'n');

TEST(LongPaths, TreesBeyondTheClassicPathLimitAreCopiedAndDeleted) {
    TempTree tree;
    // The root itself is already longer than the classic limit, and the tree goes deeper still.
    const std::wstring root = L"R\\" + longName + L"\\" + longName + L"\\" + longName;
    ASSERT_GT(tree.Path(root).size(), static_cast<std::size_t>(MAX_PATH));
    tree.MakeFile(root + L"\\" + longName + L"\\" + longName + L"\\file.txt", "deep");
    tree.MakeFile(root + L"\\top.txt", "top");
    tree.SetAttributes(root + L"\\top.txt", FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(foldertree::CopyTree(tree.Path(root), tree.Path(root + L"\\..\\Copy"), true));
    const Tree expected = {{L"top.txt", "top"},
                           {longName, "<dir>"},
                           {longName + L"\\" + longName, "<dir>"},
                           {longName + L"\\" + longName + L"\\file.txt", "deep"}};
    EXPECT_EQ(Snapshot(tree.Path(root)), expected);
    const std::wstring copy = tree.Path(L"R\\" + longName + L"\\" + longName + L"\\Copy");
    EXPECT_EQ(Snapshot(copy), expected);

    EXPECT_TRUE(foldertree::DeleteTree(copy));
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(root) + L"\\"));
    EXPECT_EQ(Snapshot(tree.Path(L"R")), (Tree{{longName, "<dir>"}, {longName + L"\\" + longName, "<dir>"}}));
}

// A folder deeper than the platform can reach: a chain of folders is grown until the platform refuses
// the next one, and a small tree made elsewhere is then moved to the end of the chain.
class TooDeep : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.MakeFile(L"R\\keep.txt", "keep");
        const treetest::UnreachableFolder unreachable = treetest::MakeUnreachableFolder(tree_, L"R");
        unreachable_ = unreachable.path;
        refusal_ = unreachable.refusal;
    }

    TempTree tree_;
    std::wstring unreachable_;
    DWORD refusal_ = 0;
};

TEST_F(TooDeep, DeleteTreeStopsWithThePlatformsTextBeforeDeletingAnything) {
    try {
        foldertree::DeleteTree(tree_.Path(L"R"));
        FAIL() << "a folder that cannot be entered was passed over";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), treetest::SystemMessage(refusal_));
        EXPECT_FALSE(failure.Text().empty());
    }
    EXPECT_TRUE(tree_.Exists(L"R\\keep.txt"));
}

TEST_F(TooDeep, CopyTreeStopsWithThePlatformsTextBeforeCopyingAnything) {
    try {
        foldertree::CopyTree(tree_.Path(L"R"), tree_.Path(L"T"), true);
        FAIL() << "a folder that cannot be entered was passed over";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), treetest::SystemMessage(refusal_));
    }
    EXPECT_FALSE(tree_.Exists(L"T"));
}

} // namespace
