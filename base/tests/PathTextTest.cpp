#include "base/PathText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
};

class PathSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PathSplit, FolderAndNameRejoinToThePath) {
    const auto& c = GetParam();
    EXPECT_EQ(pathtext::FolderPart(c.path), c.folder);
    EXPECT_EQ(pathtext::FileNamePart(c.path), c.name);
    EXPECT_EQ(pathtext::FolderPart(c.path) + pathtext::FileNamePart(c.path), c.path);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathSplit,
                         ::testing::Values(SplitCase{L"C:\\Art\\Logo.BMP", L"C:\\Art\\", L"Logo.BMP"},
                                           SplitCase{L"Logo.bmp", L"", L"Logo.bmp"},
                                           SplitCase{L"C:Logo.bmp", L"C:", L"Logo.bmp"},
                                           SplitCase{L"D:\\Inst01\\", L"D:\\Inst01\\", L""},
                                           SplitCase{L"", L"", L""},
                                           SplitCase{L"a/b\\c/d", L"a/b\\", L"c/d"}));

TEST(PathText, TrailingBackslashAddedOnce) {
    EXPECT_EQ(pathtext::WithTrailingBackslash(L"C:\\Disc"), L"C:\\Disc\\");
    EXPECT_EQ(pathtext::WithTrailingBackslash(L"C:\\Disc\\"), L"C:\\Disc\\");
    EXPECT_EQ(pathtext::WithTrailingBackslash(L""), L"\\");
}

TEST(PathText, ApplicationTitleFromExecutableName) {
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"D:\\installer.exe"), L"installer");
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\Disc\\SETUP.EXE"), L"Setup");
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\a.b\\TRELLIS.tar.EXE"), L"Trellis");
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\x\\.hidden"), L"");
}

} // namespace
