// What a build tells apart: its error lines, which a log may keep apart, and whether the disc is complete.
#include "disc/Build.h"

#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Overrides AddErrorLine, which by default passes its line on to AddLine, so that errors land in a
// list of their own and a test can tell which of the two a build called.
class SortingLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    void AddErrorLine(const std::wstring& line) override { errors.push_back(line); }
    std::vector<std::wstring> lines;
    std::vector<std::wstring> errors;
};

class BuildOutcomeTest : public ::testing::Test {
protected:
    // Gives slot 1 a source that is there but leaves the program files out: a test that wants them
    // calls ProgramFiles, and one test builds without them.
    BuildOutcomeTest() {
        tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");
        project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    }

    void ProgramFiles() const {
        tree.MakeFile(L"Program\\installer.exe", "MZ installer");
        tree.MakeFile(L"Program\\Autorun.inf", "[autorun]");
        tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
    }

    bool Build(SortingLog& log) const { return disc::BuildProject(project, tree.Path(L"Program\\"), log); }

    treetest::TempTree tree;
    // Declared after `tree`, because its folder comes from `tree` and members are constructed in
    // the order of their declaration.
    disc::Project project{tree.Path(L"Demo"), {}};
};

TEST_F(BuildOutcomeTest, WarningsLeaveTheDiscComplete) {
    ProgramFiles();
    project.menu.slots[1] = {L"", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    SortingLog log;
    EXPECT_TRUE(Build(log));
    EXPECT_EQ(log.errors, std::vector<std::wstring>{});
    // Searched for anywhere among the lines, as only its presence matters, while " # Done." has to
    // be the last one.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        L" # Warning: Slot 2: the caption is empty, so the menu does not show the slot."),
              log.lines.end());
    EXPECT_EQ(log.lines.back(), L" # Done.");
    EXPECT_TRUE(tree.Exists(L"Demo\\Inst01\\setup.exe"));
}

// What the check finds wrong stops the build before anything is copied; its errors are kept apart.
TEST_F(BuildOutcomeTest, AnErrorOfTheCheckCopiesNothingAndTheDiscIsIncomplete) {
    ProgramFiles();
    project.menu.logoPath = tree.Path(L"Art\\Missing.bmp");
    project.menu.slots[1] = {L"Tools", L"", tree.Path(L"Missing\\x.exe"), L"", true};
    SortingLog log;
    EXPECT_FALSE(Build(log));
    // The whole list is compared, so the order counts too: the slots come before the logo and the
    // closing line is last.
    EXPECT_EQ(log.errors,
              (std::vector<std::wstring>{
                  L" # Error: Slot 2: the action file " + tree.Path(L"Missing\\x.exe") + L" is missing.",
                  L" # Error: The logo " + tree.Path(L"Art\\Missing.bmp") + L" is missing.",
                  L" # Error: Nothing was copied: the disc would be broken."}));
    // The errors went to the other list, so the last plain line is the one that opens the check,
    // and nothing after it speaks of copying.
    EXPECT_EQ(log.lines.back(), L"Checking the disc...");
    // Slot 1 and the program files are in order, yet they are not copied either: one error holds
    // back the whole disc.
    EXPECT_FALSE(tree.Exists(L"Demo\\Inst01"));
    EXPECT_FALSE(tree.Exists(L"Demo\\installer.exe"));
}

TEST_F(BuildOutcomeTest, AMissingProgramFileIsAnErrorAndTheDiscIncomplete) {
    // ProgramFiles is not called here. Unlike an error of the check, these do not stop the build,
    // but they still make its result false.
    SortingLog log;
    EXPECT_FALSE(Build(log));
    EXPECT_EQ(log.errors, (std::vector<std::wstring>{L" # Error: Wiz directory does not exists!",
                                                     L" # Error: Installer.exe does not exists!",
                                                     L" # Error: Autorun.inf does not exists!"}));
    EXPECT_EQ(log.lines.back(), L" # Done.") << "the slots are still copied";
    EXPECT_TRUE(tree.Exists(L"Demo\\Inst01\\setup.exe"));
}

TEST_F(BuildOutcomeTest, AFileNotCopiedIsAnErrorAndTheDiscIncomplete) {
    ProgramFiles();
    // A first build puts a copy on the disc, so that the second has a file to replace.
    SortingLog first;
    ASSERT_TRUE(Build(first));
    // A new setup.exe, which the disc's copy held open keeps out.
    tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup, newer");
    // A share mode of 0 refuses other opens until the handle is closed, which gives the sharing
    // violation expected below.
    const HANDLE held = CreateFileW(tree.Path(L"Demo\\Inst01\\setup.exe").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SortingLog log;
    const bool complete = Build(log);
    // Closed before the checks, since an ASSERT that fails leaves the test at once and would leave
    // the file held.
    CloseHandle(held);
    EXPECT_FALSE(complete);
    const std::wstring notCopied = L"   ** Could not copy " + tree.Path(L"Sources\\App\\setup.exe") + L": " +
                                   treetest::SystemMessage(ERROR_SHARING_VIOLATION);
    EXPECT_NE(std::find(log.errors.begin(), log.errors.end(), notCopied), log.errors.end());
    // The next checks count back from the end, and size() - 2 would wrap round on a list that is
    // too short.
    ASSERT_GE(log.errors.size(), 3u);
    EXPECT_EQ(log.errors[log.errors.size() - 2], L" # Error: Not every file was copied!");
    // A search with rfind from position 0 can only match at the start, so the rest of the line is
    // free to vary.
    EXPECT_EQ(log.errors.back().rfind(L" # Error: The disc is incomplete: ", 0), 0u) << log.errors.back();
    EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), notCopied), log.lines.end()) << "kept apart";
}

} // namespace
