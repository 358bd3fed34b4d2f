/*
 * Checks that CopyTree and DeleteTree refuse a root in which some name ends in a dot or a blank,
 * and that they still take the ordinary "." and ".." names. The fixture makes the folders such a
 * root would reach by mistake, takes a Snapshot, and compares it again after the refused call.
 * Refusal means a Failure is thrown whose text contains the root as it was given.
 */
#include "foldertree/General.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Tree = std::map<std::wstring, std::string>;
using treetest::Snapshot;
using treetest::TempTree;

// The system drops a dot or a blank at the end of a name before a path gets its long form, so such a
// root would reach the folder beside it. It is refused, naming the path, before anything is touched.

struct SpellingCase {
    const char* name;
    const wchar_t* root;
};

class RootSpelling : public ::testing::TestWithParam<SpellingCase> {
protected:
    // dir and a\b are the neighbours the bad spellings would reach: "dir." would end up at dir and
    // "a.\b" at a\b. The Snapshot is taken last, so it holds all three files.
    void SetUp() override {
        tree_.MakeFile(L"dir\\keep.txt", "keep");
        tree_.MakeFile(L"a\\b\\keep.txt", "keep");
        tree_.MakeFile(L"S\\new.txt", "new");
        before_ = Snapshot(tree_.Root());
    }

    // Runs the operation and expects a Failure. ADD_FAILURE does not leave the function, so the
    // tree is still compared when the root was wrongly accepted, which shows what damage was done.
    void ExpectRefused(const std::function<void()>& operation) {
        try {
            operation();
            ADD_FAILURE() << "the root was taken";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Text().find(tree_.Path(GetParam().root)), std::wstring::npos) << "not named";
        }
        EXPECT_EQ(Snapshot(tree_.Root()), before_);
    }

    TempTree tree_;
    Tree before_;
};

TEST_P(RootSpelling, DeleteTreeRefusesIt) {
    ExpectRefused([&] { foldertree::DeleteTree(tree_.Path(GetParam().root)); });
}

TEST_P(RootSpelling, CopyTreeRefusesItAsTarget) {
    ExpectRefused([&] { foldertree::CopyTree(tree_.Path(L"S"), tree_.Path(GetParam().root), true); });
}

TEST_P(RootSpelling, CopyTreeRefusesItAsSource) {
    // T does not exist beforehand, so the unchanged Snapshot also proves that no target folder was
    // made before the source was refused.
    ExpectRefused([&] { foldertree::CopyTree(tree_.Path(GetParam().root), tree_.Path(L"T"), true); });
}

INSTANTIATE_TEST_SUITE_P(Names, RootSpelling,
                         ::testing::Values(SpellingCase{"Dot", L"dir."}, SpellingCase{"Blank", L"dir "},
                                           SpellingCase{"DotsAndBlanks", L"dir. ."},
                                           SpellingCase{"DotBeforeBackslash", L"dir.\\"},
                                           SpellingCase{"ThreeDots", L"dir\\..."},
                                           SpellingCase{"DotInsideThePath", L"a.\\b"},
                                           SpellingCase{"BlankInsideThePath", L"a \\b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RootSpelling, DotAndDotDotNamesStillWork) {
    TempTree tree;
    tree.MakeFile(L"S\\new.txt", "new");
    tree.MakeFile(L"R\\old.txt", "old");
    // The source resolves to S and the target to X\T. Neither X nor T exists yet, so the copy has
    // to make both.
    EXPECT_TRUE(foldertree::CopyTree(tree.Path(L"R\\..\\S\\."), tree.Path(L"X\\.\\T"), true));
    // Resolves to R, so S must survive although its name is part of the path.
    EXPECT_TRUE(foldertree::DeleteTree(tree.Path(L"S\\..\\R")));
    EXPECT_EQ(Snapshot(tree.Root()), (Tree{{L"S", "<dir>"},
                                           {L"S\\new.txt", "new"},
                                           {L"X", "<dir>"},
                                           {L"X\\T", "<dir>"},
                                           {L"X\\T\\new.txt", "new"}}));
}

} // namespace
