// A project outside the program folder, made, built and imaged by trellis-cli.exe, then moved with its
// sources to another folder on another drive: it shows, checks, builds and images there as before, and
// gives the same disc but for the full paths its menu file records.
#include "cli/process_tests/CliFolder.h"
#include "foldertree/tests/TempTree.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clitest::CliResult;

// A folder on Wine's drive Z: (the host's /tmp), away from the temporary folder on C:.
class OtherDriveFolder {
public:
    // The process id and the tick count keep the folders of parallel and repeated runs apart.
    OtherDriveFolder()
        : path_(L"Z:\\tmp\\trellis-moved-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64())) {
        fs::create_directories(path_);
    }
    ~OtherDriveFolder() {
        // With an error code remove_all does not throw. An exception leaving a destructor would
        // end the whole test program, so a folder that cannot be removed is left behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched
    // text, such as "a" by "aa", is not replaced again. The searched text must not be empty, as
    // that would match at every position without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string Narrow(const std::wstring& ascii) {
    // Cuts each character down to one byte, which is right only for ASCII; the folder names used
    // here have to keep to that.
    return std::string(ascii.begin(), ascii.end());
}

// The program, the project and the place it moves to are in three separate folders, so nothing can
// be found merely because it lies beside the program.
class MovedProjectTest : public ::testing::Test {
protected:
    clitest::CliFolder program{L"MovedProgram"};
    harness::TemporaryFolder work{L"MovedWork"};
    OtherDriveFolder elsewhere;

    CliResult Cli(const std::vector<std::wstring>& arguments, const fs::path& current) const {
        // The current folder is passed in for each run, since the relative paths in the arguments
        // are resolved against it.
        return clitest::RunCli(program.Path(L"trellis-cli.exe"), arguments, current);
    }
    void Write(const fs::path& file, const std::string& bytes) const {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the program is started.
        std::ofstream(file, std::ios::binary) << bytes;
    }
};

TEST_F(MovedProjectTest, AProjectMovedWithItsSourcesToAnotherDriveBuildsTheSameDisc) {
    const fs::path disc = work.Path() / L"Disc";
    // The sources lie in Disc beside the project Demo, so the two keep their relative position
    // when Disc is moved.
    Write(disc / L"Sources\\Logo.bmp", "BM logo");
    Write(disc / L"Sources\\App\\setup.exe", "MZ setup");
    Write(disc / L"Sources\\App\\Data\\data.bin", std::string(50000, 'D'));
    Write(disc / L"Sources\\Docs\\read.txt", "read me");

    // From the work folder, with paths relative to it as a script gives them.
    ASSERT_EQ(Cli({L"new", L"Disc\\Demo", L"--quiet", L"--title", L"Moving"}, work.Path()).exitCode, 0u);
    const CliResult set =
        Cli({L"set", L"Disc\\Demo", L"--quiet", L"logo=Disc\\Sources\\Logo.bmp", L"slot1.caption=App",
             L"slot1.action=Disc\\Sources\\App\\setup.exe", L"slot1.visible=true", L"slot2.caption=Docs",
             L"slot2.action=Disc\\Sources\\Docs\\read.txt", L"slot2.visible=true"},
            work.Path());
    ASSERT_EQ(set.exitCode, 0u) << set.ErrorText();
    const CliResult built = Cli({L"build", L"Disc\\Demo", L"--quiet"}, work.Path());
    ASSERT_EQ(built.exitCode, 0u) << built.ErrorText();
    // The image goes to the work folder and not into Disc, so it is still there for the size
    // comparison after Disc is removed.
    ASSERT_EQ(Cli({L"image", L"Disc\\Demo", L"first.iso", L"--quiet"}, work.Path()).exitCode, 0u);
    std::map<std::wstring, std::string> before = treetest::Snapshot(disc / L"Demo");

    // Moved together, the old place gone, as on another machine.
    const fs::path moved = elsewhere.Path() / L"Deeper\\Disc";
    // fs::copy does not make missing parents of its target.
    fs::create_directories(moved.parent_path());
    fs::copy(disc, moved, fs::copy_options::recursive);
    // With the old place gone, a command that still followed an old full path would fail instead
    // of quietly using the old files.
    fs::remove_all(disc);

    const CliResult shown = Cli({L"show", L"Disc\\Demo"}, moved.parent_path());
    EXPECT_EQ(shown.exitCode, 0u) << shown.ErrorText();
    const std::vector<std::wstring> lines = shown.OutLines();
    // Nothing has been saved since the move, so `show` has to work out the new places itself from
    // a menu file written at the old one.
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"logo=" + (moved / L"Sources\\Logo.bmp").wstring()),
              lines.end())
        << shown.OutText();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"slot1.action=" + (moved / L"Sources\\App\\setup.exe").wstring()),
              lines.end())
        << shown.OutText();
    const CliResult checked = Cli({L"check", L"Disc\\Demo"}, moved.parent_path());
    // Nothing found: the heading, what the disc holds, and the end.
    const std::vector<std::wstring> checkLines = checked.OutLines();
    // A finding would add a line, so exactly three lines mean that there was none.
    ASSERT_EQ(checkLines.size(), 3u) << checked.OutText();
    EXPECT_EQ(checkLines[0], L"Checking the disc...");
    EXPECT_TRUE(checkLines[1].starts_with(L" # The disc holds ")) << checkLines[1];
    EXPECT_EQ(checkLines[2], L" # Done.");

    const CliResult rebuilt = Cli({L"build", L"Disc\\Demo", L"--quiet"}, moved.parent_path());
    ASSERT_EQ(rebuilt.exitCode, 0u) << rebuilt.ErrorText();
    std::map<std::wstring, std::string> after = treetest::Snapshot(moved / L"Demo");
    // The menu file records where the files were found; all else is the same disc.
    const std::string oldMenu = before[L"InstAP.Lum"];
    // The rebuild must rewrite the recorded paths and nothing else: replacing the old folder by
    // the new one in the old text has to give the new text exactly.
    EXPECT_EQ(after[L"InstAP.Lum"], Replaced(oldMenu, Narrow(disc.wstring()), Narrow(moved.wstring())));
    // Without this, a menu file that recorded no full paths would pass the comparison above with
    // nothing replaced.
    EXPECT_NE(after[L"InstAP.Lum"], oldMenu);
    // The menu file has been compared above. Trellis.Disc is left out as well, so a difference in
    // it does not fail this test.
    for (auto* files : {&before, &after}) {
        files->erase(L"InstAP.Lum");
        files->erase(L"Trellis.Disc");
    }
    EXPECT_EQ(after, before);
    // Two equal snapshots could both lack the copied files, so two of them are asked for by name.
    EXPECT_TRUE(after.contains(L"Inst01\\Data\\data.bin"));
    EXPECT_TRUE(after.contains(L"InstDemo\\Logo.bmp"));

    const CliResult imaged = Cli({L"image", L"Disc\\Demo", L"second.iso", L"--quiet"}, moved.parent_path());
    EXPECT_EQ(imaged.exitCode, 0u) << imaged.ErrorText();
    // Only the sizes are compared, because the menu files of the two projects differ in the paths
    // they record.
    EXPECT_EQ(fs::file_size(moved.parent_path() / L"second.iso"), fs::file_size(work.Path() / L"first.iso"));
}

TEST_F(MovedProjectTest, APathRelativeToTheFolderOfAnotherDriveIsRefusedAndNothingIsWritten) {
    ASSERT_EQ(Cli({L"new", L"Demo", L"--quiet"}, work.Path()).exitCode, 0u);
    const std::string menu = clitest::ReadBytes(work.Path() / L"Demo\\InstAP.Lum");
    const CliResult refused =
        Cli({L"set", L"Demo", L"title=Changed", L"slot1.action=Z:setup.exe"}, work.Path());
    EXPECT_EQ(refused.exitCode, 1u);
    EXPECT_NE(refused.ErrorText().find(L"Z:setup.exe is relative to the folder drive Z: was last in"),
              std::wstring::npos)
        << refused.ErrorText();
    EXPECT_EQ(clitest::ReadBytes(work.Path() / L"Demo\\InstAP.Lum"), menu);
    EXPECT_FALSE(fs::exists(work.Path() / L"Demo\\Trellis.Disc"));
}

TEST_F(MovedProjectTest, AProjectInAFolderTrellisCannotWriteIsNamedBeforeAnythingIsWritten) {
    // A folder no file can be made in, with a menu file (tools/locked-folder.sh).
    const std::wstring locked = harness::BuiltFile(LOCKED_FOLDER).wstring();
    const std::string menu = clitest::ReadBytes(locked + L"\\InstAP.Lum");
    // The three commands that write. The image itself would go to a writable folder, so it is the
    // project's folder that causes the refusal.
    for (const std::vector<std::wstring>& command :
         {std::vector<std::wstring>{L"set", locked, L"title=Changed"},
          {L"build", locked},
          {L"image", locked, (work.Path() / L"locked.iso").wstring()}}) {
        const CliResult refused = Cli(command, work.Path());
        EXPECT_EQ(refused.exitCode, 1u) << command[0];
        EXPECT_NE(refused.ErrorText().find(L"cannot write in " + locked + L", the folder of " + locked +
                                           L"\\InstAP.Lum"),
                  std::wstring::npos)
            << refused.ErrorText();
        // The save lines would appear here first, so an empty output means the refusal came before
        // any step began.
        EXPECT_EQ(refused.out, "") << command[0];
    }
    EXPECT_EQ(clitest::ReadBytes(locked + L"\\InstAP.Lum"), menu);
    EXPECT_FALSE(fs::exists(work.Path() / L"locked.iso"));
    // `show` writes nothing, so a locked folder must not stop it.
    EXPECT_EQ(Cli({L"show", locked}, work.Path()).exitCode, 0u) << "reading it is fine";
}

} // namespace
