/*
 * Checks how paths are cut, how a folder gets its trailing backslash and how a title comes from an
 * executable's path. The cuts run from a table, one test per row, while the other two have tests
 * of their own. The expected parents matter most at roots, where the last backslash must stay.
 */
#include "base/PathText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* parent;
};

class PathSplit : public ::testing::TestWithParam<SplitCase> {};

// Folder and name must join to the exact path given, so a cut that drops or doubles a separator
// fails here. Split is checked directly as well, since the other two functions do not return the
// parent.
TEST_P(PathSplit, FolderAndNameRejoinToThePath) {
    const auto& c = GetParam();
    EXPECT_EQ(pathtext::FolderPart(c.path), c.folder);
    EXPECT_EQ(pathtext::FileNamePart(c.path), c.name);
    EXPECT_EQ(pathtext::FolderPart(c.path) + pathtext::FileNamePart(c.path), c.path);
    const pathtext::PathParts parts = pathtext::Split(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.parent, c.parent);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathSplit,
    ::testing::Values(SplitCase{L"C:\\Art\\Logo.BMP", L"C:\\Art\\", L"Logo.BMP", L"C:\\Art"},
                      SplitCase{L"Logo.bmp", L"", L"Logo.bmp", L""},
                      SplitCase{L"C:Logo.bmp", L"C:", L"Logo.bmp", L"C:"},
                      SplitCase{L"D:\\Inst01\\", L"D:\\Inst01\\", L"", L"D:\\Inst01"},
                      SplitCase{L"", L"", L"", L""}, SplitCase{L"a/b\\c/d", L"a/b\\", L"c/d", L"a/b"},
                      // Roots keep what makes them roots.
                      SplitCase{L"C:\\Logo.bmp", L"C:\\", L"Logo.bmp", L"C:\\"},
                      SplitCase{L"C:\\", L"C:\\", L"", L"C:\\"}, SplitCase{L"C:", L"C:", L"", L"C:"},
                      SplitCase{L"\\Logo.bmp", L"\\", L"Logo.bmp", L"\\"},
                      SplitCase{L"\\\\server", L"\\\\", L"server", L"\\\\"},
                      SplitCase{L"\\\\server\\share\\x", L"\\\\server\\share\\", L"x", L"\\\\server\\share"},
                      SplitCase{L"\\\\?\\C:\\x", L"\\\\?\\C:\\", L"x", L"\\\\?\\C:\\"},
                      // A disc's own paths.
                      SplitCase{L"Inst01\\setup.exe", L"Inst01\\", L"setup.exe", L"Inst01"}));

TEST(PathText, TrailingBackslashAddedOnce) {
    EXPECT_EQ(pathtext::WithTrailingBackslash(L"C:\\Disc"), L"C:\\Disc\\");
    EXPECT_EQ(pathtext::WithTrailingBackslash(L"C:\\Disc\\"), L"C:\\Disc\\");
    // The empty folder gains a backslash too; the function tests for emptiness before it looks at
    // the last character.
    EXPECT_EQ(pathtext::WithTrailingBackslash(L""), L"\\");
}

TEST(PathText, ApplicationTitleFromExecutableName) {
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"D:\\installer.exe"), L"installer");
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\Disc\\SETUP.EXE"), L"Setup");
    // The dot in the folder does not count, because the folder is cut off first. The name then
    // ends at its first dot, so "tar" goes along with the extension.
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\a.b\\TRELLIS.tar.EXE"), L"Trellis");
    // A leading dot leaves an empty title, and the lower-casing loop, which starts at 1, does not
    // run.
    EXPECT_EQ(pathtext::ApplicationTitleFromPath(L"C:\\x\\.hidden"), L"");
}

} // namespace
