// A project moved with its sources finds them at their places relative to the project folder, and a save
// writes their full paths back; with no window.
#include "disc/SourcePaths.h"
#include "disc/Build.h"
#include "disc/Check.h"
#include "disc/Project.h"
#include "disc/ProjectPlace.h"

#include "base/WholeFile.h"
#include "foldertree/tests/TempTree.h"
#include "menufile/ProfileFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Saves, loads, checks and builds projects over real files in a temporary tree, to pin how sources
// are found again after a move. A save puts full paths in InstAP.Lum and, where a relative path
// exists, the source's place seen from the project folder in Trellis.Disc, beside the full path it
// goes with. A load turns to that place when the full path leads nowhere. The tests on moves
// therefore save, move the Work folder, load and compare; SavedProject gives them their starting
// state and LinesLog keeps the lines reported.
class LinesLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    std::vector<std::wstring> lines;
};

// Cuts each wide character to one byte, so the result has as many bytes as the input has
// characters. That holds for ASCII only; other letters would be mangled.
std::string Narrow(const std::wstring& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

// Folders are compared name by name without regard to letter case, and the result keeps the
// target's own spelling: c:\DISCS\src\a.exe seen from C:\Discs\Demo gives ..\src\a.exe. Demo2 is
// not taken for something inside Demo, although its name starts the same. C:\Setup.exe needs two
// steps up, one out of Demo and one out of Discs. The project folder itself has no relative path.
TEST(RelativePathTest, LeadsFromTheProjectFolderToTheFile) {
    const struct {
        const wchar_t* folder;
        const wchar_t* path;
        std::optional<std::wstring> relative;
    } cases[] = {
        {L"C:\\Discs\\Demo", L"C:\\Discs\\Src\\App\\setup.exe", L"..\\Src\\App\\setup.exe"},
        {L"C:\\Discs\\Demo\\", L"C:\\Discs\\Src\\setup.exe", L"..\\Src\\setup.exe"},
        {L"C:\\Discs\\Demo", L"C:\\Discs\\Demo\\Art\\Logo.bmp", L"Art\\Logo.bmp"},
        {L"C:\\Discs\\Demo", L"C:\\Setup.exe", L"..\\..\\Setup.exe"},
        {L"C:\\Discs\\Demo", L"c:\\DISCS\\src\\a.exe", L"..\\src\\a.exe"},
        {L"C:\\Discs\\Demo", L"C:\\Discs\\Src\\..\\Art\\.\\Logo.bmp", L"..\\Art\\Logo.bmp"},
        {L"C:\\Discs\\Demo", L"C:\\Discs\\Demo2\\a.exe", L"..\\Demo2\\a.exe"},
        {L"\\\\server\\share\\Demo", L"\\\\server\\share\\Src\\a.exe", L"..\\Src\\a.exe"},
        {L"\\\\?\\C:\\Discs\\Demo", L"C:\\Discs\\Src\\a.exe", L"..\\Src\\a.exe"},
        {L"\\\\?\\UNC\\server\\share\\Demo", L"\\\\server\\share\\a.exe", L"..\\a.exe"},
        // No relative path leads to another drive or share, nor from or to a path that is not whole.
        {L"C:\\Discs\\Demo", L"D:\\Src\\a.exe", std::nullopt},
        {L"\\\\server\\share\\Demo", L"\\\\server\\other\\a.exe", std::nullopt},
        {L"\\\\server\\share\\Demo", L"C:\\a.exe", std::nullopt},
        {L"C:\\Discs\\Demo", L"D:setup.exe", std::nullopt},
        {L"C:\\Discs\\Demo", L"setup.exe", std::nullopt},
        {L"C:\\Discs\\Demo", L"\\setup.exe", std::nullopt},
        {L"C:\\Discs\\Demo", L"C:\\Discs\\Demo", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(disc::RelativePath(c.folder, c.path), c.relative) << std::wstring(c.path);
    }
}

// A project with a logo and two slots in Work\Demo, its sources in Work\Sources, saved there.
struct SavedProject {
    treetest::TempTree tree;
    disc::Project project;

    SavedProject() {
        tree.MakeFile(L"Work\\Sources\\Logo.bmp", "BM logo");
        tree.MakeFile(L"Work\\Sources\\App\\setup.exe", "MZ setup");
        tree.MakeFile(L"Work\\Sources\\Docs\\read.txt", "read me");
        // Demo is not made here; the save below makes it, with InstAP.Lum and Trellis.Disc inside.
        project = {tree.Path(L"Work\\Demo"), {}};
        project.menu.title = L"Demo";
        project.menu.logoPath = tree.Path(L"Work\\Sources\\Logo.bmp");
        project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Work\\Sources\\App\\setup.exe"), L"", true};
        // Slot 1 stays empty between the two, so numbering by position shows: index 0 becomes
        // Slot1 and Inst01, index 2 becomes Slot3 and Inst03, not the second of each.
        project.menu.slots[2] = {L"Docs", L"", tree.Path(L"Work\\Sources\\Docs\\read.txt"), L"", true};
        LinesLog log;
        disc::SaveProject(project, log);
    }

    // Work moved to `to`, every place inside it kept.
    void MoveWork(const std::wstring& to) {
        // MoveFileW makes no folders on the way, so the target's parent must be there first. Work
        // then lands at `to`\Work, while the paths in `project` go on naming the old place.
        tree.MakeFolder(to);
        if (!MoveFileW(tree.Path(L"Work").c_str(), tree.Path(to + L"\\Work").c_str())) {
            throw std::runtime_error("cannot move the work folder");
        }
    }
    // Only for files known to exist, since the optional from Read is dereferenced as it is.
    std::string Bytes(const std::wstring& relative) const { return *wholefile::Read(tree.Path(relative)); }
};

TEST(MovedSourcesTest, AProjectMovedWithItsSourcesFindsThemAndASaveWritesTheirFullPathsBack) {
    SavedProject saved;
    const std::string keptBefore = saved.Bytes(L"Work\\Demo\\Trellis.Disc");
    saved.MoveWork(L"Elsewhere\\Deeper");
    const std::wstring moved = L"Elsewhere\\Deeper\\Work\\";
    // Taken after the move and before the load, so any difference found later can only come from
    // the load.
    const std::string menuBefore = saved.Bytes(moved + L"Demo\\InstAP.Lum");

    disc::Project project = disc::LoadProject(saved.tree.Path(moved + L"Demo"));
    EXPECT_EQ(project.menu.logoPath, saved.tree.Path(moved + L"Sources\\Logo.bmp"));
    EXPECT_EQ(project.menu.slots[0].actionPath, saved.tree.Path(moved + L"Sources\\App\\setup.exe"));
    EXPECT_EQ(project.menu.slots[2].actionPath, saved.tree.Path(moved + L"Sources\\Docs\\read.txt"));
    EXPECT_EQ(saved.Bytes(moved + L"Demo\\InstAP.Lum"), menuBefore) << "reading writes nothing";
    EXPECT_FALSE(disc::CheckProject(project, saved.tree.Path(L"Program\\"), disc::Medium::Cd).HasErrors());

    LinesLog log;
    disc::SaveProject(project, log);
    const std::optional<menufile::Menu> written =
        menufile::ReadMakerMenu(saved.tree.Path(moved + L"Demo\\InstAP.Lum"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->logoPath, project.menu.logoPath);
    EXPECT_EQ(written->slots[0].actionPath, project.menu.slots[0].actionPath);
    EXPECT_EQ(written->slots[2].actionPath, project.menu.slots[2].actionPath);
    // The relative places are the same; only the full paths they go with changed.
    const profile::ProfileFile kept =
        profile::ProfileFile::Load(saved.tree.Path(moved + L"Demo\\Trellis.Disc"));
    // Work moved as a whole, so the way from Demo to Sources is what it was; only Slot1.Full has
    // to follow the new place.
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot1", L""), L"..\\Sources\\App\\setup.exe");
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot1.Full", L""), project.menu.slots[0].actionPath);
    EXPECT_EQ(kept.ReadString(L"Sources", L"Logo", L""), L"..\\Sources\\Logo.bmp");
    EXPECT_NE(saved.Bytes(moved + L"Demo\\Trellis.Disc"), keptBefore);
    // The save has brought the full paths up to date, so there is nothing left to look up by
    // relative place.
    EXPECT_TRUE(disc::FindMovedSources(project).empty()) << "found at their full paths now";
}

TEST(MovedSourcesTest, AMovedProjectBuildsTheSameDiscButForTheFullPathsOfItsMenuFile) {
    SavedProject saved;
    saved.tree.MakeFile(L"Program\\installer.exe", "MZ installer");
    saved.tree.MakeFile(L"Program\\Autorun.inf", "[autorun]");
    saved.tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
    LinesLog log;
    ASSERT_TRUE(disc::BuildProject(saved.project, saved.tree.Path(L"Program\\"), log));
    // Maps each path inside Demo to its bytes, which leaves the place of Demo itself out of the
    // comparison.
    std::map<std::wstring, std::string> before = treetest::Snapshot(saved.tree.Path(L"Work\\Demo"));
    saved.MoveWork(L"Moved");

    const disc::Project project = disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
    ASSERT_TRUE(disc::BuildProject(project, saved.tree.Path(L"Program\\"), log));
    std::map<std::wstring, std::string> after = treetest::Snapshot(saved.tree.Path(L"Moved\\Work\\Demo"));
    // The menu file records where the files were found now; all else is the same disc.
    const std::wstring oldRoot = saved.tree.Path(L"Work");
    const std::wstring newRoot = saved.tree.Path(L"Moved\\Work");
    // Turns the old menu file into the one expected now: <root>\Work\Sources\Logo.bmp becomes
    // <root>\Moved\Work\Sources\Logo.bmp. The sizes of the wide paths serve as byte counts because
    // Narrow gives one byte for each character. Each search resumes behind the path just put in.
    std::string menu = before[L"InstAP.Lum"];
    for (std::size_t at = menu.find(Narrow(oldRoot)); at != std::string::npos;
         at = menu.find(Narrow(oldRoot), at + newRoot.size())) {
        menu.replace(at, oldRoot.size(), Narrow(newRoot));
    }
    EXPECT_EQ(after[L"InstAP.Lum"], menu);
    // Shows that the loop did replace something; with no path found, the comparison above would
    // prove nothing about the new places.
    EXPECT_NE(menu, before[L"InstAP.Lum"]);
    // Trellis.Disc holds full paths of its own and so differs after the move, and the menu file
    // has been compared already.
    for (auto* files : {&before, &after}) {
        files->erase(L"Trellis.Disc");
        files->erase(L"InstAP.Lum");
    }
    EXPECT_EQ(after, before);
    // Two builds that both left these files out would still be equal, so one file of each slot and
    // the logo are asked for by name.
    EXPECT_TRUE(after.contains(L"Inst01\\setup.exe"));
    EXPECT_TRUE(after.contains(L"Inst03\\read.txt"));
    EXPECT_TRUE(after.contains(L"InstDemo\\Logo.bmp"));
}

TEST(MovedSourcesTest, ASourceMissingAtBothPlacesStaysAsNamedAndKeepsItsPlaceForWhenItFollows) {
    SavedProject saved;
    saved.MoveWork(L"Moved");
    // The project went ahead; its sources are not there yet.
    const std::wstring sources = saved.tree.Path(L"Moved\\Work\\Sources");
    const std::wstring waiting = saved.tree.Path(L"Waiting");
    ASSERT_TRUE(MoveFileW(sources.c_str(), waiting.c_str()));

    disc::Project project = disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
    // The file is neither at its old full path nor at its relative place, so the load leaves the
    // path of the menu file alone.
    EXPECT_EQ(project.menu.slots[0].actionPath, saved.project.menu.slots[0].actionPath);
    const disc::CheckReport report =
        disc::CheckProject(project, saved.tree.Path(L"Program\\"), disc::Medium::Cd);
    // Must end the test when it fails, because the next check reads findings[0].
    ASSERT_TRUE(report.HasErrors());
    EXPECT_NE(report.findings[0].line.find(saved.project.menu.slots[0].actionPath), std::wstring::npos)
        << "the check names the path the menu file holds";

    // A save (a build saves first) keeps the places for the files to follow.
    LinesLog log;
    // The project still names the old full path here. A place worked out anew from it would be
    // ..\..\..\Work\Sources\App\setup.exe, which leads back to where nothing is; the kept
    // ..\Sources\App\setup.exe must survive for the load after the files arrive.
    disc::SaveProject(project, log);
    ASSERT_TRUE(MoveFileW(waiting.c_str(), sources.c_str()));
    project = disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
    EXPECT_EQ(project.menu.slots[0].actionPath, saved.tree.Path(L"Moved\\Work\\Sources\\App\\setup.exe"));
    EXPECT_EQ(project.menu.logoPath, saved.tree.Path(L"Moved\\Work\\Sources\\Logo.bmp"));
}

TEST(MovedSourcesTest, APathChangedInTheMenuFileIsNeverSwappedForTheFileKeptBefore) {
    SavedProject saved;
    saved.MoveWork(L"Moved");
    // The menu file now names another file, missing; the place kept belongs to the old one.
    menufile::Menu menu = saved.project.menu;
    menu.slots[0].actionPath = saved.tree.Path(L"Nowhere\\other.exe");
    // Writes the menu file alone, so Trellis.Disc still holds the place of setup.exe. That file
    // exists after the move, which makes a wrong swap possible and this test able to catch it.
    menufile::WriteMenuFile(saved.tree.Path(L"Moved\\Work\\Demo\\InstAP.Lum"), menu);

    const disc::Project project = disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
    EXPECT_EQ(project.menu.slots[0].actionPath, saved.tree.Path(L"Nowhere\\other.exe"));
    // One slot changed by hand does not keep the others from being found at their relative places.
    EXPECT_EQ(project.menu.slots[2].actionPath, saved.tree.Path(L"Moved\\Work\\Sources\\Docs\\read.txt"));
}

TEST(MovedSourcesTest, APlaceKeptThatIsNotRelativeIsNamedWhenItWouldBeUsed) {
    for (const char* form : {"D:App\\setup.exe", "C:\\App\\setup.exe", "\\App\\setup.exe"}) {
        SavedProject saved;
        // Without the move the full path would still lead to the file and the kept place would not
        // be needed.
        saved.MoveWork(L"Moved");
        const std::wstring kept = saved.tree.Path(L"Moved\\Work\\Demo\\Trellis.Disc");
        // The three forms are a path relative to a drive's current folder, a full path, and one
        // from the root of the current drive. None of them starts from the project folder. The
        // form is plain ASCII, so widening it character by character is enough.
        profile::WriteProfileStrings(
            kept,
            {{{L"Sources", L"Slot1", std::wstring(form, form + std::char_traits<char>::length(form))}}});
        try {
            disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
            ADD_FAILURE() << form << " was taken";
        } catch (const Failure& failure) {
            // The message must name both the file and the key, so that a user can find the entry
            // to mend.
            EXPECT_NE(failure.Text().find(kept), std::wstring::npos) << form;
            EXPECT_NE(failure.Text().find(L"Slot1"), std::wstring::npos) << form;
        }
    }
}

TEST(SourcePlacesTest, ASourceOnAnotherDriveKeepsItsFullPathOnlyAndTheSaveSaysSo) {
    treetest::TempTree tree;
    // Wine shows the host's root as Z:, apart from the prefix's C:.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Picks a drive other than the one the temporary tree is on, or a relative path would exist
    // and the case would not arise.
    const std::wstring otherDrive = std::wstring(temp)[0] == L'Z' ? L"C:\\" : L"Z:\\tmp\\";
    const std::wstring file =
        otherDrive + L"trellis-other-drive-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    // Teardown deletes this file, so it must not have been there before the test; the process id
    // keeps runs side by side from sharing a name.
    ASSERT_TRUE(wholefile::Read(file) == std::nullopt);
    wholefile::Replace(file, "MZ");
    // The file lies outside the tree, so it needs a deletion of its own. The path is captured by
    // value because the call comes only at teardown, after this function's locals may be gone.
    tree.OnTeardown([file] { DeleteFileW(file.c_str()); });
    tree.MakeFile(L"Sources\\setup.exe", "MZ setup");

    disc::Project project{tree.Path(L"Demo"), {}};
    project.menu.slots[0] = {L"Elsewhere", L"", file, L"", true};
    project.menu.slots[1] = {L"Here", L"", tree.Path(L"Sources\\setup.exe"), L"", true};
    LinesLog log;
    disc::SaveProject(project, log);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), disc::OnAnotherDriveLine(file)), 1);
    // The count above compares with the function's own text, so this is what shows that the line
    // names the file.
    EXPECT_NE(disc::OnAnotherDriveLine(file).find(file), std::wstring::npos);
    const profile::ProfileFile kept = profile::ProfileFile::Load(tree.Path(L"Demo\\Trellis.Disc"));
    // An empty default lets a missing key and an empty one both pass: no place is kept for this
    // slot either way, while Slot2 beside it keeps its own.
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot1", L""), L"");
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot1.Full", L""), L"");
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot2", L""), L"..\\Sources\\setup.exe");
}

TEST(SourcePlacesTest, AProjectWithoutSourcesGetsNoFileAndAClearedSlotLosesItsPlace) {
    treetest::TempTree tree;
    disc::Project project{tree.Path(L"Demo"), {}};
    project.menu.title = L"Nothing to find";
    LinesLog log;
    disc::SaveProject(project, log);
    EXPECT_FALSE(tree.Exists(L"Demo\\Trellis.Disc"));

    tree.MakeFile(L"Sources\\setup.exe", "MZ setup");
    project.menu.slots[4].actionPath = tree.Path(L"Sources\\setup.exe");
    disc::SaveProject(project, log);
    const std::string withSlot = *wholefile::Read(tree.Path(L"Demo\\Trellis.Disc"));
    disc::SaveProject(project, log);
    EXPECT_EQ(*wholefile::Read(tree.Path(L"Demo\\Trellis.Disc")), withSlot) << "unchanged, not rewritten";

    project.menu.slots[4].actionPath.clear();
    disc::SaveProject(project, log);
    const profile::ProfileFile kept = profile::ProfileFile::Load(tree.Path(L"Demo\\Trellis.Disc"));
    // The default is a question mark here to tell the two cases apart: the key must be present and
    // empty, not merely missing. A place left behind could otherwise be used for a slot that names
    // nothing.
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot5", L"?"), L"");
    EXPECT_EQ(kept.ReadString(L"Sources", L"Slot5.Full", L"?"), L"");
}

TEST(SourcePlacesTest, ATrellisDiscThatCannotBeReadStopsTheSaveBeforeTheMenuFileIsWritten) {
    SavedProject saved;
    const std::string menu = saved.Bytes(L"Work\\Demo\\InstAP.Lum");
    saved.tree.MakeFile(L"Work\\Demo\\Trellis.Disc", "\xFF\xFE[");
    // Changes what a save would write, so a menu file written before the failure would differ from
    // the bytes kept above.
    saved.project.menu.title = L"Changed";
    LinesLog log;
    EXPECT_THROW(disc::SaveProject(saved.project, log), Failure);
    EXPECT_EQ(saved.Bytes(L"Work\\Demo\\InstAP.Lum"), menu);
    EXPECT_EQ(saved.Bytes(L"Work\\Demo\\Trellis.Disc"), "\xFF\xFE[");
    // The failure comes before the save reports its first line, so the log claims nothing that was
    // not done.
    EXPECT_TRUE(log.lines.empty());
}

TEST(SourcePlacesTest, TheMediumAndThePlacesShareTheFileWithoutTouchingEachOther) {
    SavedProject saved;
    disc::WriteProjectMedium(saved.project, disc::Medium::Cd);
    LinesLog log;
    disc::SaveProject(saved.project, log);
    // The save has just written the places into the same file, and the medium must come through
    // that.
    EXPECT_EQ(disc::ReadProjectMedium(saved.project), disc::Medium::Cd);
    saved.MoveWork(L"Moved");
    const disc::Project project = disc::LoadProject(saved.tree.Path(L"Moved\\Work\\Demo"));
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Cd);
    EXPECT_EQ(project.menu.slots[0].actionPath, saved.tree.Path(L"Moved\\Work\\Sources\\App\\setup.exe"));
}

} // namespace
