// Build: the log of every stage and the disc folder it leaves, across builds.
#include "maker/tests/MakerFixture.h"

#include "foldertree/tests/TempTree.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using maker_test::MakerTest;

// The five lines that saving the menu file logs for a new project. CopyLines skips the same
// number, so a line added to or taken from that stage must change both places.
const std::vector<std::wstring> kSaveLines{L"Creating Project Directory...", L" # New Directory Created.",
                                           L".", L"Creating LUM File...", L" # LUM file Created."};

// Gives each test an open project named Demo with a logo chosen and no slot filled. A test then
// fills slots, calls Build and compares the log lines and the tree under Demo with what it
// expects.
class BuildTest : public MakerTest {
protected:
    // The sources are written first, because the script queued below puts the path of one of them
    // into the options form. The script must be queued before the Options1 command, which opens
    // the form it works on.
    BuildTest() {
        // Beside the maker: Wiz (the fixture's Exit pictures) and installer.exe, but no Autorun.inf.
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Sources\\Logo.bmp", "first logo");
        folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup");
        folder.WriteFile(L"Sources\\App\\Data\\data.bin", "data");
        folder.WriteFile(L"Sources\\Docs\\readme.txt", "read me");
        NewProject(L"Demo");
        dialogs.modalScripts.push_back([this](ui::Form& options) {
            options.Get<ui::Edit>(L"DemoFileEdit").SetText(folder.PathOf(L"Sources\\Logo.bmp"));
            options.Get<ui::PushButton>(L"BitBtn2").Click();
        });
        Command(L"Options1");
    }

    // Goes through the editor's button, as a click would. The Build1 menu command is the other way
    // in, and WithNothingBesideTheMakerEachStageSaysWhatIsMissing uses that one.
    void Build() { Editor().Get<ui::PushButton>(L"Button10").Click(); }

    // The build's own lines, after those of the menu file's save.
    std::vector<std::wstring> CopyLines() const {
        std::vector<std::wstring> lines = LogLines();
        // A build that stopped during the save can leave fewer than five lines. They are returned
        // whole, since begin() + 5 would then lie past the end. With exactly five lines the result
        // is empty.
        if (lines.size() < 5) {
            return lines;
        }
        return {lines.begin() + 5, lines.end()};
    }
};

// The check has nothing to report here, so no "Checking the disc..." heading appears between the
// save and the first copy. The missing Autorun.inf is logged as an error, yet the build goes on to
// the slots and ends with " # Done.".
TEST_F(BuildTest, AFirstBuildLogsEveryStageAndAssemblesTheDisc) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    Build();

    std::vector<std::wstring> expected = kSaveLines;
    for (const wchar_t* line :
         {L".", L"Copying common files...", L" # Done.", L".", L"Copying Logo file...", L" # Done.", L".",
          L"Copying Installer.exe file...", L" # Done.", L".", L"Copying Autorun.inf file...",
          L" # Error: Autorun.inf does not exists!", L".", L"Creating Buttons Directories..."}) {
        expected.push_back(line);
    }
    expected.push_back(L" # Done.");
    EXPECT_EQ(LogLines(), expected);

    // Only setup.exe was chosen for slot 1, but the whole folder around it is copied, so Data
    // comes along. The expected list is in plain character order, which puts the lower-case
    // installer.exe after Wiz.
    EXPECT_EQ(TreeOf(L"Demo"),
              (std::vector<std::wstring>{L"Inst01\\", L"Inst01\\Data\\", L"Inst01\\Data\\data.bin",
                                         L"Inst01\\setup.exe", L"InstAP.Lum", L"InstDemo\\",
                                         L"InstDemo\\Logo.bmp", L"Trellis.Disc", L"Wiz\\", L"Wiz\\Exit1.bmp",
                                         L"Wiz\\Exit2.bmp", L"installer.exe"}));
    EXPECT_EQ(ReadBytes(L"Demo\\Inst01\\Data\\data.bin"), "data");
    EXPECT_EQ(ReadBytes(L"Demo\\installer.exe"), "MZ installer");
    EXPECT_EQ(ReadBytes(L"Demo\\Wiz\\Exit1.bmp"), ReadBytes(L"Wiz\\Exit1.bmp"));
    // The button is enabled again once the build is over, and the log stays open to be read. Tests
    // of builds that stop early check the button too.
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
    EXPECT_TRUE(IsWindowVisible(Program().LogForm.Handle()));
}

// A source that is missing altogether is an error of its own stage only: the later stages still
// run, and no closing line calls the disc incomplete, as one does after a failed copy.
TEST_F(BuildTest, WithNothingBesideTheMakerEachStageSaysWhatIsMissing) {
    folder.Remove(L"Wiz");
    folder.Remove(L"installer.exe");
    // Empties the logo path that the constructor chose. The logo stage then logs its heading with
    // no result line under it, and no InstDemo folder is made.
    dialogs.modalScripts.push_back([](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(L"");
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Command(L"Build1");
    EXPECT_EQ(CopyLines(), (std::vector<std::wstring>{
                               L".", L"Copying common files...", L" # Error: Wiz directory does not exists!",
                               L".", L"Copying Logo file...", L".", L"Copying Installer.exe file...",
                               L" # Error: Installer.exe does not exists!", L".",
                               L"Copying Autorun.inf file...", L" # Error: Autorun.inf does not exists!",
                               L".", L"Creating Buttons Directories...", L" # Done."}));
    // With no logo and no slot there is no source whose place would have to be recorded, so not
    // even Trellis.Disc is written beside the menu file.
    EXPECT_EQ(TreeOf(L"Demo"), (std::vector<std::wstring>{L"InstAP.Lum"}));
}

// Unticking and clearing a slot differ on the disc: the folder of the unticked slot 3 is removed
// by the next build, while the folder of the cleared slot 4 stays with its files.
TEST_F(BuildTest, WhatLaterBuildsKeepAndRemove) {
    folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
    FillSlot(3, L"Docs", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    FillSlot(4, L"App", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    Build();
    ASSERT_TRUE(Exists(L"Demo\\Inst03\\readme.txt"));
    ASSERT_TRUE(Exists(L"Demo\\Inst04\\setup.exe"));

    // Slot 3 unticked, slot 4 cleared, the logo changed under the same name.
    Editor().SlotVisibleBox(3).SetChecked(false);
    PopupOn(Editor().SlotCaptionEdit(4), L"ClearButton1");
    folder.WriteFile(L"Sources\\Logo.bmp", "second logo");
    Build();

    EXPECT_FALSE(Exists(L"Demo\\Inst03"));
    EXPECT_EQ(ReadBytes(L"Demo\\Inst04\\setup.exe"), "MZ setup");
    EXPECT_EQ(ReadBytes(L"Demo\\InstDemo\\Logo.bmp"), "second logo") << "a changed picture reaches the disc";
    // The icon line is added by the build, since the source holds only the section heading. After
    // two builds it still stands there once, so the file is not extended again and again.
    EXPECT_EQ(ReadBytes(L"Demo\\Autorun.inf"), "[autorun]\r\nicon=installer.exe\r\n")
        << "an untitled disc gets only its icon";
    const std::vector<std::wstring> lines = CopyLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], L"Copying Logo file...");
    EXPECT_EQ(lines[5], L" # Done.");
    EXPECT_EQ(lines.back(), L" # Done.");
    // The slot heading stands directly before the final " # Done.", which proves that the slot
    // stage logged nothing in between, not even for the folder it removed.
    EXPECT_EQ(lines[lines.size() - 2], L"Creating Buttons Directories...") << "no line for the unticked slot";

    // Unchanged, the disc's copy is already right.
    Build();
    EXPECT_EQ(CopyLines()[5], L" # Done.");
    EXPECT_EQ(ReadBytes(L"Demo\\InstDemo\\Logo.bmp"), "second logo");
}

// The logo is copied under its own file name, so another name does not overwrite the earlier
// picture, and a build does not clear InstDemo: after Logo.bmp and then Other.bmp, both are there.
TEST_F(BuildTest, ALogoOfAnotherNameJoinsTheFirst) {
    Build();
    folder.WriteFile(L"Sources\\Other.bmp", "other logo");
    dialogs.modalScripts.push_back([this](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(folder.PathOf(L"Sources\\Other.bmp"));
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Build();
    EXPECT_EQ(TreeOf(L"Demo\\InstDemo"), (std::vector<std::wstring>{L"Logo.bmp", L"Other.bmp"}));
}

// A slot's file chosen inside the project (from an earlier build's copy, say): no source is ever lost,
// and the disc comes out right or the slot is refused in a line that names it.
struct SourceInProjectCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    // Slot 2's action file, relative to the program folder, chosen after a first build.
    const wchar_t* action;
    // Files that must still hold their bytes afterwards, relative to the program folder.
    std::vector<std::pair<std::wstring, std::string>> kept;
    // The slot stage's lines between its heading and " # Done.".
    std::vector<std::wstring> lines;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it the struct would be printed as raw bytes.
void PrintTo(const SourceInProjectCase& c, std::ostream* out) {
    *out << c.name;
}

class SourceInProjectTest : public BuildTest, public ::testing::WithParamInterface<SourceInProjectCase> {};

// The first build creates Inst01 and Inst02 from outside sources. Only then can slot 2 be pointed
// at a file inside the project, and two more builds run with that choice.
TEST_P(SourceInProjectTest, NoSourceIsLost) {
    const SourceInProjectCase& c = GetParam();
    folder.WriteFile(L"Sources\\Two\\two.exe", "MZ two");
    FillSlot(1, L"App", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    FillSlot(2, L"Two", L"", folder.PathOf(L"Sources\\Two\\two.exe"), true);
    Build();
    folder.WriteFile(L"Demo\\Inst02\\Deep\\deep.exe", "MZ deep");
    folder.WriteFile(L"Demo\\own.exe", "MZ own");
    // The answer is queued before the click, because the button asks for the file while Click is
    // still running.
    dialogs.openFileAnswers.push_back(folder.PathOf(c.action));
    Editor().SlotActionButton(2).Click();
    Build();
    Build(); // and again: nothing grows or goes

    for (const auto& [file, bytes] : c.kept) {
        EXPECT_EQ(ReadBytes(file), bytes) << std::string(file.begin(), file.end());
    }
    std::vector<std::wstring> lines = CopyLines();
    ASSERT_GE(lines.size(), 2u);
    // The heading is searched for and not taken at a fixed index, since the check may put lines of
    // its own before the copy stages.
    const auto heading = std::find(lines.begin(), lines.end(), L"Creating Buttons Directories...");
    ASSERT_NE(heading, lines.end());
    std::vector<std::wstring> expected = c.lines;
    for (std::wstring& line : expected) {
        // The project's path is known only at run time, while the cases are built before any
        // fixture exists, so they carry a nine-character mark. "%PROJECT%Inst02\Deep\" becomes the
        // program folder followed by "Demo\Inst02\Deep\". One mark in a line is replaced.
        if (const std::size_t at = line.find(L"%PROJECT%"); at != std::wstring::npos) {
            line.replace(at, 9, folder.PathOf(L"Demo\\"));
        }
    }
    // The range leaves out the heading and the closing line. For OwnFolder it is empty, as a slot
    // whose source already is its own folder has nothing to report.
    EXPECT_EQ(std::vector<std::wstring>(heading + 1, lines.end() - 1), expected);
    EXPECT_EQ(lines.back(), L" # Done.");
    EXPECT_EQ(ReadBytes(L"Demo\\Inst01\\setup.exe"), "MZ setup") << "the other slot is built as ever";
    EXPECT_FALSE(Exists(L"Demo\\Inst02\\Inst01")) << "the project is never copied into itself";
}

// The first two cases can be built: a slot's own folder is left as it is, and Inst01 is updated in
// place, because emptying it would delete what slot 2 is copied from. The last two are refused,
// since the copy would replace or contain its own source. A refused slot keeps its folder from the
// earlier build, and the log still ends with " # Done.".
INSTANTIATE_TEST_SUITE_P(
    Build, SourceInProjectTest,
    ::testing::Values(
        SourceInProjectCase{
            "OwnFolder",
            L"Demo\\Inst02\\two.exe",
            {{L"Demo\\Inst02\\two.exe", "MZ two"}, {L"Demo\\Inst02\\Deep\\deep.exe", "MZ deep"}},
            {}},
        SourceInProjectCase{
            "AnotherSlotsFolder",
            L"Demo\\Inst01\\setup.exe",
            {{L"Demo\\Inst01\\setup.exe", "MZ setup"},
             {L"Demo\\Inst02\\setup.exe", "MZ setup"},
             {L"Demo\\Inst02\\Data\\data.bin", "data"}},
            {L"   ** Inst01 holds the file of slot 2, so it was updated without being emptied "
             L"first."}},
        SourceInProjectCase{
            "ASubFolderOfItsOwn",
            L"Demo\\Inst02\\Deep\\deep.exe",
            {{L"Demo\\Inst02\\Deep\\deep.exe", "MZ deep"}, {L"Demo\\Inst02\\two.exe", "MZ two"}},
            {L"   ** Slot 2 was not copied: its folder %PROJECT%Inst02\\Deep\\ lies inside Inst02, "
             L"which it would replace. Keep the slot's files in a folder outside the project."}},
        SourceInProjectCase{
            "TheProjectFolder",
            L"Demo\\own.exe",
            {{L"Demo\\own.exe", "MZ own"}, {L"Demo\\Inst02\\two.exe", "MZ two"}},
            {L"   ** Slot 2 was not copied: its folder %PROJECT% holds the project folder, which "
             L"would be copied into itself. Keep the slot's files in a folder of their own."}}),
    [](const ::testing::TestParamInfo<SourceInProjectCase>& info) { return std::string(info.param.name); });

TEST_F(BuildTest, TwoSlotsSharingOneSourceFolderBothGetIt) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    // The path steps into Data and out again, so it names the same folder as slots 1 and 3. Were
    // Data itself taken as the source, data.bin would land directly in Inst02 and the loop below
    // would not find it.
    FillSlot(2, L"Data", L"", folder.PathOf(L"Sources\\App\\Data\\..\\setup.exe"), true);
    FillSlot(3, L"Again", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    Build();
    for (const wchar_t* slot : {L"Inst01", L"Inst02", L"Inst03"}) {
        EXPECT_EQ(ReadBytes(std::wstring(L"Demo\\") + slot + L"\\Data\\data.bin"), "data") << slot;
    }
    EXPECT_EQ(ReadBytes(L"Sources\\App\\setup.exe"), "MZ setup");
    EXPECT_EQ(CopyLines().back(), L" # Done.");
}

// The menu file marks a slot without a caption as not visible even though it is ticked. The copy
// goes by the tick and not by the saved value, so the files still reach the disc.
TEST_F(BuildTest, AVisibleSlotWithoutACaptionIsCopiedAllTheSame) {
    FillSlot(6, L"", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    Build();
    EXPECT_TRUE(Exists(L"Demo\\Inst06\\readme.txt"));
    EXPECT_NE(ReadBytes(L"Demo\\InstAP.Lum").find("Button6Visible=False"), std::string::npos);
}

TEST_F(BuildTest, AFailedMenuFileWriteEndsTheBuildBeforeAnyCopy) {
    Build();
    // The first build made this folder. With it gone, its absence at the end shows that the second
    // build did not get as far as the common files stage.
    folder.Remove(L"Demo\\Wiz");
    const std::wstring menuFile = folder.PathOf(L"Demo\\InstAP.Lum");
    SetFileAttributesW(menuFile.c_str(), FILE_ATTRIBUTE_READONLY);
    Build();
    // Reset before the first ASSERT, which returns from the test when it fails and would leave the
    // file read-only.
    SetFileAttributesW(menuFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Unable to write to " + menuFile + L".");
    // The heading of the save's second step is the last line: the failure is told in the message
    // box and adds no result line to the log.
    EXPECT_EQ(LogLines().back(), L"Creating LUM File...");
    EXPECT_FALSE(Exists(L"Demo\\Wiz"));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

// Such a folder lies deeper than a disc allows: the check stops the build before the copy meets it, and
// names the folder it could not read.
TEST_F(BuildTest, AFolderThatCannotBeEnteredStopsTheBuildAtTheCheck) {
    treetest::TempTree sources;
    sources.MakeFile(L"R\\setup.exe", "MZ");
    const treetest::UnreachableFolder unreachable = treetest::MakeUnreachableFolder(sources, L"R");
    FillSlot(1, L"Deep", L"", sources.Path(L"R\\setup.exe"), true);
    FillSlot(2, L"Docs", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    Build();
    EXPECT_TRUE(dialogs.messages.empty());
    const std::vector<std::wstring> lines = LogLines();
    // The text is asked of the system for the same error code, so the comparison holds whatever
    // language Windows speaks.
    const std::wstring reason = treetest::SystemMessage(unreachable.refusal);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::wstring& line) {
                               // The unreachable path between the start and the end of the line is
                               // not compared. The two endings allow for a system message with or
                               // without its own full stop.
                               return line.starts_with(L" # Warning: Slot 1: the folder " +
                                                       sources.Path(L"R\\")) &&
                                      (line.ends_with(L" cannot be read: " + reason) ||
                                       line.ends_with(L" cannot be read: " + reason + L"."));
                           }),
              lines.end());
    // The unreadable folder is only a warning, which alone would let the build go on. It is the
    // depth of the folder that counts as an error and stops it.
    EXPECT_EQ(lines.back(), L" # Error: Nothing was copied: the disc would be broken.");
    // Nothing is wrong with slot 2, so the absence of its folder shows that an error in one slot
    // holds back the whole disc.
    EXPECT_FALSE(Exists(L"Demo\\Inst02")) << "no slot is copied";
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(BuildTest, TextTheMenuFileCannotHoldStopsTheBuildBeforeTheLogOpens) {
    // A lone high surrogate is not valid UTF-16 and has no proper encoding, so the text could not
    // be written and read back unchanged.
    FillSlot(1, L"Setup", L"\xD83D", folder.PathOf(L"Sources\\App\\setup.exe"), true); // half of a pair
    Build();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(L"description of slot 1"), std::wstring::npos);
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    // Creating a project in the editor makes no folder yet; the save does. Its absence shows that
    // the text is examined before the save begins.
    EXPECT_FALSE(Exists(L"Demo"));
}

// A copy that fails is never reported as done: each failed file is named with the platform's reason, and
// the log ends saying the disc is incomplete.
TEST_F(BuildTest, FailedCopiesAreNamedAndTheDiscIsReportedIncomplete) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    Build();
    ASSERT_EQ(CopyLines().back(), L" # Done.");
    // Both changed since, so both are copied again.
    folder.WriteFile(L"installer.exe", "MZ installer, newer");
    folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup, newer");
    // A menu still running from the project holds installer.exe; something holds a slot's file.
    const auto hold = [&](const wchar_t* file) {
        // A share mode of 0 refuses every other open of the file while the handle lives, so
        // replacing it fails with ERROR_SHARING_VIOLATION.
        return CreateFileW(folder.PathOf(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE installer = hold(L"Demo\\installer.exe");
    const HANDLE setup = hold(L"Demo\\Inst01\\setup.exe");
    // CreateFileW reports failure with INVALID_HANDLE_VALUE and not with null. Without both files
    // held, the build would succeed and the test would prove nothing.
    ASSERT_NE(installer, INVALID_HANDLE_VALUE);
    ASSERT_NE(setup, INVALID_HANDLE_VALUE);
    Build();
    CloseHandle(installer);
    CloseHandle(setup);

    const std::wstring reason = treetest::SystemMessage(ERROR_SHARING_VIOLATION);
    // A failed file does not end its stage or the build; it only turns the stage's " # Done." into
    // an error. The closing count adds the stages up: one installer and one slot file make 2. The
    // missing Autorun.inf is not counted, as no copy of it was tried.
    std::vector<std::wstring> expected{
        L".",
        L"Copying common files...",
        L" # Done.",
        L".",
        L"Copying Logo file...",
        L" # Done.",
        L".",
        L"Copying Installer.exe file...",
        L"   ** Could not copy " + folder.PathOf(L"installer.exe") + L": " + reason,
        L" # Error: Not every file was copied!",
        L".",
        L"Copying Autorun.inf file...",
        L" # Error: Autorun.inf does not exists!",
        L".",
        L"Creating Buttons Directories...",
        L"   ** Could not copy " + folder.PathOf(L"Sources\\App\\setup.exe") + L": " + reason,
        L" # Error: Not every file was copied!",
        L".",
        L" # Error: The disc is incomplete: 2 files were not copied."};
    EXPECT_EQ(CopyLines(), expected);
    EXPECT_EQ(ReadBytes(L"Demo\\Inst01\\Data\\data.bin"), "data") << "the rest of the slot is copied";
}

// The check runs before anything is copied: an error stops the build there, with its lines in the log
// and no message box; warnings are logged and the build goes on.
TEST_F(BuildTest, AnErrorOfTheCheckStopsTheBuildBeforeAnyCopy) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    FillSlot(2, L"Tools", L"", folder.PathOf(L"Missing\\Tools\\x.exe"), true);
    Build();
    // Slot 1 is in order and would copy well, but no copying heading follows: one error found by
    // the check is enough to hold back every stage.
    EXPECT_EQ(CopyLines(),
              (std::vector<std::wstring>{L".", L"Checking the disc...",
                                         L" # Error: Slot 2: the action file " +
                                             folder.PathOf(L"Missing\\Tools\\x.exe") + L" is missing.",
                                         L" # Error: Nothing was copied: the disc would be broken."}));
    // The menu file and where its sources lie relative to the project.
    EXPECT_EQ(TreeOf(L"Demo"), (std::vector<std::wstring>{L"InstAP.Lum", L"Trellis.Disc"}));
    EXPECT_TRUE(dialogs.messages.empty()) << "the log says why";
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(BuildTest, WarningsOfTheCheckAreLoggedAndTheBuildGoesOn) {
    folder.MakeFolder(L"Sources\\App\\Empty");
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    FillSlot(4, L"Again", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    Build();
    const std::vector<std::wstring> lines = CopyLines();
    ASSERT_GE(lines.size(), 5u);
    // A file opened by two slots is reported once, at the later slot, which names the earlier one.
    // The empty folder is reported for each slot, as each would get its own copy. The warnings do
    // not come sorted by slot: 4, then 1, then 4.
    EXPECT_EQ(
        std::vector<std::wstring>(lines.begin(), lines.begin() + 5),
        (std::vector<std::wstring>{
            L".", L"Checking the disc...",
            L" # Warning: Slot 4: opens " + folder.PathOf(L"Sources\\App\\setup.exe") + L", as slot 1 does.",
            L" # Warning: Slot 1: the folder " + folder.PathOf(L"Sources\\App\\Empty") + L" is empty.",
            L" # Warning: Slot 4: the folder " + folder.PathOf(L"Sources\\App\\Empty") + L" is empty."}));
    EXPECT_EQ(lines[5], L".");
    EXPECT_EQ(lines[6], L"Copying common files...");
    EXPECT_EQ(ReadBytes(L"Demo\\Inst04\\setup.exe"), "MZ setup");
}

// The project's medium, kept beside its menu file, is what the editor's Build measures the disc against.
TEST_F(BuildTest, TheProjectsMediumBoundsTheDisc) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    // The file is sparse, so it has its full size without filling the test machine's disk.
    // 800,000,000 bytes is more than 700 MB even when counted as 734,003,200 bytes.
    treetest::MakeSparseFile(folder.PathOf(L"Sources\\App\\big.bin"), 800'000'000);
    folder.WriteFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=cd\r\n");
    Build();
    const std::vector<std::wstring> lines = CopyLines();
    // The five lines are ".", the heading of the check, the file too large by itself, the total
    // too large, and the line saying nothing was copied. Demo already exists here, but the save
    // still logs five lines, so CopyLines cuts at the right place.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[2].ends_with(L"is larger than a CD (700 MB) holds."))
        << testing::PrintToString(lines[2]);
    EXPECT_TRUE(lines[3].ends_with(L"more than the 360000 of a CD (700 MB)."))
        << testing::PrintToString(lines[3]);
    EXPECT_FALSE(Exists(L"Demo\\Inst01"));

    // The same sources fit on a DVD, so changing only the medium lets the build through.
    folder.WriteFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=dvd\r\n");
    Build();
    EXPECT_EQ(ReadBytes(L"Demo\\Inst01\\setup.exe"), "MZ setup");
}

// An unknown medium is not replaced by a default. Unlike the findings of the check, it is told in
// a message box that gives the file's full path, and no slot is copied.
TEST_F(BuildTest, ABrokenMediumFileEndsTheBuildInTheErrorBoxNamingIt) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    folder.WriteFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=tape\r\n");
    Build();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(folder.PathOf(L"Demo\\Trellis.Disc")), std::wstring::npos)
        << testing::PrintToString(dialogs.messages[0].text);
    EXPECT_FALSE(Exists(L"Demo\\Inst01"));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

// Uses MakerTest directly, because the constructor of BuildTest would already have created a
// project. The tree of the whole program folder then holds just the fixture's own pictures, so
// nothing was written anywhere in it.
TEST_F(MakerTest, BuildWithoutAProjectDoesNothing) {
    Editor().BuildProject(Editor());
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_EQ(TreeOf(L""), (std::vector<std::wstring>{L"Wiz\\", L"Wiz\\Exit1.bmp", L"Wiz\\Exit2.bmp"}));
}

} // namespace
