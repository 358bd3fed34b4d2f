// The editor's session without any window: its project commands over a program folder of their own, the
// questions answered by scripted dialogs, and the long work run in place by a host that records it.
#include "maker/Session.h"
#include "places/RecentProjects.h"

#include "disc/Medium.h"
#include "runtime/tests/MenuFolder.h"
#include "ui/tests/Printers.h"
#include "ui/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using fixture::MenuText;

// Runs the work in place, on this thread, with a log of its own lines and a monitor that asks to stop
// when told to.
class RecordingHost : public SessionHost {
public:
    // Keeps whole lines in the order they were added, so a test can compare a command's log at
    // once or look only at its last line.
    struct Lines : disc::Log {
        std::vector<std::wstring> lines;
        void AddLine(const std::wstring& line) override { lines.push_back(line); }
    };
    struct StopAfter : disc::Monitor {
        // Questions answered "go on" before the first "stop"; none: never stop.
        std::optional<int> questions;
        int asked = 0;
        // While questions is empty the && ends before the increment, so nothing is counted. With
        // questions at 2 the calls see 0 and 1 and go on, the third sees 2 and stops, and with 0
        // the very first stops. The count is not reset between commands.
        bool StopRequested() override { return questions && asked++ >= *questions; }
    };

    // Clears the lines of the command before, so the tests read only the latest log. Everything is
    // written to the one member log, which also stays readable after EndLog.
    disc::Log& BeginLog() override {
        ++logsOpen;
        log.lines.clear();
        return log;
    }
    void EndLog() override { --logsOpen; }
    // Nothing is caught here, so what the work throws goes straight back to the session that
    // called Run. The task is noted before the work starts and is therefore listed even when the
    // work is stopped.
    void Run(const std::wstring& task, const Work& work) override {
        EXPECT_EQ(logsOpen, 1) << "work runs inside a command's log";
        tasks.push_back(task);
        work(log, monitor);
    }

    Lines log;
    StopAfter monitor;
    // Raised by BeginLog and lowered by EndLog: 1 inside a command, 0 between commands. A command
    // that leaves by an exception without ending its log shows up as a count other than 0.
    int logsOpen = 0;
    // Gathers over all commands of a test, unlike the lines of the log.
    std::vector<std::wstring> tasks;
};

// Compared as a whole with the log of a save that must also make the project folder, so both the
// wording and the order count.
const std::vector<std::wstring> kFirstSaveLog{L"Creating Project Directory...", L" # New Directory Created.",
                                              L".", L"Creating LUM File...", L" # LUM file Created."};

class SessionTest : public ::testing::Test {
protected:
    // The folder is made first because members are initialized in the order they are declared, and
    // the session needs its path.
    SessionTest() : session(folder.Path()) {
        ui::SetDialogsForTesting(&dialogs);
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
        folder.WriteFile(L"Sources\\App\\setup.exe", "MZ setup");
    }
    // The body of a destructor runs before the members go, so the pointer to dialogs is withdrawn
    // while dialogs still exists.
    ~SessionTest() override { ui::SetDialogsForTesting(nullptr); }

    // A slot that a build copies.
    void FillSlot1() {
        // Index 0 is slot 1, whose files a build puts into Inst01 of the project folder.
        menufile::MenuSlot& slot = session.Menu().slots[0];
        slot.caption = L"Setup";
        slot.actionPath = folder.PathOf(L"Sources\\App\\setup.exe");
        slot.visible = true;
    }

    bool Exists(const std::wstring& relative) const {
        // True for a file and for a folder alike. Every failure to read the attributes counts as
        // absent, not only a missing path.
        return GetFileAttributesW(folder.PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    fixture::MenuFolder folder;
    testwindow::ScriptedDialogs dialogs;
    RecordingHost host;
    EditorSession session;
};

TEST_F(SessionTest, NewIsAFolderInTheProgramFolderMadeAtTheFirstSave) {
    EXPECT_FALSE(session.HasProject());
    session.Save(host);
    EXPECT_TRUE(host.log.lines.empty()) << "no project, nothing saved";

    // Set before New, which keeps the menu and takes it as the unchanged state: the title alone
    // does not make the new project modified.
    session.Menu().title = L"Tools";
    ASSERT_TRUE(session.New(L"Demo"));
    EXPECT_EQ(session.Folder(), folder.PathOf(L"Demo"));
    EXPECT_EQ(session.Name(), L"Demo");
    EXPECT_FALSE(session.Modified()) << "the menu kept is the new project's";
    // New only settles the name and the folder's path; the folder itself waits for Save.
    EXPECT_FALSE(Exists(L"Demo"));

    session.Menu().title = L"Tools Disc";
    EXPECT_TRUE(session.Modified());
    session.Save(host);
    EXPECT_EQ(host.log.lines, kFirstSaveLog);
    EXPECT_EQ(host.logsOpen, 0);
    EXPECT_FALSE(session.Modified());
    // Read back from the disk and not from the session, which would hold the title even if nothing
    // had been written.
    EXPECT_EQ(disc::LoadProject(folder.PathOf(L"Demo")).menu.title, L"Tools Disc");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SessionTest, ARefusedNameSaysSoAndItsProjectIsReplacedOnlyWhenTheUserAgrees) {
    folder.MakeFolder(L"Demo");
    folder.WriteFile(L"Demo\\InstAP.Lum", MenuText({"[Title]", "Caption=Theirs"}));
    session.Menu().title = L"Mine";
    EXPECT_FALSE(session.New(L"Demo"));
    // The refused name is remembered, and that is what makes the saves below ask before they
    // replace the other project.
    EXPECT_TRUE(session.Refused());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Project Allready Exists!!");

    // No comes first: it must leave "Theirs" on the disk and the name still refused, so that the
    // second save asks again and Yes has something to replace.
    for (const int answer : {IDNO, IDYES}) {
        dialogs.messageAnswers = {answer};
        session.Save(host);
        EXPECT_EQ(disc::LoadProject(folder.PathOf(L"Demo")).menu.title,
                  answer == IDYES ? L"Mine" : L"Theirs");
    }
    // One message from New and one question from each of the two saves; the empty name below adds
    // none.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_NE(dialogs.messages[1].text.find(L"\"Demo\" already exists"), std::wstring::npos);
    EXPECT_FALSE(session.New(L"")) << "an empty name is no name";
    EXPECT_EQ(dialogs.messages.size(), 3u);
}

TEST_F(SessionTest, OpenTakesTheProjectWhereItIsWithItsMediumAndSaveWritesItThere) {
    folder.MakeFolder(L"Demo");
    // A project of the same name in the program folder. A Save that went by the name instead of
    // the opened folder would overwrite this one, and the check after the save would see it.
    folder.WriteFile(L"Demo\\InstAP.Lum", MenuText({"[Title]", "Caption=Beside the program"}));
    folder.MakeFolder(L"Away\\Discs\\Demo");
    folder.WriteFile(L"Away\\Discs\\Demo\\InstAP.Lum", MenuText({"[Title]", "Caption=Away"}));
    disc::WriteProjectMedium({folder.PathOf(L"Away\\Discs\\Demo"), {}}, disc::Medium::Cd);

    // Other.lum was never written. The title "Away" comes from InstAP.Lum beside it, so Open goes
    // by the folder of the path and not by the file's name.
    session.Open(folder.PathOf(L"Away\\Discs\\Demo\\Other.lum"));
    EXPECT_EQ(session.Folder(), folder.PathOf(L"Away\\Discs\\Demo"));
    EXPECT_EQ(session.Name(), L"Demo");
    EXPECT_EQ(session.Menu().title, L"Away");
    EXPECT_EQ(session.Medium(), disc::Medium::Cd);
    EXPECT_FALSE(session.Modified());

    session.Menu().title = L"Away again";
    session.Save(host);
    EXPECT_EQ(disc::LoadProject(folder.PathOf(L"Away\\Discs\\Demo")).menu.title, L"Away again");
    EXPECT_EQ(disc::LoadProject(folder.PathOf(L"Demo")).menu.title, L"Beside the program");

    // A menu file that cannot be read leaves the session as it was.
    folder.MakeFolder(L"Broken");
    // A UTF-16 byte-order mark followed by a single byte, which is half a code unit, so the text
    // cannot be decoded.
    folder.WriteFile(L"Broken\\InstAP.Lum", "\xFF\xFE\x41");
    EXPECT_THROW(session.Open(folder.PathOf(L"Broken\\InstAP.Lum")), Failure);
    // The folder and the menu are both still those of the project opened before, including the
    // title saved last: Open must not change the session until the reading has succeeded.
    EXPECT_EQ(session.Folder(), folder.PathOf(L"Away\\Discs\\Demo"));
    EXPECT_EQ(session.Menu().title, L"Away again");

    // A file in a root folder names no project.
    session.Open(L"C:\\x.lum");
    // The project open until now is let go and nothing is thrown.
    EXPECT_FALSE(session.HasProject());
}

TEST_F(SessionTest, TheMediumIsKeptAtOnceInAProjectFolderElseAtTheFirstSaveAndSaveAsTakesItAlong) {
    ASSERT_TRUE(session.New(L"Demo"));
    // With no folder to write to yet, the choice stays in the session until Save makes the folder
    // and stores it there.
    session.ChooseMedium(disc::Medium::BluRay);
    EXPECT_FALSE(Exists(L"Demo")) << "no folder made for the choice";
    session.Save(host);
    EXPECT_EQ(disc::ReadProjectMedium({folder.PathOf(L"Demo"), {}}), disc::Medium::BluRay);

    session.ChooseMedium(disc::Medium::Cd);
    // Read from the disk with no Save in between: once the folder exists, ChooseMedium writes the
    // choice itself.
    EXPECT_EQ(disc::ReadProjectMedium({folder.PathOf(L"Demo"), {}}), disc::Medium::Cd);

    ASSERT_TRUE(session.SaveAs(L"Copy"));
    // SaveAs changes the name but keeps the medium; the new folder receives it at the save that
    // follows.
    EXPECT_EQ(session.Medium(), disc::Medium::Cd);
    session.Save(host);
    EXPECT_EQ(disc::ReadProjectMedium({folder.PathOf(L"Copy"), {}}), disc::Medium::Cd);

    // New takes the new project's own.
    ASSERT_TRUE(session.New(L"Third"));
    // The session held Cd until here, so New must set the medium back and not carry it over as
    // SaveAs does.
    EXPECT_EQ(session.Medium(), disc::kDefaultMedium);
}

TEST_F(SessionTest, TextTheMenuFileCannotHoldIsNamedBeforeTheLogOpens) {
    ASSERT_TRUE(session.New(L"Demo"));
    // A caption with a line break in it would not fit on the one line that a key has in the menu
    // file.
    session.Menu().slots[1].caption = L"two\r\nlines";
    // Save and Build both check the text first, so the failure comes before a log is begun and
    // before the project folder is made.
    EXPECT_THROW(session.Save(host), Failure);
    EXPECT_THROW(session.Build(host), Failure);
    EXPECT_EQ(host.logsOpen, 0);
    EXPECT_TRUE(host.log.lines.empty());
    EXPECT_FALSE(Exists(L"Demo"));
}

TEST_F(SessionTest, BuildSavesThenCopiesInTheHostsWorkAndAStopEndsItWithOneLine) {
    ASSERT_TRUE(session.New(L"Demo"));
    FillSlot1();
    EXPECT_TRUE(session.Build(host));
    // One entry only: the save that Build makes first does not go through the host's Run.
    EXPECT_EQ(host.tasks, (std::vector<std::wstring>{L"Building the disc..."}));
    EXPECT_TRUE(Exists(L"Demo\\Inst01\\setup.exe"));
    EXPECT_TRUE(Exists(L"Demo\\installer.exe"));
    EXPECT_FALSE(session.Modified());
    EXPECT_EQ(host.log.lines.back(), L" # Done.");

    // The first question of the next build is already answered with stop. The build before it was
    // not counted, as questions was empty then.
    host.monitor.questions = 0;
    // A stop comes back as false and not as an exception, with the log closed in the usual way.
    EXPECT_FALSE(session.Build(host));
    EXPECT_EQ(host.log.lines.back(), L" # Stopped: the disc is incomplete; building again completes it.");
    EXPECT_TRUE(dialogs.messages.empty()) << "the user's own stop is no error";
    EXPECT_EQ(host.logsOpen, 0);
}

TEST_F(SessionTest, MakeImageBuildsAsksWhereAndWritesThroughTheImageMaker) {
    // What the image maker was given, copied at the time of the call because the checks run after
    // MakeImage has returned. The last member tells whether the slot's files were already in the
    // project folder then.
    struct Call {
        std::wstring folder;
        std::wstring path;
        disc::Medium medium;
        bool built;
    };
    std::vector<Call> calls;
    std::function<void(disc::Monitor&)> work;
    // Stands in for the writing of a real image: it notes the call and reports a size without
    // making a file. It captures by reference, so calls and work must outlive each MakeImage.
    session.ImageMaker = [&](const disc::Project& project, const std::wstring& path,
                             const disc::ImageOptions& options, disc::Monitor* monitor) {
        calls.push_back({project.folder, path, options.medium, Exists(L"Demo\\Inst01\\setup.exe")});
        if (work) {
            work(*monitor);
        }
        return disc::ImageResult{path, 514'048, true};
    };
    ASSERT_TRUE(session.New(L"Demo"));
    FillSlot1();
    session.ChooseMedium(disc::Medium::Cd);
    dialogs.saveFileAnswers = {folder.PathOf(L"Images\\Demo.iso")};
    session.MakeImage(host);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].folder, folder.PathOf(L"Demo"));
    EXPECT_EQ(calls[0].path, folder.PathOf(L"Images\\Demo.iso"));
    EXPECT_EQ(calls[0].medium, disc::Medium::Cd);
    EXPECT_TRUE(calls[0].built);
    // The build and the image are two separate runs of the host, in this order.
    EXPECT_EQ(host.tasks, (std::vector<std::wstring>{L"Building the disc...", L"Writing the disc image..."}));
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    // With no image made before, the dialog starts in the program folder and offers the project's
    // name with .iso added.
    EXPECT_EQ(dialogs.saveFileRequests[0].initialFolder, folder.Path());
    EXPECT_EQ(dialogs.saveFileRequests[0].fileName, L"Demo.iso");
    // 514048 / 1024 is exactly 502, hence 502.0 KB.
    EXPECT_EQ(host.log.lines.back(), L" # Done: " + folder.PathOf(L"Images\\Demo.iso") +
                                         L", 502.0 KB (514048 bytes), fits a CD (700 MB).");

    // The next image starts where the last went; a stop writes no image and says so.
    work = [](disc::Monitor& monitor) {
        if (monitor.StopRequested()) {
            throw disc::Stopped();
        }
    };
    host.monitor.questions = 100; // the build's questions pass
    dialogs.saveFileAnswers = {std::nullopt};
    session.MakeImage(host);
    // The build has run again by now, but without a path the image maker is not called.
    EXPECT_EQ(calls.size(), 1u) << "cancelled in the dialog";
    ASSERT_EQ(dialogs.saveFileRequests.size(), 2u);
    // The folder of the image made last, with its closing backslash.
    EXPECT_EQ(dialogs.saveFileRequests[1].initialFolder, folder.PathOf(L"Images\\"));

    host.monitor.questions = 0;
    dialogs.saveFileAnswers = {folder.PathOf(L"Images\\Demo.iso")};
    session.MakeImage(host);
    EXPECT_EQ(host.log.lines.back(), L" # The disc is incomplete: no image was made.")
        << "a build stopped makes no image";
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SessionTest, AssignFillsSlotsFromTheFirstAndNamesRowsPassedOver) {
    // The catalog kept away from the program folder, as in the user's own folders.
    folder.WriteFile(L"Catalog\\Installs\\Viewer\\setup.exe", "MZ");
    ASSERT_TRUE(session.New(L"Demo"));
    session.Menu().slots[1].caption = L"Kept";
    // The 3 is a slot number counted from 1, so the first row taken lands in slots[2]. The second
    // row is not ticked and the third names a folder without a file, so slots[3] stays empty; only
    // the ticked one is reported to the user.
    session.Assign({{true, L"Viewer", L"The viewer", L"Viewer\\setup.exe"},
                    {false, L"Skipped", L"", L"Skipped\\x.exe"},
                    {true, L"Empty", L"", L"Empty\\"}},
                   3, folder.PathOf(L"Catalog\\"));
    EXPECT_EQ(session.Menu().slots[2].caption, L"Viewer");
    // The row's path is relative to the Installs folder under the catalog's home, and the slot
    // gets it in full.
    EXPECT_EQ(session.Menu().slots[2].actionPath, folder.PathOf(L"Catalog\\Installs\\Viewer\\setup.exe"));
    EXPECT_TRUE(session.Menu().slots[2].visible);
    EXPECT_EQ(session.Menu().slots[1].caption, L"Kept");
    EXPECT_EQ(session.Menu().slots[3].caption, L"");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(L"Empty"), std::wstring::npos);
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
}

// A program folder Trellis cannot write: new projects and their first image go to the user's projects
// folder, while Build still takes the program's own files from the program folder.
TEST_F(SessionTest, NewAndTheFirstImageGoToTheProjectsFolderOfThePlaces) {
    places::Places away{.programFolder = folder.Path(),
                        .programFolderWritable = false,
                        .projectsFolder = folder.PathOf(L"Documents\\Trellis Projects\\"),
                        .catalogHome = folder.PathOf(L"AppData\\Trellis\\"),
                        .settingsFile = folder.PathOf(L"AppData\\Trellis\\Trellis.ini")};
    folder.MakeFolder(L"Documents\\Trellis Projects");
    folder.MakeFolder(L"AppData\\Trellis");
    EditorSession elsewhere(away);
    ASSERT_TRUE(elsewhere.New(L"Demo"));
    EXPECT_EQ(elsewhere.Folder(), folder.PathOf(L"Documents\\Trellis Projects\\Demo"));
    elsewhere.Menu().slots[0] = {L"Setup", L"", folder.PathOf(L"Sources\\App\\setup.exe"), L"", true};
    elsewhere.ImageMaker = [](const disc::Project&, const std::wstring& path, const disc::ImageOptions&,
                              disc::Monitor*) {
        return disc::ImageResult{path, 2048, true};
    };
    // An empty answer cancels the dialog, which is enough here: what matters is the folder it was
    // asked to start in.
    dialogs.saveFileAnswers.push_back(std::nullopt);
    elsewhere.MakeImage(host);
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveFileRequests[0].initialFolder, away.projectsFolder);
    // Shows that the build ran before the dialog was cancelled, and that it found installer.exe in
    // the program folder although the project lies elsewhere.
    EXPECT_TRUE(Exists(L"Documents\\Trellis Projects\\Demo\\installer.exe"));
    EXPECT_FALSE(Exists(L"Demo"));
    // Creating and then building the project leaves its folder in the list once, not twice.
    EXPECT_EQ(places::ReadRecentProjects(away.settingsFile), std::vector<std::wstring>{elsewhere.Folder()});
}

} // namespace
