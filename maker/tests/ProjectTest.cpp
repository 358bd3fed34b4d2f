// Projects: New, Save, Save As, Open, the menu file the editor writes and reads, and the log.
#include "maker/tests/MakerFixture.h"

#include "base/WholeFile.h"
#include "runtime/tests/MenuFolder.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::MenuText;
using maker_test::MakerTest;

// LogLines() is compared with this whole list, in order, so any extra, missing or reworded line
// fails a test. These are the lines of a save that had to make the project folder; the tests use
// the list for the first save into a new folder.
const std::vector<std::wstring> kFirstSaveLog{L"Creating Project Directory...", L" # New Directory Created.",
                                              L".", L"Creating LUM File...", L" # LUM file Created."};
// Differs from kFirstSaveLog only in its second line. It holds one save's lines, not two, so a
// second save passes only if the log starts over each time. The spelling has to match the
// program's text letter for letter.
const std::vector<std::wstring> kLaterSaveLog{L"Creating Project Directory...",
                                              L" # Directory allready exists.", L".", L"Creating LUM File...",
                                              L" # LUM file Created."};

// Hebrew "shalom" as the editor holds it and as windows-1255 stores it.
const std::wstring kShalom = L"\u05E9\u05DC\u05D5\u05DD";
// One byte for each of the four letters in kShalom. It must stay above kDemoFile, whose
// initializer reads it: objects at namespace scope are built in the order they are defined in the
// file.
const std::string kShalomBytes = "\xF9\xEC\xE5\xED";

// The menu file of the project below, written out by hand.
const std::string kDemoFile = MenuText({
    "[Title]",
    "Caption=" + kShalomBytes + " Demo",
    "[Options]",
    "DemoFileName=C:\\Art\\Logo.bmp",
    "[ButtonsCaption]",
    "Button1Caption=Setup",
    "Button2Caption=",
    "Button3Caption=Readme",
    "Button4Caption=",
    "Button5Caption=",
    "Button6Caption=",
    "Button7Caption=",
    "Button8Caption=Hidden",
    "[ButtonsDescription]",
    "Button1Description=Installs " + kShalomBytes,
    "Button2Description=Never shown",
    "Button3Description=",
    "Button4Description=",
    "Button5Description=",
    "Button6Description=",
    "Button7Description=",
    "Button8Description=",
    "[ButtonsAction]",
    "Button1Action=Inst01\\setup.exe",
    "Button2Action=Inst02\\",
    "Button3Action=Inst03\\readme.txt",
    "Button4Action=Inst04\\",
    "Button5Action=Inst05\\",
    "Button6Action=Inst06\\",
    "Button7Action=Inst07\\",
    "Button8Action=Inst08\\",
    "[History]",
    "ActionTakenFrom1=C:\\Setups\\App\\setup.exe",
    "ActionTakenFrom2=",
    "ActionTakenFrom3=D:\\Docs\\readme.txt",
    "ActionTakenFrom4=",
    "ActionTakenFrom5=",
    "ActionTakenFrom6=",
    "ActionTakenFrom7=",
    "ActionTakenFrom8=",
    "[ButtonsVisible]",
    "Button1Visible=True",
    "Button2Visible=False",
    "Button3Visible=True",
    "Button4Visible=False",
    "Button5Visible=False",
    "Button6Visible=False",
    "Button7Visible=False",
    "Button8Visible=False",
});

// Tests here act through the editor's own controls and menu commands, then look at the files under
// `folder` and at what `dialogs` recorded. Answers to modal forms, file dialogs and message boxes
// are queued in `dialogs` before the step that needs them.
class ProjectTest : public MakerTest {
protected:
    // The project of kDemoFile, typed into a new project named `name`.
    void TypeDemoProject(const std::wstring& name) {
        // New only names the project in memory. No folder exists until the first Save, which the
        // first test checks.
        NewProject(name);
        Editor().TitleEdit().SetText(kShalom + L" Demo");
        // The script plays the user inside the modal Options form, so it has to be queued before
        // the command that opens the form. The path it types ends up as DemoFileName in kDemoFile.
        dialogs.modalScripts.push_back([](ui::Form& options) {
            options.Get<ui::Edit>(L"DemoFileEdit").SetText(L"C:\\Art\\Logo.bmp");
            options.Get<ui::PushButton>(L"BitBtn2").Click();
        });
        Command(L"Options1");
        // The path typed here is written twice: whole under [History], and as the slot's folder
        // plus the bare file name under [ButtonsAction]. For slot 1, C:\Setups\App\setup.exe gives
        // Inst01\setup.exe. A slot without a file keeps just its folder, such as Inst02\.
        FillSlot(1, L"Setup", L"Installs " + kShalom, L"C:\\Setups\\App\\setup.exe", true);
        // Visible but without a caption, and a caption that is not visible: both are written hidden.
        FillSlot(2, L"", L"Never shown", L"", true);
        FillSlot(3, L"Readme", L"", L"D:\\Docs\\readme.txt", true);
        FillSlot(8, L"Hidden", L"", L"", false);
    }

    // Clicks the editor's button; the menu command for the same job is Save2. Save1 is Save As, so
    // the two numbers are easy to mix up.
    void Save() { Editor().Get<ui::PushButton>(L"Button11").Click(); }
};

// The first save goes through the button and the second through the menu, so both routes are held
// to the same bytes. The second also shows that saving unchanged fields over an existing file
// alters nothing.
TEST_F(ProjectTest, FirstAndSecondSaveLogTheirStepsAndWriteTheMenuFile) {
    TypeDemoProject(L"Demo");
    EXPECT_FALSE(Exists(L"Demo"));
    Save();
    EXPECT_EQ(LogLines(), kFirstSaveLog);
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);
    // The log form stays open once the save is done, and its Button1 has to be enabled by then or
    // the user could not close it.
    EXPECT_TRUE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());

    Command(L"Save2");
    EXPECT_EQ(LogLines(), kLaterSaveLog);
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);

    // The log is not modal, and Close hides it.
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    Program().LogForm.Button1().Click();
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
}

TEST_F(ProjectTest, SaveAsRenamesInMemoryAndTheNextSaveWritesTheNewFolder) {
    TypeDemoProject(L"Demo");
    Save();
    // The title changes after Demo was saved and before Save As. If Save As or the Save after it
    // wrote to the old folder, Demo's file would no longer equal kDemoFile.
    Editor().TitleEdit().SetText(L"Copy title");
    dialogs.modalScripts.push_back(maker_test::TypeNameAndCreate(L"Copy"));
    Command(L"Save1");
    // The New and Options forms have already left their captions in the list, so only the last
    // entry belongs to Save As.
    EXPECT_EQ(dialogs.modalCaptions.back(), L"Save As...");
    EXPECT_FALSE(Exists(L"Copy"));
    Save();
    // The folder Copy is made by this Save and not by Save As, hence the log of a first save.
    EXPECT_EQ(LogLines(), kFirstSaveLog);
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);
    // The search text includes the line end, so a title with anything after "Copy title" would not
    // match.
    EXPECT_NE(ReadBytes(L"Copy\\InstAP.Lum").find("Caption=Copy title\r\n"), std::string::npos);
}

// New changes the project's name and leaves the fields alone. Other therefore gets the whole of
// kDemoFile, including the hidden slots and the [History] paths.
TEST_F(ProjectTest, NewKeepsWhatTheEditorHolds) {
    TypeDemoProject(L"Demo");
    NewProject(L"Other");
    Save();
    EXPECT_EQ(ReadBytes(L"Other\\InstAP.Lum"), kDemoFile);
}

// `name` becomes the end of the test's name, so it must be unique in the suite and made of
// letters, digits or underscores, as GoogleTest requires.
struct OpenCase {
    const char* name;
    std::wstring chosenFile;
    std::wstring projectName;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages.
// Without it the struct would be printed as raw bytes.
void PrintTo(const OpenCase& value, std::ostream* out) {
    *out << value.name;
}

// Built straight on TestWithParam and not on MakerTest, because the function under test works on
// the path text alone. None of the paths has to exist.
class OpenedFileTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenedFileTest, NamesTheFolderThatHoldsTheFile) {
    EXPECT_EQ(ProjectNameFromOpenedFile(GetParam().chosenFile), GetParam().projectName);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenedFileTest,
    ::testing::Values(OpenCase{"BesideTheProgram", L"C:\\Trellis\\Demo\\InstAP.Lum", L"Demo"},
                      OpenCase{"Elsewhere", L"D:\\Backup\\Demo\\Demo.lum", L"Demo"},
                      OpenCase{"Deep", L"E:\\a\\b\\c\\d\\e\\f\\g\\h\\Project 7\\x.lum", L"Project 7"},
                      OpenCase{"DriveRoot", L"C:\\x.lum", L""},
                      OpenCase{"Network", L"\\\\server\\share\\Discs\\Demo\\InstAP.Lum", L"Demo"},
                      OpenCase{"NetworkShareRoot", L"\\\\server\\share\\InstAP.Lum", L"share"},
                      OpenCase{"Hebrew", L"C:\\" + kShalom + L"\\InstAP.Lum", kShalom}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, OpenOfAFileDeepElsewhereOpensThatProjectWhereItIs) {
    // A project of the same name beside the program is not the one opened.
    folder.MakeFolder(L"Demo");
    // This menu file has its own title, so reading or writing the wrong Demo would show up in the
    // checks below.
    folder.WriteFile(L"Demo\\InstAP.Lum", MenuText({"[Title]", "Caption=Beside the program"}));
    folder.MakeFolder(L"Away\\Archive\\2026\\Demo");
    folder.WriteFile(L"Away\\Archive\\2026\\Demo\\InstAP.Lum", kDemoFile);
    // Demo.lum was never written. Open uses the chosen path for its folder and reads InstAP.Lum
    // there.
    OpenProject(folder.PathOf(L"Away\\Archive\\2026\\Demo\\Demo.lum"));
    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.openFileRequests[0].title, L"Open Project");
    EXPECT_EQ(dialogs.openFileRequests[0].filter, L"Lum Files|*.lum");
    EXPECT_EQ(dialogs.openFileRequests[0].initialFolder, folder.Path());
    EXPECT_EQ(Editor().ProjectName, L"Demo");
    EXPECT_EQ(Editor().ProjectFolder(), folder.PathOf(L"Away\\Archive\\2026\\Demo"));
    EXPECT_TRUE(Editor().Panel1().Enabled());
    EXPECT_EQ(Editor().TitleEdit().Text(), kShalom + L" Demo");
    // The logo path is held by the editor and shown in the Options form. Loading has to set both,
    // or the form would show a different path from the editor's.
    EXPECT_EQ(Editor().LogoFile, L"C:\\Art\\Logo.bmp");
    EXPECT_EQ(Program().OptionsForm.DemoFileEdit().Text(), L"C:\\Art\\Logo.bmp");
    EXPECT_EQ(Editor().SlotCaptionEdit(3).Text(), L"Readme");
    // The hint is the full source path from [History], not the short Inst01\setup.exe from
    // [ButtonsAction]. The next check asks the tooltip itself, which has to be updated along with
    // the button.
    EXPECT_EQ(Editor().SlotActionButton(1).Hint(), L"C:\\Setups\\App\\setup.exe");
    EXPECT_EQ(Editor().Hints().Text(Editor().SlotActionButton(1).Handle()), L"C:\\Setups\\App\\setup.exe");
    EXPECT_TRUE(Editor().SlotVisibleBox(1).Checked());
    EXPECT_FALSE(Editor().SlotVisibleBox(2).Checked());

    // Save writes the project where it is.
    Editor().TitleEdit().SetText(L"Moved");
    Save();
    EXPECT_EQ(LogLines(), kLaterSaveLog);
    EXPECT_NE(ReadBytes(L"Away\\Archive\\2026\\Demo\\InstAP.Lum").find("Caption=Moved\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), MenuText({"[Title]", "Caption=Beside the program"}));
}

// Equal bytes mean that loading and saving lose nothing: empty values, the caption of hidden slot
// 8 and the Hebrew text all come back as they were.
TEST_F(ProjectTest, LoadThenSaveGivesTheSameBytes) {
    folder.MakeFolder(L"Demo");
    folder.WriteFile(L"Demo\\InstAP.Lum", kDemoFile);
    OpenProject(folder.PathOf(L"Demo\\InstAP.Lum"));
    Save();
    EXPECT_EQ(LogLines(), kLaterSaveLog);
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);
}

TEST_F(ProjectTest, OpenOfAFolderWithoutAMenuFileKeepsTheEditorAndTakesTheFolder) {
    TypeDemoProject(L"Demo");
    // The folder exists but holds no InstAP.Lum, and notes.lum is not there either. Open then
    // takes the folder and its name and leaves the fields as they are.
    folder.MakeFolder(L"Elsewhere\\Fresh");
    OpenProject(folder.PathOf(L"Elsewhere\\Fresh\\notes.lum"));
    EXPECT_EQ(Editor().ProjectName, L"Fresh");
    EXPECT_EQ(Editor().TitleEdit().Text(), kShalom + L" Demo");
    EXPECT_EQ(Editor().LogoFile, L"C:\\Art\\Logo.bmp");
    Save();
    EXPECT_EQ(ReadBytes(L"Elsewhere\\Fresh\\InstAP.Lum"), kDemoFile);
    // The save must go to the opened folder and not to one of the same name beside the program.
    EXPECT_FALSE(Exists(L"Fresh"));
}

TEST_F(ProjectTest, OpenOfAFileInARootFolderLeavesNoProjectToSave) {
    TypeDemoProject(L"Demo");
    OpenProject(L"C:\\x.lum");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Editor().ProjectName, L"");
    EXPECT_TRUE(Editor().Panel1().Enabled());
    // Typing the demo project has already shown modal forms, so the count is taken here and
    // compared afterwards. With an empty project name, Save shows no log and Save As shows no
    // prompt.
    const std::size_t promptsBefore = dialogs.modalCaptions.size();
    Save();
    Command(L"Save1");
    EXPECT_EQ(dialogs.modalCaptions.size(), promptsBefore);
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
}

TEST_F(ProjectTest, AFileInARootFolderReadsNoMenuFile) {
    // Not even the program folder's own, which a project without a folder once stood for.
    folder.WriteMenu(kDemoFile);
    OpenProject(L"C:\\x.lum");
    EXPECT_TRUE(dialogs.messages.empty());
    // The editor was empty before Open, so any title here could only have come from a menu file.
    EXPECT_EQ(Editor().TitleEdit().Text(), L"");
}

TEST_F(ProjectTest, OpenCancelledChangesNothing) {
    TypeDemoProject(L"Demo");
    // An empty optional is the answer of a cancelled file dialog.
    dialogs.openFileAnswers.push_back(std::nullopt);
    Command(L"Open1");
    EXPECT_EQ(Editor().ProjectName, L"Demo");
    EXPECT_EQ(Editor().TitleEdit().Text(), kShalom + L" Demo");
}

TEST_F(ProjectTest, LoadingReadsVisibleFlagsAsTheMakerDoesAndMissingHistoryEmptiesHints) {
    TypeDemoProject(L"Demo");
    folder.MakeFolder(L"Odd");
    folder.WriteFile(L"Odd\\InstAP.Lum",
                     MenuText({"[Title]", "Caption=Odd", "[ButtonsCaption]", "Button1Caption=One",
                               "[ButtonsVisible]", "Button1Visible=true", "Button3Visible=False",
                               "Button4Visible=True", "Button5Visible=yes"}));
    OpenProject(folder.PathOf(L"Odd\\InstAP.Lum"));
    // Only the exact text "True" ticks a box, so "true" in slot 1 and "yes" in slot 5 leave theirs
    // clear, as "False" does in slot 3. A missing line counts as visible, which gives true for
    // slots 2, 6, 7 and 8.
    const std::vector<bool> expected{false, true, false, true, false, true, true, true};
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(Editor().SlotVisibleBox(slot).Checked(), expected[static_cast<std::size_t>(slot - 1)])
            << slot;
        // The demo project had set hints and descriptions. A menu file that lacks those sections
        // has to empty them, or they would pass into the project just opened.
        EXPECT_EQ(Editor().SlotActionButton(slot).Hint(), L"") << slot;
        EXPECT_EQ(Editor().SlotDescriptionEdit(slot).Text(), L"") << slot;
    }
    EXPECT_EQ(Editor().SlotCaptionEdit(1).Text(), L"One");
    // Demo had "Readme" here. A key missing from a file that was read clears its field, unlike a
    // missing file, which leaves every field alone.
    EXPECT_EQ(Editor().SlotCaptionEdit(3).Text(), L"");
    EXPECT_EQ(Editor().LogoFile, L"");
}

TEST_F(ProjectTest, SaveAfterARefusedNameAsksBeforeReplacingThatProject) {
    folder.MakeFolder(L"Demo");
    folder.WriteFile(L"Demo\\InstAP.Lum", kDemoFile);
    NewProject(L"Scratch");
    Editor().TitleEdit().SetText(L"Scratch title");
    // The folder Demo exists, so the name is refused with one message. The editor is aimed at Demo
    // all the same, as the saves below show, and that is why Save has to ask first.
    NewProject(L"Demo");
    ASSERT_EQ(dialogs.messages.size(), 1u);

    dialogs.messageAnswers = {IDNO};
    Command(L"Save2");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.find(L"\"Demo\""), std::wstring::npos);
    // The low four bits of the flags hold the button set, so the mask leaves out the icon and
    // other bits.
    EXPECT_EQ(dialogs.messages[1].flags & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);
    // The question comes before the log opens, so answering No leaves neither a log nor a changed
    // file.
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));

    dialogs.messageAnswers = {IDYES};
    Command(L"Save2");
    EXPECT_EQ(LogLines(), kLaterSaveLog);
    EXPECT_NE(ReadBytes(L"Demo\\InstAP.Lum").find("Caption=Scratch title\r\n"), std::string::npos);
}

// Ways a later save of the menu file fails.
struct FailedSaveCase {
    const char* name;
    // Runs between a good save and the one that must fail, and gets the full path of the saved
    // menu file.
    std::function<void(const std::wstring& file)> arrange;
};

void PrintTo(const FailedSaveCase& value, std::ostream* out) {
    *out << value.name;
}

// WithParamInterface adds just the parameter. ProjectTest is already a GoogleTest fixture, and
// TestWithParam would bring in a second Test base.
class FailedSaveTest : public ProjectTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, GivesTheErrorBoxKeepsTheOldFileWholeAndTheSameStateAfter) {
    TypeDemoProject(L"Demo");
    Save();
    const std::wstring file = folder.PathOf(L"Demo\\InstAP.Lum");
    // The fields now differ from the saved file, so finding kDemoFile afterwards proves that none
    // of the new text reached it.
    Editor().TitleEdit().SetText(L"Changed");
    GetParam().arrange(file);
    Save();
    // Cleared before the first ASSERT, which could leave the test early. Windows does not delete a
    // read-only file, so the test's folder could not be removed.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Unable to write to " + file + L".");
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // The log stops at the step that failed: " # LUM file Created." must not appear.
    EXPECT_EQ(LogLines(),
              (std::vector<std::wstring>{L"Creating Project Directory...", L" # Directory allready exists.",
                                         L".", L"Creating LUM File..."}));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), kDemoFile);
    // Trellis.Disc from the first save, which kept where slot 1 lies relative to the project.
    EXPECT_EQ(TreeOf(L"Demo"), (std::vector<std::wstring>{L"InstAP.Lum", L"Trellis.Disc"}))
        << "no temporary file is left";
    EXPECT_EQ(Editor().ProjectName, L"Demo");
    EXPECT_EQ(Editor().TitleEdit().Text(), L"Changed");
    EXPECT_TRUE(Editor().Panel1().Enabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedSaveTest,
                         ::testing::Values(FailedSaveCase{"ReadOnlyFile",
                                                          [](const std::wstring& file) {
                                                              SetFileAttributesW(file.c_str(),
                                                                                 FILE_ATTRIBUTE_READONLY);
                                                          }},
                                           // The disk fills up half-way through the new file.
                                           FailedSaveCase{"WriteFailsHalfWay",
                                                          [](const std::wstring&) {
                                                              // The changed title is two bytes shorter than the
                                                              // old one, 7 against 9, so half of kDemoFile's size
                                                              // falls well inside the new text.
                                                              wholefile::FailNextReplaceAfter(
                                                                  kDemoFile.size() / 2);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, AProjectFolderThatCannotBeMadeGivesTheErrorBoxWithoutADirectoryLine) {
    // The parent folder Missing does not exist and Save does not make it. The directory step then
    // logs no result line, and the error box comes from the menu file step after it.
    NewProject(L"Missing\\Deeper");
    Save();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              L"Unable to write to " + folder.PathOf(L"Missing\\Deeper\\InstAP.Lum") + L".");
    EXPECT_EQ(LogLines(),
              (std::vector<std::wstring>{L"Creating Project Directory...", L".", L"Creating LUM File..."}));
    EXPECT_FALSE(Exists(L"Missing"));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

// Half of a character pair is text no file form holds.
TEST_F(ProjectTest, TextTheMenuFileCannotHoldIsNamedAndNothingIsWritten) {
    NewProject(L"Demo");
    // U+D83D is the first half of a surrogate pair, and no second half follows it.
    const std::wstring broken = L"Viewer \xD83D";
    Editor().SlotCaptionEdit(3).SetText(broken);
    Save();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        L"The caption of slot 3 holds the unpaired surrogate U+D83D, which the menu file cannot store.");
    // The text is checked before anything is made: there is no folder and no log. The broken
    // caption stays in its field for the user to correct.
    EXPECT_FALSE(Exists(L"Demo"));
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_EQ(Editor().SlotCaptionEdit(3).Text(), broken);
}

// Open either opens the project or leaves the editor exactly as it was, with the message.
TEST_F(ProjectTest, AMenuFileThatCannotBeReadLeavesTheEditorAsItWas) {
    // A folder bearing the menu file's name: the path exists but cannot be read as a file.
    folder.MakeFolder(L"AFolder\\InstAP.Lum");
    folder.WriteFile(L"Locked\\InstAP.Lum", "[Title]\r\nCaption=Locked\r\n");
    // Share mode 0 makes every other attempt to open the file fail until this handle is closed.
    const HANDLE locked = CreateFileW(folder.PathOf(L"Locked\\InstAP.Lum").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);

    // The round without a project has to come first, because NewProject in the second round
    // changes the editor for good.
    for (const bool withProject : {false, true}) {
        if (withProject) {
            NewProject(L"Demo");
            Editor().TitleEdit().SetText(L"Kept");
        }
        for (const wchar_t* broken : {L"AFolder\\InstAP.Lum", L"Locked\\InstAP.Lum"}) {
            SCOPED_TRACE(std::wstring(broken) + (withProject ? L" over Demo" : L" at start"));
            // Emptied on each pass, so the count below is of this Open alone.
            dialogs.messages.clear();
            OpenProject(folder.PathOf(broken));
            EXPECT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(Editor().ProjectName, withProject ? L"Demo" : L"");
            EXPECT_EQ(Editor().TitleEdit().Text(), withProject ? L"Kept" : L"");
            EXPECT_EQ(Editor().Panel1().Enabled(), withProject);
            EXPECT_EQ(Editor().MenuItem(L"Build1").Enabled(), withProject);
        }
    }
    // No ASSERT stands between opening the handle and this line, so it is always reached and the
    // file can be deleted afterwards.
    CloseHandle(locked);
}

// A file whose first bytes promise Unicode but whose text is broken is named with its line, and the
// editor stays as it was; a whole one opens.
TEST_F(ProjectTest, OpenOfAUtf16MenuFileReadsItAndOfABrokenOneNamesTheLine) {
    // UTF-16 little-endian bytes of ASCII text.
    const auto utf16 = [](const std::string& ascii) {
        // Each ASCII character becomes its own byte followed by a zero high byte. Other characters
        // would come out wrong, so the tests add those as raw bytes.
        std::string bytes;
        for (const char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    // FF FE is the little-endian byte order mark, and 16 04 is U+0416 with its low byte first.
    folder.WriteFile(L"Whole\\InstAP.Lum",
                     "\xFF\xFE" + utf16("[Title]\r\nCaption=") + "\x16\x04" + utf16("\r\n"));
    OpenProject(folder.PathOf(L"Whole\\InstAP.Lum"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Editor().ProjectName, L"Whole");
    EXPECT_EQ(Editor().TitleEdit().Text(), L"\u0416");

    folder.WriteFile(L"Broken\\InstAP.Lum",
                     "\xFF\xFE" + utf16("[Title]\r\nCaption=Broken\r\n[ButtonsCaption]\r\nButton1Caption=") +
                         std::string("\x00\xDC", 2));
    OpenProject(folder.PathOf(L"Broken\\InstAP.Lum"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              L"Unable to read " + folder.PathOf(L"Broken\\InstAP.Lum") +
                  L": line 4 is not UTF-16 text, as the file's first bytes say it is.");
    EXPECT_EQ(Editor().ProjectName, L"Whole");
    EXPECT_EQ(Editor().TitleEdit().Text(), L"\u0416");
}

// Open would give such a value back cut, and the Save after it would store the cut.
TEST_F(ProjectTest, TextLongerThanOpenGivesBackIsNamedAndNothingIsWritten) {
    NewProject(L"Demo");
    Save();
    const std::string saved = ReadBytes(L"Demo\\InstAP.Lum");
    ASSERT_FALSE(saved.empty());
    dialogs.messages.clear();

    // 3000 characters are well over the limit of 2047 that the message names.
    const std::wstring description(3000, L'd');
    Editor().SlotDescriptionEdit(4).SetText(description);
    Save();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        L"The description of slot 4 holds 3000 characters, more than the 2047 the menu file can give back.");
    // The text is refused before the file is touched, and the long description stays in its field.
    EXPECT_EQ(ReadBytes(L"Demo\\InstAP.Lum"), saved);
    EXPECT_EQ(Editor().SlotDescriptionEdit(4).Text(), description);
}

} // namespace
