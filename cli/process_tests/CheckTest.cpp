// trellis-cli check and image, as a script runs them: one small project per rule of the check, each with
// its exact line and exit code; the project's medium from set; an image stopped by the check.
#include "cli/process_tests/CliFolder.h"
#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clitest::CliFolder;
using clitest::CliResult;

// 2^32 bytes, that is 4,294,967,296, one more than a 32-bit length can express; this is the
// smallest size that draws the note about large files.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
// Filler for long names: with "5.txt" behind it a name comes to 65 characters, one over the limit
// of 64, while 61 stay within it.
const std::wstring k60(60, L'n');
// Matches only a summary measured against a DVD, the default medium; a run with another medium
// needs its own pattern. The counts stay open because they depend on the program's built files.
const std::wregex kSummary(
    LR"( # The disc holds \d+ files, \d+\.\d (KB|MB|GB), (less than 0\.1|\d+\.\d)% of a DVD \(4\.7 GB\)\.)");

// A project whose slot 1 opens Sources\App\setup.exe, with the logo Sources\Logo.bmp: it passes the check.
class CheckProject {
public:
    // The sources are written before the project names them, and `new` must come before `set`,
    // which needs the Demo project. Tests then change one thing in a project that passes, so a
    // finding can only come from that change.
    CheckProject() : folder(L"CheckTest") {
        folder.Write(L"Sources\\App\\setup.exe", "MZ setup");
        folder.Write(L"Sources\\Logo.bmp", "BM logo");
        Cli({L"new", L"Demo", L"--quiet"});
        Set({L"title=Demo", L"logo=Sources\\Logo.bmp", L"slot1.caption=Setup",
             L"slot1.action=Sources\\App\\setup.exe", L"slot1.visible=true"});
    }

    CliResult Cli(const std::vector<std::wstring>& arguments) const { return folder.Cli(arguments); }
    // Takes the values by copy because the command words go in front of them. It throws instead of
    // using ASSERT, which cannot be used in a constructor; googletest reports the exception as a
    // failure of the test.
    void Set(std::vector<std::wstring> values) const {
        values.insert(values.begin(), {L"set", L"Demo", L"--quiet"});
        const CliResult set = Cli(values);
        if (set.exitCode != 0) {
            throw std::runtime_error("set failed");
        }
    }
    std::wstring Full(const std::wstring& relative) const { return folder.Full(relative); }

    CliFolder folder;
};

// One row of the table: how to spoil the sound project, and the single line and exit code that
// must follow. `options` has a default, so rows without extra arguments leave it out.
struct CheckCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // Runs after the CheckProject constructor and before the check, so it may overwrite or add to
    // what is there.
    std::function<void(CheckProject&)> arrange;
    // The line after "Checking the disc...", "%F%" standing for the program folder.
    std::wstring line;
    // 0 goes with notes and warnings as well as with a clean run; 1 means at least one error.
    DWORD exitCode;
    std::vector<std::wstring> options{};
};

// Googletest finds this by the argument's namespace, so it has to stay beside CheckCase. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckCommandTest : public ::testing::TestWithParam<CheckCase> {};

// Builds a fresh project, spoils it, runs the check and compares the whole output. Numbers that
// depend on the built program are first replaced by markers on the printed side, so that
// everything else can be compared exactly.
TEST_P(CheckCommandTest, PrintsItsLineAndExitCode) {
    const CheckCase& c = GetParam();
    CheckProject project;
    c.arrange(project);
    std::vector<std::wstring> arguments{L"check", L"Demo"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliResult checked = project.Cli(arguments);
    std::wstring line = c.line;
    // Taken as the parent of Demo because Path() with no argument ends in a separator, and the
    // expected lines already write one after %F%.
    const std::wstring programFolder = project.folder.Path(L"Demo").parent_path().wstring();
    // Repeats until no marker is left, since a line can name two paths, as the one about letter
    // case does.
    for (std::size_t at; (at = line.find(L"%F%")) != std::wstring::npos;) {
        line.replace(at, 3, programFolder);
    }
    std::vector<std::wstring> lines = checked.OutLines();
    for (std::wstring& printed : lines) {
        // The size line's numbers follow the estimate, which the disc's own tests pin down.
        if (printed.starts_with(L" # Error: The disc needs ") &&
            printed.ends_with(L" MB), more than the 360000 of a CD (700 MB).")) {
            printed = L"%SIZE%";
        }
    }
    // A disc without errors gets its summary line after the findings; the disc's tests pin its numbers.
    std::vector<std::wstring> expected{L"Checking the disc...", line};
    // Only a run without errors prints a summary. In a case with exit code 1 a summary is not
    // replaced, so it would fail the comparison as an unexpected line.
    if (c.exitCode == 0) {
        // " # Done." comes after the summary, findings come before it. NothingAmiss expects start,
        // summary, Done (insert at 1); a warning expects start, warning, summary (insert at 2).
        expected.insert(expected.begin() + (line == L" # Done." ? 1 : 2), L"%SUMMARY%");
        for (std::wstring& printed : lines) {
            if (std::regex_match(printed, kSummary)) {
                printed = L"%SUMMARY%";
            }
        }
    }
    // Compares the full list, so a second finding caused by the same change fails the case too.
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(checked.exitCode, c.exitCode);
    // Errors are listed on standard output, and the verdict alone goes to standard error; with
    // exit code 0 standard error must stay empty.
    if (c.exitCode == 1) {
        EXPECT_EQ(checked.ErrorText(),
                  L"trellis-cli: The disc of " + project.Full(L"Demo") + L" would be broken\r\n");
    } else {
        EXPECT_EQ(checked.error, "");
    }
    EXPECT_FALSE(fs::exists(project.folder.Path(L"Demo\\Inst01"))) << "the check copies nothing";
}

// Takes a path relative to the program folder, like CliFolder::Write, and a size in bytes; the
// parent folder must be there already, as Sources\\App is.
void Sparse(CheckProject& p, const std::wstring& relative, std::uint64_t size) {
    treetest::MakeSparseFile(p.Full(relative), size);
}

// Each row breaks one rule by the smallest step where it can. For the folder depth, the disc's
// root counts as level 1 and Inst01 as level 2, so the folders 1 to 7 take levels 3 to 9, one more
// than the 8 allowed.
INSTANTIATE_TEST_SUITE_P(
    Check, CheckCommandTest,
    ::testing::Values(
        CheckCase{"NothingAmiss", [](CheckProject&) {}, L" # Done.", 0},
        CheckCase{"AMissingActionFile",
                  [](CheckProject& p) {
                      // The slot is complete apart from its file, which is never written, so the
                      // missing file is the only finding.
                      p.Set({L"slot2.caption=Tools", L"slot2.action=Missing\\x.exe", L"slot2.visible=true"});
                  },
                  L" # Error: Slot 2: the action file %F%\\Missing\\x.exe is missing.", 1},
        CheckCase{"AMissingLogo", [](CheckProject& p) { p.Set({L"logo=Art\\Gone.bmp"}); },
                  L" # Error: The logo %F%\\Art\\Gone.bmp is missing.", 1},
        CheckCase{
            "AFileOfFourGiB", [](CheckProject& p) { Sparse(p, L"Sources\\App\\big.bin", kFourGiB); },
            L" # Note: Slot 1: the file %F%\\Sources\\App\\big.bin is 4 GiB or larger: the image will carry "
            L"UDF for it, beside ISO 9660 and Joliet, which hold it in several extents.",
            0},
        CheckCase{"ANameOf65Units",
                  [](CheckProject& p) { p.folder.Write(L"Sources\\App\\" + k60 + L"5.txt", "x"); },
                  L" # Error: Slot 1: the name of the file %F%\\Sources\\App\\" + k60 +
                      L"5.txt has 65 characters, more than the 64 a disc holds.",
                  1},
        CheckCase{
            "AForbiddenCharacter", [](CheckProject& p) { p.folder.Write(L"Sources\\App\\a;b.txt", "x"); },
            L" # Error: Slot 1: the name of the file %F%\\Sources\\App\\a;b.txt holds \";\", which no name "
            L"on a disc may hold (* / : ; ? \\).",
            1},
        CheckCase{
            "AFolderTooDeep",
            [](CheckProject& p) { p.folder.Write(L"Sources\\App\\1\\2\\3\\4\\5\\6\\7\\f.txt", "x"); },
            L" # Error: Slot 1: the folder %F%\\Sources\\App\\1\\2\\3\\4\\5\\6\\7 lies 9 levels deep on the "
            L"disc, more than the 8 it allows.",
            1},
        CheckCase{"APathTooLong",
                  [](CheckProject& p) {
                      // On the disc the path starts with Inst01\\, 7 characters. Three folders of
                      // 61 and a separator add 186, the fourth of 58 and a separator adds 59, and
                      // "five" adds 4: 256 in all. Each name stays under 64 and the depth under 8,
                      // so no other rule speaks up.
                      p.folder.Write(L"Sources\\App\\" + k60 + L"1\\" + k60 + L"2\\" + k60 + L"3\\" +
                                         k60.substr(3) + L"4\\five",
                                     "x");
                  },
                  L" # Error: Slot 1: the path of the file %F%\\Sources\\App\\" + k60 + L"1\\" + k60 +
                      L"2\\" + k60 + L"3\\" + k60.substr(3) +
                      L"4\\five on the disc has 256 characters, more than the "
                      L"255 it allows.",
                  1},
        CheckCase{"ADiscLargerThanTheMedium",
                  [](CheckProject& p) {
                      // Each file has 368,640,000 bytes, so the two fill the 360,000 sectors of
                      // 2048 bytes exactly. Whatever else the disc holds pushes it over the limit.
                      Sparse(p, L"Sources\\App\\a.bin", 360'000 * 2048 / 2);
                      Sparse(p, L"Sources\\App\\b.bin", 360'000 * 2048 / 2);
                  },
                  L"%SIZE%",
                  1,
                  {L"--media", L"cd"}},
        CheckCase{"AnEmptyCaption",
                  [](CheckProject& p) {
                      // As an older maker wrote it: no visible flag, which the maker reads as shown.
                      p.folder.Write(L"Demo\\InstAP.Lum",
                                     "[History]\r\nActionTakenFrom1=" +
                                         p.folder.Path(L"Sources\\App\\setup.exe").string() + "\r\n");
                  },
                  L" # Warning: Slot 1: the caption is empty, so the menu does not show the slot.", 0},
        CheckCase{"TwoSlotsOpeningOneFile",
                  [](CheckProject& p) {
                      // Slot 1 already opens this file; the warning is expected on the later slot
                      // and points back to the earlier one.
                      p.Set({L"slot3.caption=Again", L"slot3.action=Sources\\App\\setup.exe",
                             L"slot3.visible=true"});
                  },
                  L" # Warning: Slot 3: opens %F%\\Sources\\App\\setup.exe, as slot 1 does.", 0},
        CheckCase{
            "NamesThatDifferOnlyInCase",
            [](CheckProject& p) {
                // Written first, yet named second in the warning: capital E sorts before small e.
                p.folder.Write(L"Sources\\App\\Read.txt", "x");
                // A plain write would reach Read.txt again, because Windows normally ignores case
                // in file names, and no second file would appear.
                treetest::MakeCaseTwin(p.Full(L"Sources\\App\\READ.txt"), "twin");
            },
            L" # Warning: Slot 1: the names %F%\\Sources\\App\\READ.txt and %F%\\Sources\\App\\Read.txt "
            L"differ only in letter case, which Windows does not tell apart.",
            0},
        CheckCase{"AnEmptyFolder",
                  [](CheckProject& p) { fs::create_directories(p.folder.Path(L"Sources\\App\\Empty")); },
                  L" # Warning: Slot 1: the folder %F%\\Sources\\App\\Empty is empty.", 0}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckCommandTest, AFileHeldOpenByAnotherProgramIsAWarning) {
    CheckProject project;
    // A share mode of 0 makes every other attempt to open the file fail with a sharing violation
    // until the handle is closed.
    const HANDLE held = CreateFileW(project.Full(L"Sources\\App\\setup.exe").c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const CliResult checked = project.Cli({L"check", L"Demo"});
    // Closed before the first assertion that can leave the test, so the handle does not outlive it
    // and block the removal of the folder.
    CloseHandle(held);
    std::vector<std::wstring> lines = checked.OutLines();
    // Has to stop the test on failure, as the lines below take the last element and remove it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines.back(), kSummary)) << lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, (std::vector<std::wstring>{
                         L"Checking the disc...",
                         L" # Warning: Slot 1: the file " + project.Full(L"Sources\\App\\setup.exe") +
                             L" cannot be read: " + treetest::SystemMessage(ERROR_SHARING_VIOLATION)}));
    // An unreadable file is a warning only, so the exit code stays 0.
    EXPECT_EQ(checked.exitCode, 0u);
}

// A sound disc's summary counts every file a build leaves: the program's, the menu file, the logo and
// the slot's folder; the share is of the medium checked against.
TEST(CheckCommandTest, ASoundDiscIsSummedUpInOneLine) {
    CheckProject project;
    // 3000 bytes, about 2.9 KB, in a subfolder, so the count also shows that the slot's folder is
    // taken with what lies below it.
    project.folder.Write(L"Sources\\App\\Data\\one.bin", std::string(3000, 'x'));
    const CliResult checked = project.Cli({L"check", L"Demo", L"--media", L"cd"});
    EXPECT_EQ(checked.exitCode, 0u);
    const std::vector<std::wstring> lines = checked.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front(), L"Checking the disc...");
    EXPECT_EQ(lines.back(), L" # Done.");
    // Counted at run time because the number of files in Wiz depends on the build; folders are
    // left out, as the summary counts files.
    std::size_t wiz = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project.folder.Path(L"Wiz"))) {
        wiz += entry.is_regular_file() ? 1 : 0;
    }
    // installer.exe, Autorun.inf, the menu file, the logo, setup.exe and one.bin, and Wiz.
    const std::wstring files = std::to_wstring(6 + wiz);
    std::wsmatch parts;
    // 0.1% of a CD's 737,280,000 bytes is 720 KB. The total depends on the built programs and may
    // fall on either side, so both wordings are accepted.
    ASSERT_TRUE(std::regex_match(
        lines[1], parts,
        std::wregex(
            LR"( # The disc holds (\d+) files, (\d+\.\d) KB, (less than 0\.1|0\.1)% of a CD \(700 MB\)\.)")))
        << lines[1];
    EXPECT_EQ(parts[1].str(), files);
    EXPECT_GE(std::stod(parts[2].str()), 3000.0 / 1024) << "one.bin alone is 2.9 KB";
}

// The project's medium is set beside the menu file and measured against unless --media says otherwise.
TEST(CheckCommandTest, TheProjectsMediumIsKeptBySetAndTheOptionWins) {
    CheckProject project;
    // Chosen to lie between two media: more than the 737,280,000 bytes of a CD, far less than a
    // DVD. The exit code of the check therefore shows which medium was used.
    Sparse(project, L"Sources\\App\\a.bin", 800'000'000);
    // Kept to show later that setting the medium leaves the menu file unchanged byte for byte.
    const std::string menu = clitest::ReadBytes(project.folder.Path(L"Demo\\InstAP.Lum"));
    EXPECT_EQ(project.Cli({L"check", L"Demo"}).exitCode, 0u) << "DVD is the default";

    project.Set({L"media=cd"});
    // After the places of the sources, which the save keeps there too.
    const std::string kept = clitest::ReadBytes(project.folder.Path(L"Demo\\Trellis.Disc"));
    // Compares from the section to the end of the file, so nothing may follow it. If the section
    // is absent, substr throws and the test fails.
    EXPECT_EQ(kept.substr(kept.find("[Disc]")), "[Disc]\r\nMedium=cd\r\n");
    EXPECT_EQ(clitest::ReadBytes(project.folder.Path(L"Demo\\InstAP.Lum")), menu)
        << "no key of its own there";
    // Three runs on the same files: the project's cd fails, and each option overrides it, written
    // as two arguments or joined by an equals sign.
    EXPECT_EQ(project.Cli({L"check", L"Demo"}).exitCode, 1u);
    EXPECT_EQ(project.Cli({L"check", L"Demo", L"--media", L"dvd"}).exitCode, 0u);
    EXPECT_EQ(project.Cli({L"check", L"Demo", L"--media=bd"}).exitCode, 0u);

    // And the build measures against it too, copying nothing.
    const CliResult built = project.Cli({L"build", L"Demo", L"--quiet"});
    EXPECT_EQ(built.exitCode, 1u);
    EXPECT_FALSE(fs::exists(project.folder.Path(L"Demo\\Inst01")));

    // Exit code 2 stands for a command line that is refused, 1 for a disc or project that is
    // wrong. A refused value must leave the stored medium as it was.
    const CliResult refused = project.Cli({L"set", L"Demo", L"media=floppy"});
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_EQ(clitest::ReadBytes(project.folder.Path(L"Demo\\Trellis.Disc")), kept);
    EXPECT_EQ(project.Cli({L"check", L"Demo", L"--media", L"floppy"}).exitCode, 2u);
    EXPECT_EQ(project.Cli({L"build", L"Demo", L"--media", L"cd"}).exitCode, 2u)
        << "an option of check and image";

    // An unknown medium in the file gives 1 and not 2, since the command line is right; the
    // message has to name the file so that the user can find it.
    project.folder.Write(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=tape\r\n");
    const CliResult broken = project.Cli({L"check", L"Demo"});
    EXPECT_EQ(broken.exitCode, 1u);
    EXPECT_NE(broken.ErrorText().find(project.Full(L"Demo\\Trellis.Disc")), std::wstring::npos);
}

// Uses the same missing file as the check's own case, but searches for its line instead of
// comparing all of them, as only that line and the last one matter here.
TEST(ImageCommandTest, AnErrorOfTheCheckStopsItBeforeAnythingIsCopiedOrWritten) {
    CheckProject project;
    project.Set({L"slot2.caption=Tools", L"slot2.action=Missing\\x.exe", L"slot2.visible=true"});
    const CliResult made = project.Cli({L"image", L"Demo", L"Demo.iso"});
    EXPECT_EQ(made.exitCode, 1u);
    const std::vector<std::wstring> lines = made.OutLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  L" # Error: Slot 2: the action file " + project.Full(L"Missing\\x.exe") + L" is missing."),
        lines.end());
    EXPECT_EQ(lines.back(), L" # Error: Nothing was copied: the disc would be broken.");
    EXPECT_FALSE(fs::exists(project.folder.Path(L"Demo.iso")));
    EXPECT_FALSE(fs::exists(project.folder.Path(L"Demo\\Inst01")));
}

// Runs once the image writer is there: the disc built and its image written beside it.
TEST(ImageCommandTest, BuildsTheDiscAndWritesItsImage) {
    CheckProject project;
    // Out does not exist; Windows resolves the ".." in the text of the path, so the image belongs
    // directly in the program folder.
    const CliResult made = project.Cli({L"image", L"Demo", L"Out\\..\\Demo.iso", L"--label", L"DEMO"});
    EXPECT_EQ(made.exitCode, 0u) << made.ErrorText();
    EXPECT_TRUE(fs::exists(project.folder.Path(L"Demo\\Inst01\\setup.exe")));
    ASSERT_TRUE(fs::exists(project.folder.Path(L"Demo.iso")));
    // An ISO 9660 image keeps its first 16 sectors free and puts its volume descriptors after
    // them, so anything under 20 sectors would be a stub.
    EXPECT_GE(fs::file_size(project.folder.Path(L"Demo.iso")), 20u * 2048u);
    std::vector<fs::path> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(project.folder.Path())) {
        beside.push_back(entry.path().filename());
    }
    // Any name that begins with Demo.iso counts, so a leftover with an added ending would make it
    // 2. The project's folder Demo does not match.
    EXPECT_EQ(std::count_if(beside.begin(), beside.end(),
                            [](const fs::path& name) { return name.wstring().starts_with(L"Demo.iso"); }),
              1)
        << "no temporary file left";
}

// UDF on request: --udf for one image, udf=yes in the project for all of them.
TEST(ImageCommandTest, CarriesUdfWhenAskedOnTheCommandLineOrByTheProject) {
    CheckProject project;
    // Reads 21 sectors of 2048 bytes and looks at sector 20, where a descriptor's first byte is
    // its type and the next five its identifier; NSR02 is the one that announces UDF. The buffer
    // starts as zeros, so an image that is too short simply gives false.
    const auto udf = [&](const wchar_t* iso) {
        std::ifstream image(project.folder.Path(iso), std::ios::binary);
        std::string bytes(21 * 2048, '\0');
        image.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes.substr(20 * 2048 + 1, 5) == "NSR02";
    };
    // The baseline: without option or project key there is no UDF. Each run writes an image of its
    // own name, so a probe cannot read an earlier result.
    ASSERT_EQ(project.Cli({L"image", L"Demo", L"Plain.iso"}).exitCode, 0u);
    EXPECT_FALSE(udf(L"Plain.iso"));
    const CliResult asked = project.Cli({L"image", L"Demo", L"Asked.iso", L"--udf"});
    ASSERT_EQ(asked.exitCode, 0u) << asked.ErrorText();
    EXPECT_TRUE(udf(L"Asked.iso"));
    const std::vector<std::wstring> lines = asked.OutLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L" # The image carries UDF beside ISO 9660 and Joliet."),
              lines.end());

    // No --udf from here on, so only the project's key can make the difference, in both
    // directions.
    project.Set({L"udf=yes"});
    ASSERT_EQ(project.Cli({L"image", L"Demo", L"Kept.iso"}).exitCode, 0u);
    EXPECT_TRUE(udf(L"Kept.iso"));
    project.Set({L"udf=no"});
    ASSERT_EQ(project.Cli({L"image", L"Demo", L"Again.iso"}).exitCode, 0u);
    EXPECT_FALSE(udf(L"Again.iso"));
}

} // namespace
