// The editor window: what responds when, the per-slot commands, the Options window, the name prompt and
// the about box.
#include "maker/tests/MakerFixture.h"
#include "ui/tests/TextFit.h"
#include "ui/tests/WindowTree.h"

#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using maker_test::MakerTest;

class EditorStateTest : public MakerTest {
protected:
    // Whether the user can reach each part of the editor that EnableEditor switches.
    void ExpectEditor(bool enabled) {
        // A sample of the controls, with edits, buttons and a check box among them. The control's
        // name goes into the failure text, since the line number is the same for the whole loop.
        for (const wchar_t* control : {L"TitleEdit", L"Edit1", L"Edit8Des", L"Button3", L"CheckBox5",
                                       L"Button9", L"Button10", L"Button11"}) {
            EXPECT_EQ(Editor().Find(control)->TakesInput(), enabled) << std::wstring(control);
        }
        for (const wchar_t* item : {L"Options1", L"Build1", L"Preview1", L"Installs1"}) {
            EXPECT_EQ(Editor().MenuItem(item).Enabled(), enabled) << std::wstring(item);
        }
        // Always there: Exit, the whole Project menu and About.
        EXPECT_TRUE(Editor().Find(L"Button12")->TakesInput());
        for (const wchar_t* item : {L"New1", L"Open1", L"Save2", L"Save1", L"Exit1", L"About1"}) {
            EXPECT_TRUE(Editor().MenuItem(item).Enabled()) << std::wstring(item);
        }
    }
};

// The refused name is tried while Demo is open, which shows that a refusal does not fall back to
// the project before it: the editor ends up as disabled as it was at the start.
TEST_F(EditorStateTest, StartsDisabledOpensWithNewAndClosesAgainOnARefusedName) {
    ExpectEditor(false);
    NewProject(L"Demo");
    ExpectEditor(true);
    // The folder must exist before New is given its name, since an existing folder is what makes
    // the name refused.
    folder.MakeFolder(L"Taken");
    NewProject(L"Taken");
    ExpectEditor(false);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Project Allready Exists!!");
    // The low four bits of the flags hold the set of buttons. Masking them leaves a possible icon
    // flag out of the comparison.
    EXPECT_EQ(dialogs.messages[0].flags & 0xF, static_cast<UINT>(MB_OK));
}

// Without a project the popup, the file dialog and both save commands must all end without a
// trace: nothing recorded by the scripted dialogs, no log window and no menu file.
TEST_F(EditorStateTest, AtStartSlotControlsTakeNoInputAndSaveOrSaveAsShowNothing) {
    PopupOn(Editor().SlotCaptionEdit(2), L"ClearButton1");
    EXPECT_TRUE(dialogs.popups.empty());
    Editor().SlotActionButton(2).Click();
    EXPECT_TRUE(dialogs.openFileRequests.empty());
    Command(L"Save2");
    Command(L"Save1");
    EXPECT_TRUE(dialogs.modalCaptions.empty());
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_FALSE(Exists(L"InstAP.Lum"));
}

// A folder makes a name taken, a plain file does not: New accepts the name without a message.
// Compare the folder "Taken" in the first test, which is refused.
TEST_F(EditorStateTest, ANameThatIsAFileOpensTheEditor) {
    folder.WriteFile(L"Plain", "not a folder");
    NewProject(L"Plain");
    ExpectEditor(true);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The answer is called with the open prompt and has to bring about its closing.
struct PromptCase {
    const char* name;
    std::function<void(ui::Form&)> answer;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PromptCase& value, std::ostream* out) {
    *out << value.name;
}

class NamePromptTest : public MakerTest, public ::testing::WithParamInterface<PromptCase> {};

// The editor must be as it was at the start: no project name, the panel disabled and no message,
// since leaving the prompt is no mistake to complain about.
TEST_P(NamePromptTest, WithoutANameAndCreateChangesNothing) {
    dialogs.modalScripts.push_back(GetParam().answer);
    Command(L"New1");
    EXPECT_TRUE(Editor().ProjectName.empty());
    EXPECT_FALSE(Editor().Panel1().Enabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Typed with real keys; the prompt must then close by the way the case names.
std::function<void(ui::Form&)> TypeNameThen(std::function<void(ui::Form&)> leave) {
    // The way to leave is captured by value, because the returned function runs long after this
    // call's parameter is gone.
    return [leave](ui::Form& prompt) {
        keyboard::Type(L"Demo");
        // Typed keys arrive as queued messages, so the text is there only after pumping. Leaving
        // before that would cancel an empty prompt and prove nothing about a typed name being
        // dropped.
        EXPECT_TRUE(pointer::PumpUntil([&] { return prompt.Get<ui::Edit>(L"Edit1").Text() == L"Demo"; }))
            << "the typed name never reached the prompt";
        leave(prompt);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NamePromptTest,
    ::testing::Values(PromptCase{"EmptyName", maker_test::TypeNameAndCreate(L"")},
                      PromptCase{"EscCancels", TypeNameThen([](ui::Form&) { keyboard::Press(VK_ESCAPE); })},
                      PromptCase{"CancelButton", TypeNameThen([](ui::Form& prompt) {
                                     // A real click at the button's centre, so the button must be
                                     // visible and within reach of the pointer, which a call to
                                     // Click() would not show.
                                     ASSERT_TRUE(pointer::ClickAt(
                                         pointer::CentreOf(prompt.Find(L"BitBtn1")->Handle())));
                                 })},
                      PromptCase{"CloseBox", TypeNameThen([](ui::Form& prompt) {
                                     ASSERT_TRUE(pointer::ClickAt(pointer::CloseBoxOf(prompt.Handle())));
                                 })}),
    [](const auto& info) { return std::string(info.param.name); });

// Every text of the editor has its font's whole height, here and with Windows' own fonts.
TEST_F(MakerTest, EveryTextOfTheEditorHasItsFontsWholeHeight) {
    NewProject(L"Demo");
    // Letters that reach below the base line in Latin, Hebrew and Cyrillic, which are the first to
    // be cut when an edit is too low for its font.
    FillSlot(1, L"Typing gjpqy", L"\u05DF \u0440\u0443", L"", true);
    // Compared with an empty list instead of asking empty(), so that a failure prints the texts
    // that are cut.
    EXPECT_EQ(textfit::CutTexts(Editor().Handle()), std::vector<std::wstring>{});
}

// "Button 1 Text :" and the other labels show their whole text, the colon too, beside their fields.
TEST_F(MakerTest, NoLabelsTextRunsUnderTheFieldBesideIt) {
    EXPECT_EQ(windowtree::LabelTextsUnderSiblings(Editor().Handle()), std::vector<std::wstring>{});
}

TEST_F(MakerTest, EnterInTheNamePromptCreates) {
    dialogs.modalScripts.push_back([](ui::Form& prompt) {
        ui::Edit& edit = prompt.Get<ui::Edit>(L"Edit1");
        edit.SetText(L"Demo");
        SetFocus(edit.Handle());
        // Posted, not sent, so that the key passes through the prompt's message loop once the
        // script has returned. A sent message would go straight to the edit's window procedure and
        // miss whatever the loop does with Enter.
        PostMessageW(edit.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    });
    Command(L"New1");
    EXPECT_EQ(Editor().ProjectName, L"Demo");
    EXPECT_TRUE(Editor().Panel1().Enabled());
}

TEST_F(MakerTest, TheNamePromptOpensEmptyEveryTimeUnderTheCommandsCaption) {
    NewProject(L"Demo");
    // A start value that the prompt would not hold, so that an empty text afterwards proves the
    // script ran and read the field.
    std::wstring textAtShowing = L"unread";
    dialogs.modalScripts.push_back([&](ui::Form& prompt) {
        textAtShowing = prompt.Get<ui::Edit>(L"Edit1").Text();
        prompt.Get<ui::PushButton>(L"BitBtn1").Click();
    });
    Command(L"Save1");
    EXPECT_EQ(textAtShowing, L"");
    // The first caption comes from NewProject above, the second from the Save As command. The same
    // prompt serves both under different captions.
    EXPECT_EQ(dialogs.modalCaptions, (std::vector<std::wstring>{L"New Project", L"Save As..."}));
}

// Pairs the control on which the menu is opened with the slot that must be cleared, so the
// expected slot does not depend on the code that works it out.
struct SlotSenderCase {
    const char* name;
    std::wstring control;
    int slot;
};

void PrintTo(const SlotSenderCase& value, std::ostream* out) {
    *out << value.name;
}

class SlotPopupTest : public MakerTest, public ::testing::WithParamInterface<SlotSenderCase> {
protected:
    // All eight slots get values that differ by their number. A clear that hits a second slot, or
    // the wrong one, then shows up by name in the test's loop.
    void SetUp() override {
        NewProject(L"Demo");
        for (int slot = 1; slot <= 8; ++slot) {
            const std::wstring n = std::to_wstring(slot);
            FillSlot(slot, L"Caption " + n, L"About " + n, L"C:\\Setups\\App" + n + L"\\setup.exe", true);
        }
    }
};

TEST_P(SlotPopupTest, ClearButtonEmptiesOnlyTheSlotItWasOpenedOn) {
    const int target = GetParam().slot;
    // The command is chosen from the popup as it opens on the control, so the slot has to be
    // worked out from that control alone; the test does not set it.
    PopupOn(*Editor().Find(GetParam().control), L"ClearButton1");
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].menu, Editor().PopupMenu(L"ButtonsPopupMenu"));
    for (int slot = 1; slot <= 8; ++slot) {
        const std::wstring n = std::to_wstring(slot);
        // With Edit5Des as sender the target is 5: slot 5 must be empty and unchecked, while slot
        // 4 still holds "Caption 4", "About 4" and its own setup path.
        const bool cleared = slot == target;
        EXPECT_EQ(Editor().SlotCaptionEdit(slot).Text(), cleared ? L"" : L"Caption " + n) << slot;
        EXPECT_EQ(Editor().SlotDescriptionEdit(slot).Text(), cleared ? L"" : L"About " + n) << slot;
        EXPECT_EQ(Editor().SlotActionButton(slot).Hint(),
                  cleared ? L"" : L"C:\\Setups\\App" + n + L"\\setup.exe")
            << slot;
        EXPECT_EQ(Editor().SlotVisibleBox(slot).Checked(), !cleared) << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, SlotPopupTest,
                         ::testing::Values(SlotSenderCase{"CaptionEdit", L"Edit1", 1},
                                           SlotSenderCase{"DescriptionEdit", L"Edit5Des", 5},
                                           SlotSenderCase{"ActionButton", L"Button8", 8},
                                           SlotSenderCase{"CaptionEditOfSlot3", L"Edit3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakerTest, TakeTheIndexGivesNoSlotForOtherControls) {
    NewProject(L"Demo");
    // Starting from slot 6 gives the zeros below their meaning: they must have been set by the
    // call, not left over from an index that was zero already.
    Editor().TakeTheIndex(Editor().SlotDescriptionEdit(6));
    EXPECT_EQ(Editor().SlotIndex, 6);
    // CheckBox6 is in the list on purpose: a number at the end of a control's name is not enough
    // to give a slot. The index must go back to 0, or a later command could act on the slot used
    // before.
    for (const wchar_t* other : {L"TitleEdit", L"CheckBox6", L"Panel1", L"Button9"}) {
        Editor().TakeTheIndex(*Editor().Find(other));
        EXPECT_EQ(Editor().SlotIndex, 0) << std::wstring(other);
    }
    // A check box opens no slot menu (the title edit keeps the system's own edit menu).
    PopupOn(Editor().SlotVisibleBox(2), nullptr);
    EXPECT_TRUE(dialogs.popups.empty());
    EXPECT_EQ(Editor().SlotIndex, 0);
}

// The button is clicked twice, first with a file chosen and then with Cancel. The second request
// shows what the first choice left behind, and the Cancel must not disturb it.
TEST_F(MakerTest, ActionChooserTakesItsTitleFromTheCaptionAndStartsInTheHintsFolder) {
    NewProject(L"Demo");
    Editor().SlotCaptionEdit(2).SetText(L"Viewer");
    ui::PushButton& action = Editor().SlotActionButton(2);

    dialogs.openFileAnswers.push_back(L"C:\\Setups\\App\\setup.exe");
    action.Click();
    // An answer of nullopt stands for Cancel in the file dialog.
    dialogs.openFileAnswers.push_back(std::nullopt);
    action.Click();

    ASSERT_EQ(dialogs.openFileRequests.size(), 2u);
    EXPECT_EQ(dialogs.openFileRequests[0].title, L"Viewer");
    EXPECT_EQ(dialogs.openFileRequests[0].filter, L"");
    EXPECT_EQ(dialogs.openFileRequests[0].initialFolder, L"");
    // The folder is cut from the stored path with its backslash kept: "C:\Setups\App\setup.exe"
    // gives "C:\Setups\App\". In the first request the hint was still empty, and so was the
    // folder.
    EXPECT_EQ(dialogs.openFileRequests[1].initialFolder, L"C:\\Setups\\App\\");
    // The dialog starts with the file chosen last.
    EXPECT_EQ(dialogs.openFileRequests[1].fileName, L"C:\\Setups\\App\\setup.exe");
    const ui::OpenFileOptions& options = dialogs.openFileRequests[0].options;
    EXPECT_TRUE(options.hideReadOnly && options.pathMustExist && options.fileMustExist && options.resizable);
    // Cancel kept the path, and the tooltip shows it.
    EXPECT_EQ(action.Hint(), L"C:\\Setups\\App\\setup.exe");
    // The path is held in two places, the button's hint and the tooltip registered for the
    // button's window. Both are checked, as one could be updated without the other.
    EXPECT_EQ(Editor().Hints().Text(action.Handle()), L"C:\\Setups\\App\\setup.exe");
    EXPECT_EQ(Editor().SlotIndex, 2);
}

// The tooltip is the one place where the editor shows a slot's file: the real pointer rests on "Action".
TEST_F(MakerTest, RestingOnAnActionButtonShowsItsFilesPathAndNoneWithoutAFile) {
    using namespace std::chrono_literals;
    NewProject(L"Demo");
    FillSlot(2, L"Viewer", L"", L"C:\\Setups\\App\\setup.exe", true);
    // Parks the pointer in the corner of the screen first, so that a pointer already resting on a
    // button cannot bring up a tooltip early.
    ASSERT_TRUE(pointer::MoveTo({1, 1}));
    HWND tips = Editor().ToolTipHandle();
    ASSERT_NE(tips, nullptr);
    const auto shown = [tips] { return IsWindowVisible(tips) != FALSE; };

    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(Editor().SlotActionButton(4).Handle())));
    // That something does not appear cannot be waited for with a condition, so the full time is
    // spent here. For slot 2 the wait ends as soon as the tooltip is visible.
    pointer::PumpFor(1500ms);
    EXPECT_FALSE(shown()) << "slot 4 has no file";

    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(Editor().SlotActionButton(2).Handle())));
    ASSERT_TRUE(pointer::PumpUntil(shown, 5000ms)) << "no tooltip came up";
    // The buffer is filled with zeros, so it reads as an empty string, and the comparison fails
    // plainly, if no text is delivered.
    std::vector<wchar_t> text(1024, L'\0');
    GetWindowTextW(tips, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(std::wstring(text.data()), L"C:\\Setups\\App\\setup.exe");
}

// Cancel on a slot that never had a file must not leave anything behind that would make an empty
// tooltip appear.
TEST_F(MakerTest, CancellingTheActionChooserKeepsAnEmptyHintAndNoTooltip) {
    NewProject(L"Demo");
    dialogs.openFileAnswers.push_back(std::nullopt);
    Editor().SlotActionButton(4).Click();
    EXPECT_EQ(Editor().SlotActionButton(4).Hint(), L"");
    EXPECT_EQ(Editor().Hints().Text(Editor().SlotActionButton(4).Handle()), L"");
    // An empty caption leaves the system's own title.
    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.openFileRequests[0].title, L"");
}

// The function gets the open Options window after the path has been typed, and closes it in one of
// the ways a user has.
struct OptionsCloseCase {
    const char* name;
    std::function<void(ui::Form&)> close;
};

void PrintTo(const OptionsCloseCase& value, std::ostream* out) {
    *out << value.name;
}

class OptionsWindowTest : public MakerTest, public ::testing::WithParamInterface<OptionsCloseCase> {};

// The window has no way to discard the path: its button, Esc and the close box must all hand it to
// the editor. Treating Esc as a cancel would break this.
TEST_P(OptionsWindowTest, TakesTheTypedPathAsTheLogoHoweverItCloses) {
    NewProject(L"Demo");
    dialogs.modalScripts.push_back([](ui::Form& options) {
        // Clicked into and typed, as the user does.
        ui::Edit& field = options.Get<ui::Edit>(L"DemoFileEdit");
        // Keys go to the control with the focus, so the field is clicked first. The wait for the
        // whole path matters as well, as closing too early would hand over only part of it.
        ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(field.Handle())));
        keyboard::Type(L"D:\\Art\\missing.bmp");
        ASSERT_TRUE(pointer::PumpUntil([&] { return field.Text() == L"D:\\Art\\missing.bmp"; }));
        GetParam().close(options);
    });
    Editor().Get<ui::PushButton>(L"Button9").Click();
    // Nothing in the test makes this file. The path is taken as typed, without the file having to
    // exist.
    EXPECT_EQ(Editor().LogoFile, L"D:\\Art\\missing.bmp");
    EXPECT_EQ(dialogs.modalCaptions, (std::vector<std::wstring>{L"New Project", L"Project Option"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsWindowTest,
    ::testing::Values(
        OptionsCloseCase{"EscOk",
                         [](ui::Form& f) {
                             ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(f.Find(L"BitBtn2")->Handle())));
                         }},
        OptionsCloseCase{"EscKey", [](ui::Form&) { keyboard::Press(VK_ESCAPE); }},
        OptionsCloseCase{
            "CloseBox", [](ui::Form& f) { ASSERT_TRUE(pointer::ClickAt(pointer::CloseBoxOf(f.Handle()))); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakerTest, LogoChooserFillsThePathAndCancelKeepsIt) {
    NewProject(L"Demo");
    dialogs.openFileAnswers = {L"C:\\Art\\Logo.bmp", std::nullopt};
    // The first pass chooses a file, the second cancels the chooser. Both expect the same path, in
    // the second because it was kept. A script is queued for each showing of the window.
    for (int showing = 0; showing < 2; ++showing) {
        dialogs.modalScripts.push_back([](ui::Form& options) {
            options.Get<ui::PushButton>(L"Button2").Click();
            options.Get<ui::PushButton>(L"BitBtn2").Click();
        });
        Command(L"Options1");
        EXPECT_EQ(Editor().LogoFile, L"C:\\Art\\Logo.bmp") << showing;
    }
    ASSERT_EQ(dialogs.openFileRequests.size(), 2u);
    EXPECT_EQ(dialogs.openFileRequests[0].title, L"Logo File");
    EXPECT_EQ(dialogs.openFileRequests[0].filter, L"Bmp Files|*.bmp");
    EXPECT_EQ(dialogs.openFileRequests[0].initialFolder, L"");
}

TEST_F(MakerTest, AboutShowsTheProgramAndItsVersion) {
    std::wstring product;
    std::wstring version;
    bool shown = false;
    // The captions are copied into variables outside, and compared once the command has returned.
    // The script also has to press OK, or the window would stay open.
    dialogs.modalScripts.push_back([&](ui::Form& about) {
        shown = IsWindowVisible(about.Handle()) != FALSE;
        product = about.Find(L"ProductLabel")->Caption();
        version = about.Find(L"VersionLabel")->Caption();
        about.Get<ui::PushButton>(L"OkButton").Click();
    });
    Command(L"About1");
    EXPECT_EQ(dialogs.modalCaptions, (std::vector<std::wstring>{L"About Me..."}));
    EXPECT_TRUE(shown);
    // The macro has to be a string literal: the compiler joins it to the wide literal before it.
    // Both labels are checked against the same value, so a new version needs no change here.
    EXPECT_EQ(product, L"Trellis V" TRELLIS_PROJECT_VERSION);
    EXPECT_EQ(version, L"Version " TRELLIS_PROJECT_VERSION);
}

// The ways a user ends Trellis: the Exit button, Project > Exit, the close box (Alt+F4 takes the same path).
struct CloseWay {
    const char* name;
    // A plain function pointer is enough, as the ways below capture nothing. The editor is passed
    // in because each test has its own.
    void (*close)(TTrellisForm& editor);
};

const CloseWay kCloseWays[] = {
    {"ExitButton", [](TTrellisForm& editor) { editor.Get<ui::PushButton>(L"Button12").Click(); }},
    {"ExitMenuItem",
     [](TTrellisForm& editor) {
         // The same message a pick from the menu sends: the item's id in the low word and zero in
         // the high word.
         SendMessageW(editor.Handle(), WM_COMMAND, MAKEWPARAM(editor.MenuItem(L"Exit1").Id(), 0), 0);
     }},
    {"CloseBox", [](TTrellisForm& editor) { SendMessageW(editor.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

void PrintTo(const CloseWay& way, std::ostream* out) {
    *out << way.name;
}

class CloseTest : public MakerTest, public ::testing::WithParamInterface<CloseWay> {
protected:
    // Closes the editor as the case does; true when it ended, false when it is still open once the
    // close has been handled.
    bool CloseEditor() {
        // Counted before the close, so that questions asked earlier in the test do not disturb the
        // check below.
        const std::size_t asked = dialogs.messages.size();
        GetParam().close(Editor());
        // The end is seen by the editor's window being destroyed, which may take some messages to
        // happen. A close that is refused costs the whole 1.5 seconds.
        const bool ended =
            pointer::PumpUntil([&] { return !IsWindow(Editor().Handle()); }, std::chrono::milliseconds(1500));
        if (!ended) {
            // An editor that stays open must have asked exactly one question more. This tells a
            // cancelled close from one that was simply ignored.
            EXPECT_EQ(dialogs.messages.size(), asked + 1) << "still open without a question";
        }
        return ended;
    }
};

// Closes twice in a row. The second close has to ask again, because Cancel neither saved the
// change nor marked it as done.
TEST_P(CloseTest, ChangesAreOfferedForSavingAndCancelKeepsThem) {
    NewProject(L"Demo");
    Editor().TitleEdit().SetText(L"Unsaved");
    // The answer must be in place before the close, as the question is put while the close is
    // being handled.
    dialogs.messageAnswers = {IDCANCEL};
    EXPECT_FALSE(CloseEditor());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Save changes to Demo?");
    EXPECT_EQ(dialogs.messages[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(Editor().TitleEdit().Text(), L"Unsaved");
    EXPECT_TRUE(IsWindowVisible(Editor().Handle()));

    dialogs.messageAnswers = {IDNO};
    EXPECT_TRUE(CloseEditor());
    // The project was never saved, so answering No leaves not even its folder behind.
    EXPECT_FALSE(Exists(L"Demo"));
}

TEST_P(CloseTest, YesSavesAndThenEnds) {
    NewProject(L"Demo");
    Editor().TitleEdit().SetText(L"Kept");
    dialogs.messageAnswers = {IDYES};
    EXPECT_TRUE(CloseEditor());
    // The file is read from the disk after the editor has ended, which proves that the save took
    // place and was not merely promised.
    EXPECT_NE(ReadBytes(L"Demo\\InstAP.Lum").find("Caption=Kept"), std::string::npos);
}

// Two messages are expected: the question, answered with Yes, and then the error that names the
// slot. Ending in spite of the error would lose what the user typed.
TEST_P(CloseTest, YesWhoseSaveFailsKeepsTheEditorOpen) {
    NewProject(L"Demo");
    Editor().SlotCaptionEdit(2).SetText(L"\xD83D"); // half of a pair, which no file holds
    dialogs.messageAnswers = {IDYES};
    // CloseEditor is no use here, since it expects a single message for a close that is refused.
    // The close is asked for from within the wait, and the test for empty messages keeps it from
    // being repeated once the question has been put.
    EXPECT_FALSE(pointer::PumpUntil(
        [&] {
            if (dialogs.messages.empty()) {
                GetParam().close(Editor());
            }
            return !IsWindow(Editor().Handle());
        },
        std::chrono::milliseconds(1500)));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.find(L"caption of slot 2"), std::wstring::npos);
    // The value that cannot be saved stays in its field, so that the user can correct it.
    EXPECT_EQ(Editor().SlotCaptionEdit(2).Text(), L"\xD83D");
}

INSTANTIATE_TEST_SUITE_P(Editor, CloseTest, ::testing::ValuesIn(kCloseWays),
                         [](const ::testing::TestParamInfo<CloseWay>& info) {
                             return std::string(info.param.name);
                         });

// Nothing to lose: Trellis ends at once, as it always did.
TEST_F(MakerTest, WithNothingChangedExitEndsAtOnce) {
    // Each entry has a name for the failure trace and the steps that lead to the state. An opened
    // project belongs here as well: filling the fields from the file must not count as a change.
    const std::vector<std::pair<const char*, std::function<void()>>> states{
        {"at start", [] {}},
        {"after New", [this] { NewProject(L"Fresh"); }},
        {"after a save",
         [this] {
             NewProject(L"Saved");
             Editor().TitleEdit().SetText(L"Typed");
             // Button11 saves. The title typed before it was a change, so this state shows that a
             // save clears the mark.
             Editor().Get<ui::PushButton>(L"Button11").Click();
         }},
        {"after Open",
         [this] {
             folder.WriteFile(L"Old\\InstAP.Lum", "[Title]\r\nCaption=Old\r\n");
             OpenProject(folder.PathOf(L"Old\\InstAP.Lum"));
         }},
    };
    for (const auto& [name, reach] : states) {
        SCOPED_TRACE(name);
        // The pass before has ended the editor, so each state needs a new program.
        RestartProgram();
        reach();
        // Drops what the steps themselves may have shown, so that the last check counts just the
        // messages of the exit.
        dialogs.messages.clear();
        Editor().Get<ui::PushButton>(L"Button12").Click();
        EXPECT_TRUE(pointer::PumpUntil([&] { return !IsWindow(Editor().Handle()); }));
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

using namespace std::chrono_literals;

// --- Keyboard --------------------------------------------------------------------------------------

// A project just made or opened takes typing in its title, whatever had the focus before.
TEST_F(MakerTest, AfterNewAndOpenTypingGoesIntoTheTitle) {
    folder.WriteFile(L"Old\\InstAP.Lum", "[Title]\r\nCaption=Old\r\n");
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"New", [this] { NewProject(L"Fresh"); }},
        {"Open", [this] { OpenProject(folder.PathOf(L"Old\\InstAP.Lum")); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Puts the focus on another control, so the typed letter reaches the title only if the
        // command itself moves the focus there.
        SetFocus(Editor().Get<ui::PushButton>(L"Button12").Handle());
        command();
        ui::Edit& title = Editor().TitleEdit();
        // Read after the command, because Open fills the title: "Old" has 3 characters, and one
        // letter typed must make it 4. A letter that arrived twice, or replaced the text, would
        // fail.
        const std::wstring before = title.Text();
        keyboard::Type(L"Q");
        EXPECT_TRUE(pointer::PumpUntil([&] { return title.Text().find(L'Q') != std::wstring::npos; }, 2000ms))
            << "the typed letter never reached the title";
        EXPECT_EQ(title.Text().size(), before.size() + 1);
        EXPECT_EQ(GetFocus(), title.Handle());
    }
}

// Dispatches as the program's own loop does, keyboard navigation first, until `done` holds.
bool PumpAsTheProgramUntil(const std::function<bool()>& done) {
    // A steady clock is used, so a change of the system time can neither cut the wait short nor
    // prolong it.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message that was handled as keyboard navigation must not be dispatched as well, or
            // the same key would act twice.
            if (!ui::HandleDialogKeys(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Sleeps until input comes or 10 ms have passed. The condition is therefore looked at
        // again even when no message arrives, and the loop does not use up the processor.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Asked once more, so that a condition met just as the time ran out still counts.
    return done();
}

// Alt+P, N makes a project through the menu bar; Alt+S is the Save button; Esc closes the log it opens.
TEST_F(MakerTest, AltKeysReachTheMenuAndTheButtonsAndEscClosesTheLog) {
    // Queued before the keys, because the prompt opens in the middle of the pumping, when the test
    // has no turn to answer it.
    dialogs.modalScripts.push_back(maker_test::TypeNameAndCreate(L"Keys"));
    // Queued together: the menu's own loop takes the second key once the first opened it.
    keyboard::PressWith(VK_MENU, 'P');
    keyboard::Press('N');
    ASSERT_TRUE(PumpAsTheProgramUntil([&] { return Editor().ProjectName == L"Keys"; }));

    keyboard::PressWith(VK_MENU, 'S');
    TLogForm& log = Program().LogForm;
    ASSERT_TRUE(
        PumpAsTheProgramUntil([&] { return IsWindowVisible(log.Handle()) && log.Button1().Enabled(); }));
    EXPECT_TRUE(Exists(L"Keys\\InstAP.Lum")) << "saved";
    keyboard::Press(VK_ESCAPE);
    EXPECT_TRUE(PumpAsTheProgramUntil([&] { return !IsWindowVisible(log.Handle()); }));
}

} // namespace
