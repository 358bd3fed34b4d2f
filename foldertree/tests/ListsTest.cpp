/*
 * Checks how folders are listed and walked before anything is copied or deleted. ListFolder reads
 * one folder and gives its files and sorted subfolders, CollectSubfolders walks down from a root
 * and fills the parallel lists of a TreeLists, and IsLink decides which entries the walk passes
 * over. The lists are compared element by element, because order and equal indexes are part of
 * what is promised. Folders come from a TempTree, while the link cases are plain numbers and need
 * no disk.
 */
#include "foldertree/Lists.h"

#include "TempTree.h"
#include "foldertree/LongPath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using foldertree::CollectSubfolders;
using foldertree::ListFolder;
using foldertree::PutEntry;
using foldertree::TreeLists;
using treetest::TempTree;

// Builds the expected full paths in the order given. An empty relative stands for the root itself,
// without a backslash after it: "" gives root, and "A" gives root\A.
std::vector<std::wstring> Under(const std::wstring& root, std::initializer_list<const wchar_t*> relatives) {
    std::vector<std::wstring> paths;
    for (const wchar_t* relative : relatives) {
        paths.push_back(*relative == L'\0' ? root : root + L"\\" + relative);
    }
    return paths;
}

TEST(CollectSubfolders, ExampleTreeChildrenBeforeGrandchildrenTargetsAtTheSameIndex) {
    TempTree tree;
    tree.MakeFolder(L"R\\B\\B1");
    tree.MakeFolder(L"R\\A\\A2");
    tree.MakeFolder(L"R\\A\\A1\\X");
    tree.MakeFile(L"R\\A\\file.txt");
    tree.MakeFile(L"R\\B\\B1\\file.txt");
    const std::wstring source = tree.Path(L"R");
    const std::wstring target = tree.Path(L"Copy");

    TreeLists lists;
    // CollectSubfolders adds only what lies below the root, so the root's own entry has to be put
    // in first to take index 0.
    PutEntry(lists, source, target, true);
    CollectSubfolders(lists, source, target, true);

    // The children of a folder are listed together, then each child is walked in turn. Root gives
    // A and B, A gives A1 and A2, A1 gives X, and only then does B give B1. This is not a walk
    // level by level: X, three levels down, stands before B1, which is two levels down. A parent
    // still comes before all it holds.
    const auto relatives = {L"", L"A", L"B", L"A\\A1", L"A\\A2", L"A\\A1\\X", L"B\\B1"};
    EXPECT_EQ(lists.SourceList, Under(source, relatives));
    EXPECT_EQ(lists.TargetList, Under(target, relatives));
    ASSERT_EQ(lists.SourcePaths.size(), lists.SourceList.size());
    ASSERT_EQ(lists.TargetPaths.size(), lists.TargetList.size());
    // SourcePaths and TargetPaths hold the long form of the entry at the same index: 5 is A\A1\X
    // and 6 is B\B1.
    EXPECT_EQ(lists.SourcePaths[5], treetest::Long(source + L"\\A\\A1\\X"));
    EXPECT_EQ(lists.TargetPaths[6], treetest::Long(target + L"\\B\\B1"));
}

TEST(CollectSubfolders, WithoutTargetsOnlyTheSourceListGrows) {
    TempTree tree;
    tree.MakeFolder(L"R\\A\\A1");
    const std::wstring source = tree.Path(L"R");

    TreeLists lists;
    // With the last argument false the target lists stay empty, so they must not be indexed
    // alongside the source lists. The root is missing from the result because nothing put it in.
    CollectSubfolders(lists, source, L"", false);

    EXPECT_EQ(lists.SourceList, Under(source, {L"A", L"A\\A1"}));
    EXPECT_TRUE(lists.TargetList.empty());
    EXPECT_TRUE(lists.TargetPaths.empty());
}

TEST(CollectSubfolders, FolderRemovedMeanwhileStopsTheWalkWithThePlatformsText) {
    TempTree tree;
    TreeLists lists;
    try {
        // The folder was never made, which to the walk looks the same as one removed just before
        // it was entered.
        CollectSubfolders(lists, tree.Path(L"gone"), L"", false);
        FAIL() << "a folder that cannot be entered was walked";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), treetest::SystemMessage(ERROR_PATH_NOT_FOUND));
    }
    EXPECT_TRUE(lists.SourceList.empty());
}

TEST(ListFolder, SubfoldersInLocaleOrderIgnoringCaseNamesAsReported) {
    TempTree tree;
    // Made in a mixed order, so that a listing in order of creation would not pass by chance.
    for (const wchar_t* name :
         {L"gamma", L"\u00e9lan", L"beta", L"Fox", L"MiXeD", L"9", L"Alpha", L"10", L"Eagle"}) {
        tree.MakeFolder(name);
    }
    // An ordinal order would put the capitals first, the accented name last and nothing between E and F.
    const std::vector<std::wstring> expected = {L"10",        L"9",   L"Alpha", L"beta", L"Eagle",
                                                L"\u00e9lan", L"Fox", L"gamma", L"MiXeD"};
    // Digits compare as text, not as numbers, so "10" stands before "9". The names keep their own
    // capitals although the order ignores them.
    EXPECT_EQ(ListFolder(foldertree::PlatformPath(tree.Root())).subfolders, expected);
}

// Drives the test from a table: each row makes an entry, sets its attributes and, where it should
// be listed, adds its name to the expected files or folders. Hidden together with read-only still
// means not listed.
TEST(ListFolder, HiddenAndSystemEntriesAreNotListedReadOnlyFilesAre) {
    TempTree tree;
    struct Entry {
        const wchar_t* name;
        bool folder;
        DWORD attributes;
        bool listed;
    };
    const Entry entries[] = {
        {L"plain.txt", false, 0, true},
        {L"readonly.txt", false, FILE_ATTRIBUTE_READONLY, true},
        {L"archive.txt", false, FILE_ATTRIBUTE_ARCHIVE, true},
        {L"noext", false, 0, true},
        {L"hidden.txt", false, FILE_ATTRIBUTE_HIDDEN, false},
        {L"system.txt", false, FILE_ATTRIBUTE_SYSTEM, false},
        {L"hiddenreadonly.txt", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false},
        {L"Plain", true, 0, true},
        {L"Hidden", true, FILE_ATTRIBUTE_HIDDEN, false},
        {L"System", true, FILE_ATTRIBUTE_SYSTEM, false},
    };
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    for (const Entry& entry : entries) {
        if (entry.folder) {
            tree.MakeFolder(entry.name);
        } else {
            tree.MakeFile(entry.name);
        }
        if (entry.attributes != 0) {
            tree.SetAttributes(entry.name, entry.attributes);
        }
        if (entry.listed) {
            (entry.folder ? folders : files).push_back(entry.name);
        }
    }

    const foldertree::FolderListing listing = ListFolder(foldertree::PlatformPath(tree.Root()));

    std::vector<std::wstring> listedFiles;
    for (const auto& file : listing.files) {
        listedFiles.push_back(file.name);
        if (file.name == L"readonly.txt") {
            EXPECT_NE(file.attributes & FILE_ATTRIBUTE_READONLY, 0u);
        }
    }
    // Files are sorted on both sides because their order is not under test here. Subfolders are
    // compared as they come; the table expects just one.
    std::sort(listedFiles.begin(), listedFiles.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(listedFiles, files);
    EXPECT_EQ(listing.subfolders, folders);
}

struct TagCase {
    const char* name;
    DWORD attributes;
    DWORD tag;
    bool link;
};

// A reparse tag with bit 0x20000000 set is a name surrogate, an entry that stands for another one.
// 0xA0000003 has that bit and is a link; 0x9000001A and 0xC0000004 lack it and are not. Tag 0
// together with the reparse attribute also counts as a link. Without the attribute the tag means
// nothing, so a plain folder with 0xA000000C is no link.
class LinkClassification : public ::testing::TestWithParam<TagCase> {};

// Only links are passed over by the walk; every other reparse point holds its data in place.
TEST_P(LinkClassification, OnlyNameSurrogatesAndUntaggedReparsePointsAreLinks) {
    EXPECT_EQ(foldertree::IsLink(GetParam().attributes, GetParam().tag), GetParam().link);
}

constexpr DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD reparse = FILE_ATTRIBUTE_REPARSE_POINT;

INSTANTIATE_TEST_SUITE_P(
    Tags, LinkClassification,
    ::testing::Values(TagCase{"MountPoint", folder | reparse, 0xA0000003, true},
                      TagCase{"SymbolicLink", folder | reparse, 0xA000000C, true},
                      TagCase{"FileSymbolicLink", reparse, 0xA000000C, true},
                      TagCase{"LinuxSymbolicLink", reparse, 0xA000001D, true},
                      TagCase{"ContainerLink", folder | reparse, 0xA0000027, true},
                      TagCase{"UntaggedAsWineShowsAHostLink", folder | reparse, 0, true},
                      TagCase{"CloudPlaceholderFolder", folder | reparse, 0x9000001A, false},
                      TagCase{"CloudPlaceholderOtherKind", folder | reparse, 0x9000101A, false},
                      TagCase{"OneDrive", folder | reparse, 0x80000021, false},
                      TagCase{"Deduplicated", reparse | FILE_ATTRIBUTE_READONLY, 0x80000013, false},
                      TagCase{"CompressedBySystem", reparse, 0x80000017, false},
                      TagCase{"StorageManagement", reparse, 0xC0000004, false},
                      TagCase{"ProjectedFolder", folder | reparse, 0x9000001C, false},
                      TagCase{"AppExecutionAlias", reparse, 0x8000001B, false},
                      TagCase{"UnixSocket", reparse, 0x80000023, false},
                      TagCase{"PlainFolderWithoutTheAttribute", folder, 0xA000000C, false},
                      TagCase{"PlainFileWhatever", FILE_ATTRIBUTE_ARCHIVE, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
