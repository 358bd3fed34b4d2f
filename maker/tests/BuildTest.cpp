// Build: the log of every stage and the disc folder it leaves, across builds.
#include "maker/tests/MakerFixture.h"

#include "foldertree/tests/TempTree.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using maker_test::MakerTest;

const std::vector<std::wstring> kSaveLines{L"Creating Project Directory...", L" # New Directory Created.",
                                           L".", L"Creating LUM File...", L" # LUM file Created."};

class BuildTest : public MakerTest {
protected:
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

    void Build() { Editor().Get<ui::PushButton>(L"Button10").Click(); }

    // The build's own lines, after those of the menu file's save.
    std::vector<std::wstring> CopyLines() const {
        std::vector<std::wstring> lines = LogLines();
        if (lines.size() < 5) {
            return lines;
        }
        return {lines.begin() + 5, lines.end()};
    }
};

TEST_F(BuildTest, AFirstBuildLogsEveryStageAndAssemblesTheDisc) {
    FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    FillSlot(2, L"Tools", L"", folder.PathOf(L"Missing\\Tools\\x.exe"), true);
    Build();

    std::vector<std::wstring> expected = kSaveLines;
    for (const wchar_t* line :
         {L".", L"Copying common files...", L" # Done.", L".", L"Copying Logo file...", L" # Done.", L".",
          L"Copying Installer.exe file...", L" # Done.", L".", L"Copying Autorun.inf file...",
          L" # Error: Autorun.inf does not exists!", L".", L"Creating Buttons Directories..."}) {
        expected.push_back(line);
    }
    expected.push_back(L"   ** Wanrning Folder :" + folder.PathOf(L"Missing\\Tools\\") + L"Does not Exists!");
    expected.push_back(L" # Done.");
    EXPECT_EQ(LogLines(), expected);

    EXPECT_EQ(TreeOf(L"Demo"), (std::vector<std::wstring>{
                                   L"Inst01\\", L"Inst01\\Data\\", L"Inst01\\Data\\data.bin",
                                   L"Inst01\\setup.exe", L"InstAP.Lum", L"InstDemo\\", L"InstDemo\\Logo.bmp",
                                   L"Wiz\\", L"Wiz\\Exit1.bmp", L"Wiz\\Exit2.bmp", L"installer.exe"}));
    EXPECT_EQ(ReadBytes(L"Demo\\Inst01\\Data\\data.bin"), "data");
    EXPECT_EQ(ReadBytes(L"Demo\\installer.exe"), "MZ installer");
    EXPECT_EQ(ReadBytes(L"Demo\\Wiz\\Exit1.bmp"), ReadBytes(L"Wiz\\Exit1.bmp"));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
    EXPECT_TRUE(IsWindowVisible(Program().LogForm.Handle()));
}

TEST_F(BuildTest, WithNothingBesideTheMakerEachStageSaysWhatIsMissing) {
    folder.Remove(L"Wiz");
    folder.Remove(L"installer.exe");
    dialogs.modalScripts.push_back([](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(L"");
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    FillSlot(3, L"No folder", L"", L"x.exe", true);
    Command(L"Build1");
    EXPECT_EQ(CopyLines(),
              (std::vector<std::wstring>{
                  L".", L"Copying common files...", L" # Error: Wiz directory does not exists!", L".",
                  L"Copying Logo file...", L".", L"Copying Installer.exe file...",
                  L" # Error: Installer.exe does not exists!", L".", L"Copying Autorun.inf file...",
                  L" # Error: Autorun.inf does not exists!", L".", L"Creating Buttons Directories...",
                  L"   ** Wanrning Folder :Does not Exists!", L" # Done."}));
    EXPECT_EQ(TreeOf(L"Demo"), (std::vector<std::wstring>{L"InstAP.Lum"}));
}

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
    EXPECT_EQ(ReadBytes(L"Demo\\InstDemo\\Logo.bmp"), "first logo");
    EXPECT_EQ(ReadBytes(L"Demo\\Autorun.inf"), "[autorun]\r\n");
    const std::vector<std::wstring> lines = CopyLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], L"Copying Logo file...");
    EXPECT_EQ(lines[5], L" # Warning: Selected demo directory does not exists!");
    EXPECT_EQ(lines.back(), L" # Done.");
    EXPECT_EQ(lines[lines.size() - 2], L"Creating Buttons Directories...") << "no line for the unticked slot";
}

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

TEST_F(BuildTest, ASlotWhoseFileLiesInItsOwnTargetIsRemovedAndWarned) {
    FillSlot(5, L"Five", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    Build();
    ASSERT_TRUE(Exists(L"Demo\\Inst05\\readme.txt"));
    dialogs.openFileAnswers.push_back(folder.PathOf(L"Demo\\Inst05\\readme.txt"));
    Editor().SlotActionButton(5).Click();
    Build();
    EXPECT_FALSE(Exists(L"Demo\\Inst05"));
    const std::vector<std::wstring> lines = CopyLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              L"   ** Wanrning Folder :" + folder.PathOf(L"Demo\\Inst05\\") + L"Does not Exists!");
}

TEST_F(BuildTest, AVisibleSlotWithoutACaptionIsCopiedAllTheSame) {
    FillSlot(6, L"", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    Build();
    EXPECT_TRUE(Exists(L"Demo\\Inst06\\readme.txt"));
    EXPECT_NE(ReadBytes(L"Demo\\InstAP.Lum").find("Button6Visible=False"), std::string::npos);
}

TEST_F(BuildTest, AFailedMenuFileWriteEndsTheBuildBeforeAnyCopy) {
    Build();
    folder.Remove(L"Demo\\Wiz");
    const std::wstring menuFile = folder.PathOf(L"Demo\\InstAP.Lum");
    SetFileAttributesW(menuFile.c_str(), FILE_ATTRIBUTE_READONLY);
    Build();
    SetFileAttributesW(menuFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Unable to write to " + menuFile + L".");
    EXPECT_EQ(LogLines().back(), L"Creating LUM File...");
    EXPECT_FALSE(Exists(L"Demo\\Wiz"));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(BuildTest, AFolderThatCannotBeEnteredEndsTheBuildInTheErrorBox) {
    treetest::TempTree sources;
    sources.MakeFile(L"R\\setup.exe", "MZ");
    const treetest::UnreachableFolder unreachable = treetest::MakeUnreachableFolder(sources, L"R");
    FillSlot(1, L"Deep", L"", sources.Path(L"R\\setup.exe"), true);
    FillSlot(2, L"Docs", L"", folder.PathOf(L"Sources\\Docs\\readme.txt"), true);
    Build();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The platform's reason, as a sentence.
    const std::wstring reason = treetest::SystemMessage(unreachable.refusal);
    const std::wstring& shown = dialogs.messages[0].text;
    EXPECT_TRUE(shown == reason || shown == reason + L".") << testing::PrintToString(shown);
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(LogLines().back(), L"Creating Buttons Directories...");
    EXPECT_FALSE(Exists(L"Demo\\Inst02")) << "no slot after the failure runs";
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(MakerTest, BuildWithoutAProjectDoesNothing) {
    Editor().BuildProject(Editor());
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_EQ(TreeOf(L""), (std::vector<std::wstring>{L"Wiz\\", L"Wiz\\Exit1.bmp", L"Wiz\\Exit2.bmp"}));
}

} // namespace
