// Make Disc Image and the project's medium, driven through the editor's menu, the save dialog and the
// progress window as a user does; the image itself is written by a stand-in that reports like the real one.
#include "maker/tests/MakerFixture.h"

#include "disc/Image.h"
#include "disc/Medium.h"
#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using maker_test::MakerTest;

// One megabyte here is 1,048,576 bytes. The 64-bit type carries over into products such as 703 *
// kMegabyte, so sizes beyond 4 GB do not overflow.
constexpr std::uint64_t kMegabyte = 1024 * 1024;

// What the editor asked of the image maker.
struct ImageCall {
    // The folder and the path are held as strings of their own, so a test can compare them after
    // the editor's call has returned.
    std::wstring projectFolder;
    std::wstring path;
    disc::ImageOptions options;
    // Whether the build had copied the slot's file before the image was asked for.
    bool built = false;
};

class ImageTest : public MakerTest {
protected:
    // Lays out what a complete build needs before the project is made: the two files beside the
    // program and a setup for slot 1. The tests start from a project that can be built but has not
    // been saved.
    ImageTest() {
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
        folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup");
        InstallImageMaker();
        NewProject(L"Demo");
        FillSlot(1, L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    }

    // The stand-in for the image writer: records the call, then runs `work` with the editor's monitor.
    void InstallImageMaker() {
        // The function belongs to the editor of the running program. After RestartProgram there is
        // a new editor, so a test that goes on from there has to install it again.
        Editor().ImageMaker = [this](const disc::Project& project, const std::wstring& path,
                                     const disc::ImageOptions& options, disc::Monitor* monitor) {
            // Whether the copied setup exists is looked up at this moment. Looking after the
            // command had ended could not tell whether the build came before the image or after
            // it.
            calls.push_back({project.folder, path, options, Exists(L"Demo\\Inst01\\setup.exe")});
            if (work) {
                EXPECT_NE(monitor, nullptr);
                // What `work` throws passes through to the editor's code. This is how the tests
                // play a stop by the user and a failure of the writing.
                work(*monitor);
            }
            return disc::ImageResult{path, 3 * kMegabyte, true};
        };
    }

    // Project > Make Disc Image..., with `answer` in the save dialog (nullopt: Cancel).
    void MakeImage(std::optional<std::wstring> answer) {
        // Queued before the command, which asks for the file name while it runs. If the command
        // stops earlier, the answer is left unused and no request is recorded.
        dialogs.saveFileAnswers.push_back(std::move(answer));
        Command(L"MakeDiscImage1");
    }

    bool LogHasLineWith(const std::wstring& text) const {
        const std::vector<std::wstring> lines = LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }

    TProgressForm& Progress() const { return Program().ProgressForm; }

    std::vector<ImageCall> calls;
    // Left empty, the image maker returns success at once. A test that sets it captures its own
    // variables by reference, so they must live until MakeImage has returned.
    std::function<void(disc::Monitor&)> work;
};

TEST_F(ImageTest, BuildsThenWritesTheImageWhereTheUserChoseForTheProjectsMedium) {
    // CD is chosen because it is not the default for a new project, which is DVD. The medium found
    // in the call must therefore come from this choice.
    Command(L"MediumCd1");
    const std::wstring iso = folder.PathOf(L"Out\\Demo disc.iso");
    MakeImage(iso);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].built) << "the disc folder is complete before the image is made of it";
    EXPECT_EQ(calls[0].projectFolder, folder.PathOf(L"Demo"));
    EXPECT_EQ(calls[0].path, iso);
    EXPECT_EQ(calls[0].options.medium, disc::Medium::Cd);
    EXPECT_EQ(calls[0].options.label, L"");

    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    const ui::SaveFileRequest& asked = dialogs.saveFileRequests[0];
    EXPECT_EQ(asked.filter, L"Disc images (*.iso)|*.iso");
    EXPECT_EQ(asked.defaultExtension, L"iso");
    EXPECT_EQ(asked.fileName, L"Demo.iso");
    EXPECT_EQ(asked.initialFolder, folder.Path());

    // The first line of the log comes from the build, so the image's lines were added to it and
    // did not replace it.
    EXPECT_EQ(LogLines().front(), L"Creating Project Directory...") << "the log shows the build's lines";
    EXPECT_TRUE(LogHasLineWith(iso)) << "the log names the image";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));

    // Cancels the second time: the request alone shows the folder to start in. It was the
    // program's folder at first and is now the one of the last image, with its backslash.
    MakeImage(std::nullopt);
    ASSERT_EQ(dialogs.saveFileRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveFileRequests[1].initialFolder, folder.PathOf(L"Out\\"))
        << "the next image starts where the last one went";
}

// The dialog must have been shown once, yet the image maker is not called. The log's button has to
// be usable again, or the log could not be left after a cancel.
TEST_F(ImageTest, CancelInTheSaveDialogWritesNoImage) {
    MakeImage(std::nullopt);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(ImageTest, ABuildThatLeavesTheDiscIncompleteStopsBeforeTheDialog) {
    // Removed after the fixture has set up the project, so the build starts normally and finds the
    // file missing on its way.
    folder.Remove(L"installer.exe");
    // A path is offered here too, so it is the failed build that stops the command and not a
    // Cancel in the dialog.
    MakeImage(folder.PathOf(L"Demo.iso"));
    EXPECT_TRUE(dialogs.saveFileRequests.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(LogHasLineWith(L" # Error: Installer.exe does not exists!"));
    // The build's own error comes somewhere before, and the last line tells what follows from it
    // for the image.
    EXPECT_EQ(LogLines().back(), L" # The disc is incomplete: no image was made.");
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

TEST_F(ImageTest, AValueTheMenuFileCannotHoldStopsBeforeTheBuild) {
    Editor().TitleEdit().SetText(L"\xD83D"); // half of a pair
    MakeImage(folder.PathOf(L"Demo.iso"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dialogs.saveFileRequests.empty());
    // The value is refused before the build makes its first folder, so a failure at this point
    // leaves the disk as it was.
    EXPECT_FALSE(Exists(L"Demo")) << "nothing is made";
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the standard error box names the value";
}

TEST_F(ImageTest, TheBarAndTheBytesLineFollowTheWritingOverTheDisabledEditor) {
    // A snapshot taken during the writing. The checks come after MakeImage has returned, when the
    // progress window is already hidden and the editor enabled again.
    struct Seen {
        bool shown;
        bool editorEnabled;
        std::wstring task;
        int position;
        std::wstring bytes;
    };
    std::vector<Seen> seen;
    work = [&](disc::Monitor& monitor) {
        // Nothing, half and all of 650 MB. The zero needs its type written out, because the
        // elements of the braced list must agree on one.
        for (const std::uint64_t done : {std::uint64_t{0}, 325 * kMegabyte, 650 * kMegabyte}) {
            monitor.Report(
                {.filesDone = 1, .filesTotal = 3, .bytesDone = done, .bytesTotal = 650 * kMegabyte});
            EXPECT_FALSE(monitor.StopRequested());
            // The report reaches the window once it is next free.
            const std::wstring shown = BytesDoneText(done, 650 * kMegabyte);
            // Waits at most 300 times 10 ms, about 3 seconds, for the text to appear. The loop
            // sleeps without handling messages, so it relies on the window being served while
            // `work` runs.
            for (int wait = 0; wait < 300 && Progress().BytesLabel().Caption() != shown; ++wait) {
                Sleep(10);
            }
            seen.push_back(
                {IsWindowVisible(Progress().Handle()) != FALSE, IsWindowEnabled(Editor().Handle()) != FALSE,
                 Progress().TaskLabel().Caption(),
                 static_cast<int>(SendMessageW(Progress().ProgressBar1().Handle(), PBM_GETPOS, 0, 0)),
                 Progress().BytesLabel().Caption()});
        }
    };
    MakeImage(folder.PathOf(L"Demo.iso"));
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& each : seen) {
        EXPECT_TRUE(each.shown);
        EXPECT_FALSE(each.editorEnabled) << "the editor takes no input while the image is written";
        EXPECT_EQ(each.task, L"Writing the disc image...");
    }
    EXPECT_EQ(seen[0].position, 0);
    // Half of the bar's 65535 steps is 32767.5, which is rounded down.
    EXPECT_EQ(seen[1].position, 32767);
    EXPECT_EQ(seen[2].position, 65535);
    EXPECT_EQ(seen[0].bytes, L"0.0 of 650.0 MB");
    EXPECT_EQ(seen[1].bytes, L"325.0 of 650.0 MB");
    EXPECT_EQ(seen[2].bytes, L"650.0 of 650.0 MB");
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
}

// How the user stops the writing: a real key or a real click on the progress window.
enum class StopBy { EscapeKey, CancelButton, CloseBox };

void PrintTo(StopBy value, std::ostream* out) {
    *out << (value == StopBy::EscapeKey      ? "EscapeKey"
             : value == StopBy::CancelButton ? "CancelButton"
                                             : "CloseBox");
}

class StopImageTest : public ImageTest, public ::testing::WithParamInterface<StopBy> {};

TEST_P(StopImageTest, EndsWithALogLineAndNoErrorBox) {
    // Stays at -1 until the user has acted, then counts the times the work asked and was not yet
    // told to stop.
    int questionsAfterTheUserActed = -1;
    work = [&](disc::Monitor& monitor) {
        // If no stop arrives the work ends by itself after 10 seconds, so a broken button makes
        // the test fail and not hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::uint64_t step = 0; std::chrono::steady_clock::now() < end; ++step) {
            monitor.Report({.bytesDone = step * kMegabyte, .bytesTotal = 1000 * kMegabyte});
            // The user acts in the fourth round, when the writing is under way and several reports
            // have been made.
            if (step == 3) {
                HWND progress = Progress().Handle();
                switch (GetParam()) {
                case StopBy::EscapeKey:
                    keyboard::Press(VK_ESCAPE);
                    break;
                case StopBy::CancelButton:
                    ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(Progress().CancelButton().Handle())));
                    break;
                case StopBy::CloseBox:
                    ASSERT_TRUE(pointer::ClickAt(pointer::CloseBoxOf(progress)));
                    break;
                }
                questionsAfterTheUserActed = 0;
            }
            if (monitor.StopRequested()) {
                // Thrown as a type of its own, which lets the editor tell the user's stop from a
                // failure: a line in the log here, an error box for a Failure.
                throw disc::Stopped();
            }
            if (questionsAfterTheUserActed >= 0) {
                ++questionsAfterTheUserActed;
            }
            Sleep(5);
        }
    };
    MakeImage(folder.PathOf(L"Demo.iso"));
    ASSERT_EQ(calls.size(), 1u);
    // Proves that the act was carried out, since the counter would still be -1 otherwise.
    EXPECT_GE(questionsAfterTheUserActed, 0);
    // With a pause of 5 ms per round, 200 rounds are roughly one second. The stop has to be seen
    // within that time, well before the work would end by itself.
    EXPECT_LT(questionsAfterTheUserActed, 200) << "the stop was seen while the work ran";
    EXPECT_EQ(LogLines().back(), L" # Stopped: no disc image was written.");
    EXPECT_TRUE(dialogs.messages.empty()) << "the user's own cancel is no error";
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());

    // The next image starts afresh: nothing of the last stop remains.
    int questions = 0;
    // Asks three times and expects no stop. The counter lives outside the function, so a final
    // value of 3 shows that the second image was really started and the work ran to its end.
    work = [&](disc::Monitor& monitor) {
        for (; questions < 3; ++questions) {
            EXPECT_FALSE(monitor.StopRequested());
        }
    };
    MakeImage(folder.PathOf(L"Demo.iso"));
    EXPECT_EQ(questions, 3);
    EXPECT_NE(LogLines().back(), L" # Stopped: no disc image was written.");
}

INSTANTIATE_TEST_SUITE_P(Ways, StopImageTest,
                         ::testing::Values(StopBy::EscapeKey, StopBy::CancelButton, StopBy::CloseBox),
                         [](const auto& info) {
                             // Takes the name from PrintTo, so the test's name and the printed
                             // value cannot differ. The names consist of letters alone, which
                             // GoogleTest accepts in test names.
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// The failure text has no full stop and the box shows one, so it is added on the way. Afterwards
// the windows must be usable again, just as after a success.
TEST_F(ImageTest, AFailureOfTheWritingShowsTheStandardErrorBox) {
    work = [](disc::Monitor&) { throw Failure(L"The disc image could not be written: the disk is full"); };
    MakeImage(folder.PathOf(L"Demo.iso"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"The disc image could not be written: the disk is full.");
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(IsWindowVisible(Progress().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Editor().Handle()));
    EXPECT_TRUE(Program().LogForm.Button1().Enabled());
}

// The "Disc Medium" menu: one round mark, on the project's medium.
std::vector<std::wstring> CheckedMedia(const TTrellisForm& editor) {
    // Returns all the checked items and not the first one found, so that a menu with no mark, or
    // with two, fails the comparison as well.
    std::vector<std::wstring> checked;
    for (const wchar_t* name : {L"MediumCd1", L"MediumDvd1", L"MediumDvdDl1", L"MediumBd1"}) {
        if (editor.MenuItem(name).Checked()) {
            checked.push_back(name);
        }
    }
    return checked;
}

using MediumTest = ImageTest;

TEST_F(MediumTest, TheItemsNameEachMediumAndAreOffWithoutAProject) {
    EXPECT_EQ(Editor().MenuItem(L"MediumCd1").Caption(), L"CD (700 MB)");
    EXPECT_EQ(Editor().MenuItem(L"MediumDvd1").Caption(), L"DVD (4.7 GB)");
    EXPECT_EQ(Editor().MenuItem(L"MediumDvdDl1").Caption(), L"DVD DL (8.5 GB)");
    EXPECT_EQ(Editor().MenuItem(L"MediumBd1").Caption(), L"BD (25 GB)");
    EXPECT_EQ(Editor().MenuItem(L"MakeDiscImage1").Caption(), L"Make Disc &Image...");
    EXPECT_TRUE(Editor().MenuItem(L"DiscMedium1").Enabled());
    EXPECT_TRUE(Editor().MenuItem(L"MakeDiscImage1").Enabled());

    // The new program has no project open, unlike the one the fixture set up.
    RestartProgram();
    InstallImageMaker();
    EXPECT_FALSE(Editor().MenuItem(L"DiscMedium1").Enabled());
    EXPECT_FALSE(Editor().MenuItem(L"MakeDiscImage1").Enabled());
    // The command is given although its item is disabled, to show that neither the save dialog nor
    // the image maker is reached without a project.
    Command(L"MakeDiscImage1");
    EXPECT_TRUE(dialogs.saveFileRequests.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(MediumTest, AChoiceIsKeptInTheProjectAndCheckedWhenItIsOpenedAgain) {
    EXPECT_EQ(CheckedMedia(Editor()), (std::vector<std::wstring>{L"MediumDvd1"}))
        << "a new project's default";
    Command(L"MediumBd1");
    EXPECT_EQ(CheckedMedia(Editor()), (std::vector<std::wstring>{L"MediumBd1"}));
    // Before the first save the choice exists in the program alone. Writing it at once would
    // create the project's folder without the user having saved anything.
    EXPECT_FALSE(Exists(L"Demo")) << "no folder is made before the project's first save";

    Editor().Get<ui::PushButton>(L"Button11").Click();
    // Read from the disk through the disc functions, not asked of the editor, so the choice must
    // really have been stored.
    EXPECT_EQ(disc::ReadProjectMedium(disc::LoadProject(folder.PathOf(L"Demo"))), disc::Medium::BluRay)
        << "the first save keeps the choice made before it";

    Command(L"MediumCd1");
    EXPECT_EQ(disc::ReadProjectMedium(disc::LoadProject(folder.PathOf(L"Demo"))), disc::Medium::Cd)
        << "kept at once, without a save";
    // If the choice counted as a change, closing the editor would ask about saving something that
    // is stored already.
    EXPECT_FALSE(Editor().Modified()) << "the choice is no change of the menu file";

    // A new program knows nothing of the choice, so the mark must come from the opened project.
    RestartProgram();
    OpenProject(folder.PathOf(L"Demo\\InstAP.Lum"));
    EXPECT_EQ(CheckedMedia(Editor()), (std::vector<std::wstring>{L"MediumCd1"}));

    // The project open before this was set to CD. The new one must start from the default and not
    // take over the mark.
    NewProject(L"Other");
    EXPECT_EQ(CheckedMedia(Editor()), (std::vector<std::wstring>{L"MediumDvd1"})) << "a new project's own";
}

// Demo is saved with a medium other than the default, so a copy that began afresh would show up as
// DVD.
TEST_F(MediumTest, SaveAsTakesTheMediumToTheNewProject) {
    Command(L"MediumDvdDl1");
    Editor().Get<ui::PushButton>(L"Button11").Click();
    dialogs.modalScripts.push_back(maker_test::TypeNameAndCreate(L"Copy"));
    Command(L"Save1");
    EXPECT_EQ(CheckedMedia(Editor()), (std::vector<std::wstring>{L"MediumDvdDl1"}));
    // The medium is read from Copy's folder only after this save. The test thus asks that the
    // choice survives Save As and the next save, and does not require Save As itself to write it.
    Editor().Get<ui::PushButton>(L"Button11").Click();
    EXPECT_EQ(disc::ReadProjectMedium(disc::LoadProject(folder.PathOf(L"Copy"))), disc::Medium::DvdDual);
}

// A total of 0 means that the size is not known. The text then gives the done part alone, as in
// "5.0 MB".
struct BytesCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    std::wstring text;
};

void PrintTo(const BytesCase& value, std::ostream* out) {
    *out << value.name;
}

class BytesDoneTextTest : public ::testing::TestWithParam<BytesCase> {};

// Rounding down keeps the text from claiming more than has been written: one byte short of a full
// megabyte still reads 0.9.
TEST_P(BytesDoneTextTest, GivesMegabytesToATenthRoundedDown) {
    EXPECT_EQ(BytesDoneText(GetParam().done, GetParam().total), GetParam().text);
}

// A tenth of 1,048,576 is 104,857.6 bytes. The case just below has 104,856 bytes and gives 0.0,
// the next has 104,858 and gives 0.1. The largest value is one byte short of 17,592,186,044,416
// MB, hence the .9 at its end; multiplying it by ten before dividing would overflow 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BytesDoneTextTest,
    ::testing::Values(
        BytesCase{"Nothing", 0, 0, L"0.0 MB"}, BytesCase{"WithoutATotal", 5 * kMegabyte, 0, L"5.0 MB"},
        BytesCase{"JustBelowATenth", kMegabyte / 10 - 1, kMegabyte, L"0.0 of 1.0 MB"},
        BytesCase{"ATenth", kMegabyte / 10 + 1, kMegabyte, L"0.1 of 1.0 MB"},
        BytesCase{"ACd", 123 * kMegabyte + kMegabyte / 2, 703 * kMegabyte, L"123.5 of 703.0 MB"},
        BytesCase{"ABluRay", 25025314816, 25025314816, L"23866.0 of 23866.0 MB"},
        BytesCase{"TheLargest", UINT64_MAX, UINT64_MAX, L"17592186044415.9 of 17592186044415.9 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
