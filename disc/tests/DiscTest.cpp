// The disc commands with no window: a project saved, read back and built, its log taken as lines.
#include "disc/Build.h"
#include "disc/Project.h"

#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the log in order, so that its first and last lines can be checked.
class LinesLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    std::vector<std::wstring> lines;
};

// Asks for a stop from the first question on, so the build ends at its first check.
class StopAtOnce : public disc::Monitor {
public:
    bool StopRequested() override { return true; }
};

// Any number of trailing backslashes goes, even a drive root's. MenuFile and SlotFolder put in
// their own separator, so "C:\" is kept as "C:" and gives "C:\InstAP.Lum", not a doubled
// backslash. Slot numbers are padded to two digits: 3 gives Inst03.
TEST(ProjectFolderTest, IsSpeltWithoutATrailingBackslash) {
    const struct {
        const wchar_t* given;
        const wchar_t* spelt;
    } cases[] = {{L"C:\\Discs\\Demo", L"C:\\Discs\\Demo"},
                 {L"C:\\Discs\\Demo\\", L"C:\\Discs\\Demo"},
                 {L"C:\\Discs\\Demo\\\\", L"C:\\Discs\\Demo"},
                 {L"C:\\", L"C:"}};
    for (const auto& c : cases) {
        const disc::Project project{disc::ProjectFolderSpelling(c.given), {}};
        EXPECT_EQ(project.folder, c.spelt);
        EXPECT_EQ(project.MenuFile(), std::wstring(c.spelt) + L"\\InstAP.Lum");
        EXPECT_EQ(project.SlotFolder(3), std::wstring(c.spelt) + L"\\Inst03");
    }
}

TEST(DiscTest, ASavedProjectReadsBackAndBuildsWithoutAWindow) {
    treetest::TempTree tree;
    tree.MakeFile(L"Program\\installer.exe", "MZ installer");
    tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
    tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");

    disc::Project project{tree.Path(L"Demo"), {}};
    // Hebrew letters, so the title comes back equal only if saving and loading keep text outside
    // ASCII.
    project.menu.title = L"\u05E9\u05DC\u05D5\u05DD Demo";
    project.menu.slots[0] = {L"Setup", L"Installs it", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    LinesLog log;
    // The build also saves the menu file: nothing else writes it before LoadProject reads it. Demo
    // does not exist beforehand either.
    disc::BuildProject(project, tree.Path(L"Program\\"), log);

    // Loaded with a trailing backslash on purpose; the folder must come back without it.
    const disc::Project read = disc::LoadProject(tree.Path(L"Demo\\"));
    EXPECT_EQ(read.folder, tree.Path(L"Demo"));
    EXPECT_EQ(read.menu.title, project.menu.title);
    // The saved path still names the source, not the copy in Inst01, so a project that is read
    // back can be built again.
    EXPECT_EQ(read.menu.slots[0].actionPath, project.menu.slots[0].actionPath);
    EXPECT_EQ(log.lines.front(), L"Creating Project Directory...");
    EXPECT_EQ(log.lines.back(), L" # Done.");
    EXPECT_TRUE(tree.Exists(L"Demo\\Inst01\\setup.exe"));
    EXPECT_TRUE(tree.Exists(L"Demo\\Wiz\\Exit1.bmp"));
    EXPECT_TRUE(tree.Exists(L"Demo\\installer.exe"));
}

// A folder without a menu file is no error: loading gives a default Menu instead of throwing.
TEST(DiscTest, AMissingMenuFileIsAnEmptyProject) {
    treetest::TempTree tree;
    tree.MakeFolder(L"Empty");
    const disc::Project project = disc::LoadProject(tree.Path(L"Empty"));
    EXPECT_EQ(project.menu, menufile::Menu{});
}

TEST(DiscTest, AStopRequestEndsTheBuildBeforeTheNextSlot) {
    treetest::TempTree tree;
    tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");
    disc::Project project{tree.Path(L"Demo"), {}};
    project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    LinesLog log;
    StopAtOnce stop;
    // A stop comes out as an exception, unlike the false that a failed build returns. It takes
    // effect before the slot's folder is made, and the source is left in place.
    EXPECT_THROW(disc::BuildProject(project, tree.Path(L"Program\\"), log, &stop), disc::Stopped);
    EXPECT_FALSE(tree.Exists(L"Demo\\Inst01"));
    EXPECT_TRUE(tree.Exists(L"Sources\\App\\setup.exe"));
}

} // namespace
