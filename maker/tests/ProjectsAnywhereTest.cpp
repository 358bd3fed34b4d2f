// Projects wherever they are, in the editor: a project opened where it is with the sources that moved
// with it, one made in a folder of the user's choice, the caption naming it, the recent projects, a
// project folder gone while open, and the choice of UDF kept with the project.
#include "maker/tests/MakerFixture.h"

#include "disc/Build.h"
#include "disc/Medium.h"
#include "places/RecentProjects.h"
#include "ui/Application.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using maker_test::MakerTest;
namespace fs = std::filesystem;

// The caption as any other program reads it. The program's title is its file's name: "Trellis" for
// Trellis.exe.
std::wstring Caption(HWND window) {
    return maker_test::WindowText(window);
}

class ProjectsAnywhereTest : public MakerTest {
protected:
    // The base class has already built `folder` when this runs, so both files lie beside the
    // program before any test body starts.
    ProjectsAnywhereTest() {
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
    }

    // A saved project `<parent>\Demo` whose slot 1 opens `<parent>\Sources\setup.exe`.
    void MakeProject(const std::wstring& parent) {
        // `parent` is relative to the test's folder. Sources and Demo are neighbours in it, so
        // moving or renaming `parent` keeps the path from one to the other.
        folder.WriteFile(parent + L"\\Sources\\setup.exe", "MZ setup");
        // Saved through disc::SaveProject and not through the editor, which still has no project
        // open afterwards.
        disc::Project project{folder.PathOf(parent + L"\\Demo"), {}};
        project.menu.title = L"Made";
        // The array counts from zero, so slots[0] is slot 1.
        project.menu.slots[0] = {L"Setup", L"", folder.PathOf(parent + L"\\Sources\\setup.exe"), L"", true};
        // SaveProject needs a log to write to; this one drops the lines, as no test reads them.
        struct : disc::Log {
            void AddLine(const std::wstring&) override {}
        } log;
        disc::SaveProject(project, log);
    }

    std::vector<std::wstring> RecentItems() const {
        std::vector<std::wstring> captions;
        HMENU sub = Editor().MenuItem(L"RecentProjects1").SubMenu();
        // Reads the captions from the real Windows menu. GetMenuItemCount gives -1 for a handle
        // that is not a menu, so the loop then does not run and the list is empty.
        for (int i = 0; i < GetMenuItemCount(sub); ++i) {
            wchar_t text[512] = {};
            // `i` is a position and not a command id, hence MF_BYPOSITION. A caption longer than
            // 511 characters would be cut to fit the buffer.
            GetMenuStringW(sub, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
            captions.push_back(text);
        }
        return captions;
    }
};

TEST_F(ProjectsAnywhereTest, AProjectMovedWithItsSourcesOpensWithTheSourcesWhereTheyAreNow) {
    MakeProject(L"Old");
    // Renames the whole tree, project and sources together. The full path saved for slot 1, under
    // Old, now leads nowhere.
    ASSERT_TRUE(MoveFileW(folder.PathOf(L"Old").c_str(), folder.PathOf(L"New").c_str()));
    OpenProject(folder.PathOf(L"New\\Demo\\InstAP.Lum"));
    EXPECT_TRUE(dialogs.messages.empty());
    // The file is found from its place relative to the project folder, so the slot shows the path
    // under New.
    EXPECT_EQ(Editor().SlotAction(1), folder.PathOf(L"New\\Sources\\setup.exe"));
    EXPECT_EQ(Editor().SlotActionButton(1).Hint(), folder.PathOf(L"New\\Sources\\setup.exe"));
    EXPECT_EQ(Caption(Editor().Handle()), L"Demo - " + ui::ApplicationTitle());

    // Button10 builds the project. The copy in Inst01 proves that the build, too, used the new
    // path and not just the screen.
    Editor().Get<ui::PushButton>(L"Button10").Click();
    EXPECT_EQ(LogLines().back(), L" # Done.");
    EXPECT_EQ(ReadBytes(L"New\\Demo\\Inst01\\setup.exe"), "MZ setup");
}

TEST_F(ProjectsAnywhereTest, OpenOfAFileInAFolderThatIsNotThereIsRefusedByName) {
    // Here the folder itself is missing, and Open refuses. A folder that exists without a menu
    // file is accepted.
    const std::wstring file = folder.PathOf(L"Nowhere\\Demo\\InstAP.Lum");
    OpenProject(file);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"The folder of " + file + L" is not there.");
    EXPECT_EQ(Editor().ProjectName, L"");
    EXPECT_FALSE(Editor().Panel1().Enabled());
    EXPECT_EQ(Caption(Editor().Handle()), L"Trellis");
}

// Each command that writes into the project folder, after the folder went while the project was open.
class GoneFolderTest : public ProjectsAnywhereTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(GoneFolderTest, IsNamedAndNothingIsWritten) {
    MakeProject(L"Away");
    // The project has to be opened while its folder still exists, since Open would otherwise
    // refuse it with a different message.
    OpenProject(folder.PathOf(L"Away\\Demo\\InstAP.Lum"));
    // remove_all returns how many entries it deleted, so a count above zero proves the folder was
    // there. Only Demo goes; its parent Away stays.
    ASSERT_TRUE(fs::remove_all(fs::path(folder.PathOf(L"Away\\Demo"))) > 0);
    // Answers are ready in case the command asks for a file or a confirmation. Commands that do
    // not ask leave them unused.
    dialogs.saveFileAnswers.push_back(folder.PathOf(L"Demo.iso"));
    dialogs.messageAnswers = {IDYES};
    const std::wstring command = GetParam();
    // Button10 is a button on the editor and has to be clicked; the other three values are menu
    // commands.
    if (command == L"Button10") {
        Editor().Get<ui::PushButton>(L"Button10").Click();
    } else {
        Command(command.c_str());
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A result of 0 means that the message begins with this text; what follows it is left open.
    EXPECT_EQ(
        dialogs.messages[0].text.find(L"The project folder " + folder.PathOf(L"Away\\Demo") + L" is gone"),
        0u)
        << testing::PrintToString(dialogs.messages[0].text);
    EXPECT_FALSE(Exists(L"Away\\Demo"));
    EXPECT_FALSE(Exists(L"Demo.iso"));
}

INSTANTIATE_TEST_SUITE_P(Commands, GoneFolderTest,
                         ::testing::Values(L"Save2", L"Button10", L"Preview1", L"MakeDiscImage1"),
                         [](const auto& info) {
                             // Copies each wide character into a narrow one, which works because
                             // the command names are plain ASCII.
                             const std::wstring name = info.param;
                             return std::string(name.begin(), name.end());
                         });

TEST_F(ProjectsAnywhereTest, TheCaptionNamesTheProjectFromNewToSaveAs) {
    EXPECT_EQ(Caption(Editor().Handle()), L"Trellis");
    NewProject(L"Demo");
    EXPECT_EQ(Caption(Editor().Handle()), L"Demo - " + ui::ApplicationTitle());
    Command(L"Save2");
    dialogs.modalScripts.push_back(maker_test::TypeNameAndCreate(L"Copy"));
    // The caption changes with Save As itself, although the folder Copy is not written until the
    // next Save.
    Command(L"Save1");
    EXPECT_EQ(Caption(Editor().Handle()), L"Copy - " + ui::ApplicationTitle());
}

TEST_F(ProjectsAnywhereTest, SaveAsMakesTheNewProjectBesideTheOneItCameFrom) {
    MakeProject(L"Away");
    OpenProject(folder.PathOf(L"Away\\Demo\\InstAP.Lum"));
    dialogs.modalScripts.push_back(maker_test::TypeNameAndCreate(L"Copy"));
    Command(L"Save1");
    // Save As only renames the project; this Save writes it. The new folder goes into Away, where
    // Demo lies, and not beside the program.
    Command(L"Save2");
    EXPECT_NE(ReadBytes(L"Away\\Copy\\InstAP.Lum").find("Caption=Made\r\n"), std::string::npos);
    EXPECT_FALSE(Exists(L"Copy"));
}

TEST_F(ProjectsAnywhereTest, NewInFolderMakesTheProjectInTheFolderChosen) {
    folder.MakeFolder(L"Chosen\\Place");
    // The dialog answers with a file path, and the folder of that file becomes the project folder:
    // Chosen\Place\InstAP.Lum gives a project called Place.
    dialogs.saveFileAnswers.push_back(folder.PathOf(L"Chosen\\Place\\InstAP.Lum"));
    Command(L"NewInFolder1");
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveFileRequests[0].initialFolder, folder.Path());
    EXPECT_EQ(dialogs.saveFileRequests[0].fileName, L"InstAP.Lum");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Editor().Panel1().Enabled());
    EXPECT_EQ(Caption(Editor().Handle()), L"Place - " + ui::ApplicationTitle());
    Editor().TitleEdit().SetText(L"Chosen");
    Command(L"Save2");
    EXPECT_NE(ReadBytes(L"Chosen\\Place\\InstAP.Lum").find("Caption=Chosen\r\n"), std::string::npos);
    EXPECT_EQ(RecentItems(),
              std::vector<std::wstring>{places::RecentItemCaption(0, folder.PathOf(L"Chosen\\Place"))});

    // A folder that holds a project already is refused, and the editor stays with its own.
    dialogs.saveFileAnswers.push_back(folder.PathOf(L"Chosen\\Place\\InstAP.Lum"));
    // The same answer as before, but the save above has put a menu file into the folder, so it now
    // counts as an existing project.
    Command(L"NewInFolder1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"Project Allready Exists!!");
    EXPECT_EQ(Editor().ProjectFolder(), folder.PathOf(L"Chosen\\Place"));
}

TEST_F(ProjectsAnywhereTest, TheRecentProjectsAreListedNewestFirstAndOneGoneIsDroppedWithAMessage) {
    EXPECT_FALSE(Editor().MenuItem(L"RecentProjects1").Enabled()) << "none yet";
    // Nine projects are opened for a list that holds eight, so P1, the oldest, drops out.
    for (int i = 1; i <= 9; ++i) {
        MakeProject(L"P" + std::to_wstring(i));
        OpenProject(folder.PathOf(L"P" + std::to_wstring(i) + L"\\Demo\\InstAP.Lum"));
    }
    std::vector<std::wstring> expected;
    // expected.size() is the item's index, read before the push: 0 for P9, up to 7 for P2.
    for (int i = 9; i >= 2; --i) {
        expected.push_back(
            places::RecentItemCaption(expected.size(), folder.PathOf(L"P" + std::to_wstring(i) + L"\\Demo")));
    }
    EXPECT_EQ(RecentItems(), expected) << "eight, newest first";
    EXPECT_TRUE(Editor().MenuItem(L"RecentProjects1").Enabled());

    // Chosen from the menu: the fourth newest is P6.
    Command(L"Recent4");
    EXPECT_EQ(Editor().ProjectFolder(), folder.PathOf(L"P6\\Demo"));
    // Opening a listed project moves it to the front, so the order is now P6, P9, P8, P7, P5 and
    // so on.
    EXPECT_EQ(RecentItems()[0], places::RecentItemCaption(0, folder.PathOf(L"P6\\Demo")));

    // The list is the program's, kept from one start to the next.
    RestartProgram();
    EXPECT_EQ(RecentItems()[0], places::RecentItemCaption(0, folder.PathOf(L"P6\\Demo")));

    ASSERT_TRUE(fs::remove_all(fs::path(folder.PathOf(L"P9"))) > 0);
    // P9 is second since P6 moved ahead of it. Its folder is gone, so choosing it shows the
    // message and removes the entry.
    Command(L"Recent2");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, places::GoneProjectText(folder.PathOf(L"P9\\Demo")));
    // Eight less P9. P1, pushed out earlier, does not come back to fill the gap.
    EXPECT_EQ(RecentItems().size(), 7u);
    for (const std::wstring& item : RecentItems()) {
        EXPECT_EQ(item.find(L"P9"), std::wstring::npos) << testing::PrintToString(item);
    }
}

TEST_F(ProjectsAnywhereTest, ANewProjectJoinsTheRecentProjectsAtItsFirstSave) {
    NewProject(L"Demo");
    // New alone lists nothing, as there is no folder yet to go back to.
    EXPECT_TRUE(RecentItems().empty());
    Command(L"Save2");
    EXPECT_EQ(RecentItems(), std::vector<std::wstring>{places::RecentItemCaption(0, folder.PathOf(L"Demo"))});
}

TEST_F(ProjectsAnywhereTest, TheUdfChoiceIsKeptWithTheProjectAndReachesItsImages) {
    NewProject(L"Demo");
    EXPECT_FALSE(Editor().MenuItem(L"Udf1").Checked());
    // The project has no folder yet, so the choice is held in memory until the first save writes
    // it.
    Command(L"Udf1");
    EXPECT_TRUE(Editor().MenuItem(L"Udf1").Checked());
    EXPECT_FALSE(Exists(L"Demo")) << "kept by the first save";
    Command(L"Save2");
    EXPECT_TRUE(disc::ReadProjectUdf(disc::Project{folder.PathOf(L"Demo"), {}}));

    bool udfAsked = false;
    // Replaces the image writer, so no real image is made and the test sees the options it was
    // given. The lambda holds udfAsked by reference, which is fine while the command runs inside
    // this test.
    Editor().ImageMaker = [&](const disc::Project&, const std::wstring& path,
                              const disc::ImageOptions& options, disc::Monitor*) {
        udfAsked = options.udf;
        return disc::ImageResult{path, 2048, true};
    };
    dialogs.saveFileAnswers.push_back(folder.PathOf(L"Demo.iso"));
    Command(L"MakeDiscImage1");
    EXPECT_TRUE(udfAsked);

    // Written at once once the folder is there, and read again at Open.
    Command(L"Udf1");
    EXPECT_FALSE(disc::ReadProjectUdf(disc::Project{folder.PathOf(L"Demo"), {}}));
    Command(L"Udf1");
    RestartProgram();
    // With no project open the choice is off; it belongs to the project and not to the program.
    EXPECT_FALSE(Editor().MenuItem(L"Udf1").Checked());
    OpenProject(folder.PathOf(L"Demo\\InstAP.Lum"));
    EXPECT_TRUE(Editor().MenuItem(L"Udf1").Checked());
}

TEST_F(ProjectsAnywhereTest, ThePlacesAreToldOnceInOneMessage) {
    Program().TellWherePlacesAre();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, places::PlacesText(Program().Places));
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    // A second call in the same run stays silent, and so does one after a restart, so the program
    // remembers across starts that the message was shown.
    Program().TellWherePlacesAre();
    RestartProgram();
    Program().TellWherePlacesAre();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace
