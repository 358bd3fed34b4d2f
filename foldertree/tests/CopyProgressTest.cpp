// What a tree copy tells its progress hook, and a copy stopped by it; what a measure of the tree counts.
#include "foldertree/General.h"

#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using treetest::TempTree;

// Four visible files of different sizes on three levels, so that a size tells which file was
// reported, and a hidden one that neither the copy nor the measure may count.
class CopyProgressTest : public ::testing::Test {
protected:
    CopyProgressTest() {
        tree.MakeFile(L"src\\a.txt", "1");
        tree.MakeFile(L"src\\b.txt", "22");
        tree.MakeFile(L"src\\sub\\c.txt", "333");
        tree.MakeFile(L"src\\sub\\deeper\\d.txt", std::string(70000, 'd'));
        tree.MakeFile(L"src\\hidden.txt", "hidden, never copied");
        tree.SetAttributes(L"src\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    }
    TempTree tree;
};

TEST_F(CopyProgressTest, EachCopiedFileIsToldWithItsSizeAndTheMeasureAgrees) {
    std::vector<std::uint64_t> sizes;
    EXPECT_TRUE(foldertree::CopyTree(
        tree.Path(L"src"), tree.Path(L"dst"), true, nullptr, [&](std::uint64_t bytes, bool fileDone) {
            EXPECT_TRUE(fileDone) << "no file here is large enough to be told in pieces";
            sizes.push_back(bytes);
            return true;
        }));
    // Sorted because the test does not depend on the order in which files are copied.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{1, 2, 3, 70000}));

    const foldertree::TreeSize size = foldertree::MeasureTree(tree.Path(L"src"));
    EXPECT_EQ(size.files, 4u);
    // 1 + 2 + 3 + 70000; the hidden file's bytes would show up here.
    EXPECT_EQ(size.bytes, 70006u);
    // A missing root measures as empty and raises nothing.
    EXPECT_EQ(foldertree::MeasureTree(tree.Path(L"missing")).files, 0u);
}

TEST_F(CopyProgressTest, AHookThatSaysStopEndsTheCopyAfterThatFile) {
    int told = 0;
    // The first call returns true (1 < 2), the second false (2 < 2). Being stopped by the hook
    // still counts as true, unlike a missing source.
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"src"), tree.Path(L"dst"), true, nullptr,
                                     [&](std::uint64_t, bool) { return ++told < 2; }));
    EXPECT_EQ(told, 2);
    int copied = 0;
    for (const auto& [path, content] : treetest::Snapshot(tree.Path(L"dst"))) {
        // Snapshot gives folders the content "<dir>", so only files are counted.
        copied += content == "<dir>" ? 0 : 1;
    }
    EXPECT_EQ(copied, 2);
    EXPECT_FALSE(tree.Exists(L"dst\\sub\\deeper\\d.txt"));
}

} // namespace
