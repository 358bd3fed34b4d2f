// The editor's Build and trellis-cli's build of one project over one program folder give the same disc
// folder, byte for byte, and the same log.
#include "cli/process_tests/CliRun.h"
#include "foldertree/tests/TempTree.h"
#include "maker/tests/MakerFixture.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::wstring, std::string>;

// Where two trees differ: the entries only one has, and those whose content differs.
std::vector<std::wstring> Differences(const Tree& expected, const Tree& actual) {
    // Two passes give the full difference: the first walks `expected` for missing and changed
    // entries, the second walks `actual` for extra ones. Both maps are sorted, so each pass
    // reports in name order, and an empty result means that the trees are equal.
    std::vector<std::wstring> differences;
    for (const auto& [name, content] : expected) {
        const auto other = actual.find(name);
        if (other == actual.end()) {
            differences.push_back(L"missing " + name);
        } else if (other->second != content) {
            differences.push_back(L"differs " + name);
        }
    }
    // A name in both trees was already compared above, so this pass looks only at the names and
    // not at the content.
    for (const auto& [name, content] : actual) {
        if (!expected.contains(name)) {
            differences.push_back(L"extra " + name);
        }
    }
    return differences;
}

class SameDiscTest : public maker_test::MakerTest {};

TEST_F(SameDiscTest, TheEditorsBuildAndTheCommandLinesGiveTheSameDisc) {
    // Beside both programs: Wiz (the fixture's pictures), installer.exe and Autorun.inf.
    folder.WriteFile(L"installer.exe", "MZ installer");
    folder.WriteFile(L"Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
    // The command takes the folder of its own running executable as the program folder, so it has
    // to run from a copy beside Wiz, installer.exe and Autorun.inf to build from the same files as
    // the editor.
    fs::copy_file(harness::BuiltFile(TRELLIS_CLI_EXE), fs::path(folder.PathOf(L"trellis-cli.exe")));
    folder.WriteFile(L"Sources\\Logo.bmp", "logo");
    folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup");
    folder.WriteFile(L"Sources\\App\\Data\\data.bin", std::string(100000, 'Z'));
    folder.MakeFolder(L"Sources\\App\\Empty");
    folder.WriteFile(L"Sources\\Docs\\\u05E7\u05E8\u05D0.txt", "read me");
    // The third slot has an action but is not visible, so neither build may copy this folder to
    // the disc.
    folder.WriteFile(L"Sources\\Unticked\\x.exe", "unticked");
    const std::wstring title = L"Disc \u05E9\u05DC\u05D5\u05DD";
    const struct {
        const wchar_t* caption;
        const wchar_t* description;
        std::wstring action;
        bool visible;
    } slots[] = {
        {L"Install App", L"Puts \"App\" on the computer", folder.PathOf(L"Sources\\App\\setup.exe"), true},
        {L"\u05E7\u05E8\u05D0", L"", folder.PathOf(L"Sources\\Docs\\\u05E7\u05E8\u05D0.txt"), true},
        {L"Not shown", L"", folder.PathOf(L"Sources\\Unticked\\x.exe"), false},
    };

    // The editor: New, the logo in Options, the slots, Build.
    NewProject(L"Editor");
    // Queued before the command below opens the options form, because the script has to be waiting
    // when the form appears.
    dialogs.modalScripts.push_back([this](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(folder.PathOf(L"Sources\\Logo.bmp"));
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Editor().TitleEdit().SetText(title);
    // The same values are collected here for `set` while the editor's form is filled, so that both
    // projects get one input. The logo alone is spelled differently: relative here, through PathOf
    // in the editor.
    std::vector<std::wstring> values{L"title=" + title, L"logo=Sources\\Logo.bmp"};
    for (int slot = 1; slot <= 3; ++slot) {
        const auto& s = slots[slot - 1];
        FillSlot(slot, s.caption, s.description, s.action, s.visible);
        const std::wstring key = L"slot" + std::to_wstring(slot) + L".";
        values.insert(values.end(),
                      {key + L"caption=" + s.caption, key + L"description=" + s.description,
                       key + L"action=" + s.action, key + (s.visible ? L"visible=true" : L"visible=false")});
    }
    Editor().Get<ui::PushButton>(L"Button10").Click();
    // Fatal, because comparing against an editor disc whose build ran into trouble would prove
    // nothing.
    ASSERT_TRUE(dialogs.messages.empty()) << "the editor's Build showed a message";

    // The command line: new, set with the same values (paths relative to the program folder), build.
    const clitest::CliResult made =
        clitest::RunCli(folder.PathOf(L"trellis-cli.exe"), {L"new", L"Cli"}, folder.Path());
    ASSERT_EQ(made.exitCode, 0u) << made.ErrorText();
    std::vector<std::wstring> setLine{L"set", L"Cli"};
    setLine.insert(setLine.end(), values.begin(), values.end());
    const clitest::CliResult set = clitest::RunCli(folder.PathOf(L"trellis-cli.exe"), setLine, folder.Path());
    ASSERT_EQ(set.exitCode, 0u) << set.ErrorText();
    // `set` named the project by its folder, and `build` names it by the project file inside that
    // folder.
    const clitest::CliResult built =
        clitest::RunCli(folder.PathOf(L"trellis-cli.exe"), {L"build", L"Cli\\InstAP.Lum"}, folder.Path());
    // Not fatal, unlike the checks on `new` and `set`: after a failed build the comparison below
    // still runs and shows which entries are missing.
    EXPECT_EQ(built.exitCode, 0u) << built.ErrorText();

    const Tree editorDisc = treetest::Snapshot(folder.PathOf(L"Editor"));
    // Compared with an empty list instead of testing for equal trees, so that a failure prints the
    // names that differ.
    EXPECT_EQ(Differences(editorDisc, treetest::Snapshot(folder.PathOf(L"Cli"))),
              std::vector<std::wstring>{});
    // Two discs that lack the same entry would still be equal, so these lines check that the
    // content arrived: slot 1's whole source folder under Inst01, including its empty subfolder,
    // and slot 2's under Inst02.
    EXPECT_TRUE(editorDisc.contains(L"Inst01\\Data\\data.bin"));
    EXPECT_TRUE(editorDisc.contains(L"Inst02\\\u05E7\u05E8\u05D0.txt"));
    EXPECT_TRUE(editorDisc.contains(L"Inst01\\Empty"));

    // The same log, but for the project folder, which new made and the editor's Build.
    std::vector<std::wstring> editorLog = LogLines();
    std::vector<std::wstring> cliLog = built.OutLines();
    // Both logs are indexed and erased at their second line below, which needs at least two lines
    // in each.
    ASSERT_GE(editorLog.size(), 2u);
    ASSERT_GE(cliLog.size(), 2u);
    EXPECT_EQ(editorLog[1], L" # New Directory Created.");
    EXPECT_EQ(cliLog[1], L" # Directory allready exists.");
    // The second line is the one expected difference, checked just above. With it gone from both
    // logs, the rest must match line for line and in the same order.
    editorLog.erase(editorLog.begin() + 1);
    cliLog.erase(cliLog.begin() + 1);
    EXPECT_EQ(cliLog, editorLog);
}

} // namespace
