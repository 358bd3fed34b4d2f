// Preview: the runtime's menu window over the saved project, shown from the editor.
#include "maker/tests/MakerFixture.h"

#include "ui/FlatButton.h"
#include "ui/Label.h"
#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using maker_test::MakerTest;

// What the preview showed at its opening.
struct Seen {
    // `shown` starts false and `editorEnabled` starts true, the opposite of what an open preview
    // gives. If the script never runs, the checks on these two fail and do not pass by accident.
    bool shown = false;
    bool maximized = false;
    bool editorEnabled = true;
    std::wstring title;
    std::wstring caption1;
    bool visible1 = false;
    bool visible2 = false;
};

// Preview() queues a script, sends the command and returns what the script saw. When no preview
// opens, the script stays in the queue, so a test that expects this has to clear modalScripts
// afterwards.
class PreviewTest : public MakerTest {
protected:
    // Opens the preview, reads what it shows and leaves it with a real click on its Exit button.
    Seen Preview() {
        Seen seen;
        // Captures `seen` by reference, which works because Command returns after the modal
        // preview has closed. A script left in the queue would refer to a local that is gone.
        dialogs.modalScripts.push_back([&](ui::Form& preview) {
            seen.shown = IsWindowVisible(preview.Handle()) != FALSE;
            seen.maximized = IsZoomed(preview.Handle()) != FALSE;
            seen.editorEnabled = IsWindowEnabled(Editor().Handle()) != FALSE;
            seen.title = preview.Find(L"TitleLabel")->Caption();
            seen.caption1 = preview.Find(L"Button1")->Caption();
            seen.visible1 = preview.Find(L"Button1")->Visible();
            seen.visible2 = preview.Find(L"Button2")->Visible();
            // The click ends the modal preview and lets Command return. A failed assertion here
            // leaves the lambda, not the test.
            ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(preview.Find(L"LMDSpeedButton0")->Handle())));
        });
        Command(L"Preview1");
        return seen;
    }
};

TEST_F(PreviewTest, ShowsWhatWasSavedNotWhatTheEditorHolds) {
    NewProject(L"Demo");
    Editor().TitleEdit().SetText(L"Saved title");
    FillSlot(1, L"Saved", L"", L"", true);
    FillSlot(2, L"Unticked", L"", L"", false);
    Editor().Get<ui::PushButton>(L"Button11").Click();
    // Changed after the save, so the file says "Saved" while the editor says "Not saved", and the
    // caption in the preview tells which of them was read.
    Editor().SlotCaptionEdit(1).SetText(L"Not saved");

    const Seen seen = Preview();
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.maximized);
    EXPECT_FALSE(seen.editorEnabled) << "the preview is modal";
    EXPECT_EQ(seen.title, L"Saved title");
    EXPECT_EQ(seen.caption1, L"Saved");
    EXPECT_TRUE(seen.visible1);
    EXPECT_FALSE(seen.visible2);
    EXPECT_TRUE(dialogs.messages.empty()) << "a saved project is previewed without a question";

    // Exit returns to the editor, unchanged.
    EXPECT_FALSE(IsWindowVisible(Program().MainForm.Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    EXPECT_EQ(Editor().SlotCaptionEdit(1).Text(), L"Not saved");

    // After a save the change shows.
    Editor().Get<ui::PushButton>(L"Button11").Click();
    // The second preview has to read the file again; a menu kept from the first one would still
    // say "Saved".
    EXPECT_EQ(Preview().caption1, L"Not saved");
}

// The preview is the menu window: the keyboard works there too, each showing starts without a focused
// button, and Esc goes back to the editor.
TEST_F(PreviewTest, TheKeyboardMovesThroughThePreviewAndEscReturnsToTheEditor) {
    NewProject(L"Demo");
    FillSlot(1, L"First", L"About first", L"", true);
    Editor().Get<ui::PushButton>(L"Button11").Click();
    // Both rounds show the same window, Program().MainForm. The first round leaves the focus on a
    // button, so the second proves that it does not carry over.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        bool focusedFirst = false;
        std::wstring bar;
        dialogs.modalScripts.push_back([&](ui::Form& preview) {
            // Lets the activation messages of the new window run before the focus is read.
            pointer::PumpFor(std::chrono::milliseconds(100));
            EXPECT_EQ(GetFocus(), preview.Handle()) << "no button has the focus before a key";
            keyboard::Press(VK_TAB);
            HWND first = preview.Find(L"Button1")->Handle();
            // The key arrives through the input queue, so the focus moves only while messages are
            // pumped.
            focusedFirst = pointer::PumpUntil([&] { return GetFocus() == first; });
            // Read before Esc, while Button1 still has the focus: the bar shows the description of
            // the focused button without help from the pointer.
            bar = preview.Find(L"DesLabel")->Caption();
            keyboard::Press(VK_ESCAPE);
            pointer::PumpUntil([&] { return !IsWindowVisible(preview.Handle()); });
        });
        Command(L"Preview1");
        EXPECT_TRUE(focusedFirst);
        EXPECT_EQ(bar, L"About first");
        EXPECT_FALSE(IsWindowVisible(Program().MainForm.Handle()));
        EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    }
}

TEST_F(PreviewTest, AnUnsavedProjectIsSavedAndBuiltOnlyWhenTheUserAgrees) {
    NewProject(L"Demo");
    Editor().TitleEdit().SetText(L"Fresh");

    dialogs.messageAnswers = {IDNO};
    // With the answer No the script never runs, so `shown` keeps its initial false.
    EXPECT_FALSE(Preview().shown);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              L"Project not saved! Do you wish to save & build it in order to preview?");
    // The low four bits of the flags hold the set of buttons.
    EXPECT_EQ(dialogs.messages[0].flags & 0xF, static_cast<UINT>(MB_YESNO));
    // Refusing writes nothing, not even the project's folder.
    EXPECT_FALSE(Exists(L"Demo"));
    // Drops the script of the refused preview, which would otherwise wait for the next modal
    // window with a reference to a `Seen` that no longer exists.
    dialogs.modalScripts.clear();

    dialogs.messageAnswers = {IDYES};
    const Seen seen = Preview();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, L"Fresh");
    EXPECT_TRUE(Exists(L"Demo\\Wiz\\Exit1.bmp")) << "built before the preview";
    EXPECT_EQ(LogLines().back(), L" # Done.");
}

TEST_F(PreviewTest, TextTheMenuFileCannotHoldGivesOneMessageAndNoPreview) {
    NewProject(L"Demo");
    // A lone high surrogate is not valid UTF-16, so there is no character to write to the file.
    Editor().TitleEdit().SetText(L"\xD83D"); // half of a pair
    dialogs.messageAnswers = {IDYES};
    EXPECT_FALSE(Preview().shown);
    ASSERT_EQ(dialogs.messages.size(), 2u) << "the question, then one message";
    // The message names the field at fault, so the user can find it.
    EXPECT_NE(dialogs.messages[1].text.find(L"title"), std::wstring::npos);
    // The failure comes before any build: the log window stays hidden and, as checked next, no
    // project folder is left behind.
    EXPECT_FALSE(IsWindowVisible(Program().LogForm.Handle()));
    EXPECT_FALSE(Exists(L"Demo"));
    dialogs.modalScripts.clear();
}

TEST_F(PreviewTest, WithoutAProjectThereIsNothingToPreviewAndNothingIsAsked) {
    // A valid menu with a visible button lies in the program folder. A preview that fell back to
    // that folder when no project is open would find something to show, and the test would catch
    // it.
    folder.WriteMenu(fixture::MenuText({"[Title]", "Caption=Beside the maker", "[ButtonsCaption]",
                                        "Button1Caption=One", "[ButtonsVisible]", "Button1Visible=True"}));
    dialogs.openFileAnswers.push_back(L"C:\\x.lum");
    Command(L"Open1");
    Command(L"Preview1");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.modalCaptions.empty()) << "no preview of the program folder's own menu";
}

// A project saved with a logo but never built has no InstDemo folder: the logo fails, the slots show.
TEST_F(PreviewTest, ALogoThatFailsIsReportedAndTheSavedSlotsStillShow) {
    NewProject(L"Demo");
    dialogs.modalScripts.push_back([this](ui::Form& options) {
        // This bitmap is never written and no build runs, so nothing can have put a copy into the
        // project's InstDemo folder.
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(folder.PathOf(L"Sources\\Logo.bmp"));
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Editor().TitleEdit().SetText(L"Saved title");
    FillSlot(1, L"Saved", L"", L"", true);
    Editor().Get<ui::PushButton>(L"Button11").Click();

    const Seen seen = Preview();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The path is that of the copy in the project, not of the source chosen in the options,
    // because the preview reads the project as the disc would be read.
    EXPECT_EQ(dialogs.messages[0].text,
              L"Cannot open file " + folder.PathOf(L"Demo\\InstDemo\\Logo.bmp") + L".");
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, L"Saved title");
    EXPECT_EQ(seen.caption1, L"Saved");
    EXPECT_TRUE(seen.visible1);
    EXPECT_FALSE(seen.visible2) << "slot 2 was saved hidden";
}

TEST_F(PreviewTest, ALogoOfAnEarlierPreviewDoesNotStay) {
    // Here the source exists and the project is built, so the first preview has a real picture
    // that could be left over.
    folder.WriteBitmap(L"Sources\\Logo.bmp", 8, 8, [](int, int) { return RGB(10, 200, 10); });
    NewProject(L"WithLogo");
    dialogs.modalScripts.push_back([this](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(folder.PathOf(L"Sources\\Logo.bmp"));
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Command(L"Build1");
    // This flag starts false and `stillLogo` starts true, so a preview whose script never runs
    // fails the test.
    bool hadLogo = false;
    dialogs.modalScripts.push_back([&](ui::Form& preview) {
        hadLogo = !Program().MainForm.LogoImage().CurrentPicture().Empty();
        preview.Close();
    });
    Command(L"Preview1");
    EXPECT_TRUE(hadLogo);

    NewProject(L"NoLogo");
    dialogs.modalScripts.push_back([](ui::Form& options) {
        // Emptied explicitly, so the test does not depend on what a new project takes over from
        // the one before.
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(L"");
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    Command(L"Save2");
    bool stillLogo = true;
    dialogs.modalScripts.push_back([&](ui::Form& preview) {
        stillLogo = !Program().MainForm.LogoImage().CurrentPicture().Empty();
        preview.Close();
    });
    Command(L"Preview1");
    // Both previews use the same window, so a menu without a logo has to clear the picture and not
    // merely skip loading one.
    EXPECT_FALSE(stillLogo);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A file the shell has no program for brings up the shell's own error box. When it closes, the preview
// is in front again, so that Esc (a real key) closes it without a click first.
TEST_F(PreviewTest, AfterTheShellsErrorBoxThePreviewStaysInFrontAndEscClosesIt) {
    folder.WriteFile(L"Sources\\Notes\\notes.trellis-unknown", "no program opens this");
    NewProject(L"Demo");
    FillSlot(1, L"Notes", L"", folder.PathOf(L"Sources\\Notes\\notes.trellis-unknown"), true);
    // The build copies the file into Inst01, where the preview's button looks for it.
    Command(L"Build1");
    ASSERT_TRUE(Exists(L"Demo\\Inst01\\notes.trellis-unknown"));

    bool boxSeen = false;
    bool frontAfterBox = false;
    bool closedByEsc = false;
    dialogs.modalScripts.push_back([&](ui::Form& preview) {
        pointer::PumpFor(std::chrono::milliseconds(100));
        // The box runs its own loop inside the click: another thread waits for it and presses Enter.
        const DWORD thread = GetCurrentThreadId();
        // Written by the closing thread and read by the window's thread, hence atomic.
        std::atomic<bool> pressed{false};
        std::thread closer([&] {
            // The limit lets the thread end by itself when no box appears, so that the join below
            // cannot wait for ever.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                HWND box = nullptr;
                // Searches the windows of the thread that made the click, since the box belongs to
                // it. The callback cannot capture anything, so the place for the result travels
                // through the LPARAM.
                EnumThreadWindows(
                    thread,
                    [](HWND window, LPARAM found) {
                        wchar_t name[16]{};
                        GetClassNameW(window, name, 16);
                        // #32770 is the window class of standard Windows dialogs.
                        if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
                            *reinterpret_cast<HWND*>(found) = window;
                            // FALSE ends the enumeration at the first match.
                            return FALSE;
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&box));
                // A real key goes to the window in front, so Enter is pressed only once that is
                // the box; earlier it could reach the preview.
                if (box && GetForegroundWindow() == box) {
                    Sleep(200);
                    keyboard::Press(VK_RETURN);
                    pressed = true;
                    return;
                }
                Sleep(50);
            }
        });
        ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(preview.Find(L"Button1")->Handle())));
        // Keeps messages running until Enter has been pressed, and returns at once if that
        // happened inside the click.
        pointer::PumpUntil([&] { return pressed.load(); }, std::chrono::seconds(10));
        // Joined after the pumping: blocking this thread earlier would stop the messages the box
        // needs to appear and close.
        closer.join();
        boxSeen = pressed;
        // Gives the activation time to return to the preview before it is read.
        pointer::PumpFor(std::chrono::milliseconds(300));
        frontAfterBox = GetActiveWindow() == preview.Handle();
        keyboard::Press(VK_ESCAPE);
        closedByEsc = pointer::PumpUntil([&] { return !IsWindowVisible(preview.Handle()); });
        // If Esc did not work, the preview is closed directly, so that Command returns and the
        // test reports a failure instead of hanging.
        if (!closedByEsc) {
            preview.Close();
        }
    });
    Command(L"Preview1");
    // Without a box the later checks would say nothing about what follows one, so the test stops
    // here.
    ASSERT_TRUE(boxSeen) << "the shell showed no box";
    EXPECT_TRUE(frontAfterBox) << "the window in front after the box";
    EXPECT_TRUE(closedByEsc);
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
}

} // namespace
