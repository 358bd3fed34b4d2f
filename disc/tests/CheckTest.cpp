// The check before a disc is made: one small project per rule, each giving its exact line; what the disc
// would hold is what a build leaves, the built folder included; the image's size is never under-estimated.
#include "disc/Check.h"
#include "disc/Build.h"
#include "disc/DiscTree.h"
#include "disc/Medium.h"

#include "foldertree/tests/TempTree.h"
#include "isoimage/Writer.h"

#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// 4,294,967,296 bytes, one more than a 32-bit size can hold. The 64-bit operand is needed:
// shifting a 32-bit int by 32 is undefined.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// Keeps the text of each finding in the order of the report, so that a test can compare the whole
// list at once.
std::vector<std::wstring> Lines(const disc::CheckReport& report) {
    std::vector<std::wstring> lines;
    for (const disc::Finding& finding : report.findings) {
        lines.push_back(finding.line);
    }
    return lines;
}

// Program files beside the maker, and one slot with its folder: a project the check passes.
class CheckFixture {
public:
    // A rule case starts from this state and changes what its rule looks at, so a line in the
    // report can be put down to that change. No file is made in Demo; the case about the built
    // folder adds its own.
    CheckFixture() {
        tree.MakeFile(L"Program\\installer.exe", "MZ installer");
        tree.MakeFile(L"Program\\Autorun.inf", "[autorun]");
        tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
        tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");
        tree.MakeFile(L"Sources\\Logo.bmp", "BM logo");
        project.menu.logoPath = tree.Path(L"Sources\\Logo.bmp");
        project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    }

    // The default is a DVD of 2,295,104 sectors, or 4,700,372,992 bytes, so that even a file of 4
    // GiB brings no size error. The cases about size ask for a CD.
    disc::CheckReport Check(disc::Medium medium = disc::kDefaultMedium) const {
        return disc::CheckProject(project, tree.Path(L"Program\\"), medium);
    }
    std::wstring P(const std::wstring& relative) const { return tree.Path(relative); }

    // Has to stay before `project`, whose folder is taken from it during construction.
    treetest::TempTree tree;
    disc::Project project{tree.Path(L"Demo"), {}};
};

// One row of the table below: `arrange` changes the passing fixture, `lines` is the full report
// expected, in order, and `error` says whether it counts as failed. The last two members have
// defaults, so a row for a plain error ends after its lines.
struct RuleCase {
    const char* name;
    std::function<void(CheckFixture&)> arrange;
    // The lines, with "%T%" for the fixture's folder.
    std::vector<std::wstring> lines;
    bool error = true;
    disc::Medium medium = disc::kDefaultMedium;
};

// GoogleTest finds this overload through the argument's namespace and shows the row's name when a
// test fails; without it the struct would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Compares the complete report, so a line too many fails the row just as a missing one does.
TEST_P(CheckRuleTest, GivesItsLine) {
    const RuleCase& c = GetParam();
    CheckFixture fixture;
    c.arrange(fixture);
    const disc::CheckReport report = fixture.Check(c.medium);
    std::vector<std::wstring> expected = c.lines;
    for (std::wstring& line : expected) {
        // Goes on until no mark is left, since a line may name two paths, as the one on letter
        // case does. The search starts from the front each time, so it ends only because the
        // folder put in does not hold the mark itself.
        for (std::size_t at; (at = line.find(L"%T%")) != std::wstring::npos;) {
            line.replace(at, 3, fixture.tree.Root());
        }
    }
    std::vector<std::wstring> lines = Lines(report);
    // The size line's numbers follow the estimate, tested on its own.
    const std::wstring sizeStart = L" # Error: The disc needs ";
    const std::wstring sizeEnd = L" MB), more than the 360000 of a CD (700 MB).";
    // Only the start and the end of the size line are held to the exact text; the numbers between
    // them give way to the mark. The end names the CD, so a size line for another medium would
    // stay as it is and fail the comparison.
    for (std::wstring& line : lines) {
        if (line.starts_with(sizeStart) && line.ends_with(sizeEnd)) {
            line = L"%SIZE%";
        }
    }
    EXPECT_EQ(lines, expected);
    // Warnings and notes are findings too, so a list with lines in it may still have to report no
    // errors.
    EXPECT_EQ(report.HasErrors(), c.error);
}

// Sixty letters, which the cases bring to an exact length: with "5.txt" the name has 65 units, one
// too many, and with ".txt" it has 64, just allowed.
const std::wstring k64(60, L'n');

// Nests numbered folders below the slot's source and puts a file in the last, so that no folder is
// reported as empty. The root and Inst01 count as the first two levels on the disc: 7 folders
// reach level 9, one too deep, and 6 reach level 8.
void Deep(CheckFixture& f, int levels) {
    std::wstring folder = L"Sources\\App";
    for (int i = 1; i <= levels; ++i) {
        folder += L"\\" + std::to_wstring(i);
    }
    f.tree.MakeFile(folder + L"\\f.txt");
}

// Four limits come as pairs, one row just over and one just within: the 4 GiB file, the length of
// a name, the depth of folders and the length of a path. A row's name becomes part of the test's
// name, so it has to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Check, CheckRuleTest,
    ::testing::Values(
        RuleCase{"AProjectWithNothingAmiss", [](CheckFixture&) {}, {}, false},
        RuleCase{"AMissingActionFile",
                 [](CheckFixture& f) {
                     // Index 1 is slot 2: the array counts from 0, the lines from 1.
                     f.project.menu.slots[1] = {L"Tools", L"", f.P(L"Missing\\x.exe"), L"", true};
                 },
                 {L" # Error: Slot 2: the action file %T%\\Missing\\x.exe is missing."}},
        RuleCase{"AnUntickedSlotIsNotLookedAt",
                 [](CheckFixture& f) {
                     // The same missing file as in the row before; only the last value, the slot's
                     // tick, differs, and it alone silences the error.
                     f.project.menu.slots[1] = {L"Tools", L"", f.P(L"Missing\\x.exe"), L"", false};
                 },
                 {},
                 false},
        RuleCase{"AWebAddressAndAnActionFileBoth",
                 [](CheckFixture& f) { f.project.menu.starts[0].webAddress = L"https://example.com/"; },
                 {L" # Error: Slot 1: opens the web address https://example.com/ and has the action file "
                  L"%T%\\Sources\\App\\setup.exe; a slot opens one or the other."}},
        RuleCase{"AWebAddressAlone",
                 [](CheckFixture& f) {
                     // The action path stays empty on purpose, since an address beside an action
                     // file is the error of the row before.
                     f.project.menu.slots[1] = {L"Web", L"", L"", L"", true};
                     f.project.menu.starts[1] = {.arguments = L"",
                                                 .runAsAdministrator = false,
                                                 .webAddress = L"mailto:help@example.com",
                                                 .closeMenu = true};
                 },
                 {},
                 false},
        RuleCase{"ARefusedScheme",
                 [](CheckFixture& f) {
                     // Again no action file, so the scheme is the only thing left to object to.
                     f.project.menu.slots[1] = {L"Web", L"", L"", L"", true};
                     f.project.menu.starts[1].webAddress = L"ftp://example.com/";
                 },
                 {L" # Error: The web address of slot 2 holds \"ftp://example.com/\", which a slot does not "
                  L"open: it takes https://, http:// or mailto: addresses."}},
        RuleCase{"AControlCharacterInTheArguments",
                 [](CheckFixture& f) { f.project.menu.starts[0].arguments = L"/S\x1b[0m"; },
                 {L" # Error: The command line of slot 1 holds the control character U+001B, which a slot "
                  L"cannot start with."}},
        RuleCase{"AMissingDiscIcon",
                 [](CheckFixture& f) { f.project.menu.discIconPath = f.P(L"Art\\Disc.ico"); },
                 {L" # Error: The disc icon %T%\\Art\\Disc.ico is missing."}},
        RuleCase{"ADiscIconThatIsABitmap",
                 [](CheckFixture& f) {
                     // The extension is right and the content is not, so this row shows that the
                     // file is opened and looked at. The next row is refused by its extension
                     // alone.
                     f.tree.MakeFile(L"Art\\Disc.ico", "BM a bitmap renamed");
                     f.project.menu.discIconPath = f.P(L"Art\\Disc.ico");
                 },
                 {L" # Error: The disc icon %T%\\Art\\Disc.ico holds no image Windows could show."}},
        RuleCase{"ADiscIconOfAnotherKind",
                 [](CheckFixture& f) { f.project.menu.discIconPath = f.P(L"Sources\\Logo.bmp"); },
                 {L" # Error: The disc icon %T%\\Sources\\Logo.bmp is not an .ico file."}},
        RuleCase{"AMissingLogo",
                 [](CheckFixture& f) { f.project.menu.logoPath = f.P(L"Art\\Gone.bmp"); },
                 {L" # Error: The logo %T%\\Art\\Gone.bmp is missing."}},
        RuleCase{
            "AFileOfFourGiB",
            [](CheckFixture& f) { treetest::MakeSparseFile(f.P(L"Sources\\App\\big.bin"), kFourGiB); },
            {L" # Note: Slot 1: the file %T%\\Sources\\App\\big.bin is 4 GiB or larger: the image will carry "
             L"UDF for it, beside ISO 9660 and Joliet, which hold it in several extents."},
            false},
        RuleCase{
            "AFileLargerThanTheMedium",
            [](CheckFixture& f) { treetest::MakeSparseFile(f.P(L"Sources\\App\\big.bin"), 800'000'000); },
            {L" # Error: Slot 1: the file %T%\\Sources\\App\\big.bin is larger than a CD (700 MB) holds.",
             L"%SIZE%"},
            true,
            disc::Medium::Cd},
        RuleCase{"ANameBeyondTheBasicPlane",
                 [](CheckFixture& f) { f.tree.MakeFile(L"Sources\\App\\\U0001F4BF disc.txt"); },
                 {L" # Warning: Slot 1: the name of the file %T%\\Sources\\App\\\U0001F4BF disc.txt holds "
                  L"characters beyond U+FFFF (emoji and the like): Windows shows it, readers other than "
                  L"Windows may not."},
                 false},
        RuleCase{
            "AFileJustBelowFourGiB",
            [](CheckFixture& f) { treetest::MakeSparseFile(f.P(L"Sources\\App\\big.bin"), kFourGiB - 1); },
            {},
            false},
        RuleCase{"ANameOf65Units",
                 [](CheckFixture& f) { f.tree.MakeFile(L"Sources\\App\\" + k64 + L"5.txt"); },
                 {L" # Error: Slot 1: the name of the file %T%\\Sources\\App\\" + k64 +
                  L"5.txt has 65 characters, more than the 64 a disc holds."}},
        RuleCase{"ANameOf64Units",
                 [](CheckFixture& f) { f.tree.MakeFile(L"Sources\\App\\" + k64 + L".txt"); },
                 {},
                 false},
        RuleCase{"ANameWithASemicolon",
                 [](CheckFixture& f) {
                     // The folder and the file below it have good names and draw no line of their
                     // own: a bad folder name is reported once, not again for what it holds. The
                     // file also keeps the inner folder from being reported as empty.
                     f.tree.MakeFolder(L"Sources\\App\\v1;2\\x");
                     f.tree.MakeFile(L"Sources\\App\\v1;2\\x\\a");
                 },
                 {L" # Error: Slot 1: the name of the folder %T%\\Sources\\App\\v1;2 holds \";\", which no "
                  L"name on a disc may hold (* / : ; ? \\)."}},
        RuleCase{
            "AFolderNineLevelsDeep",
            [](CheckFixture& f) { Deep(f, 7); },
            {L" # Error: Slot 1: the folder %T%\\Sources\\App\\1\\2\\3\\4\\5\\6\\7 lies 9 levels deep on "
             L"the disc, more than the 8 it allows."}},
        RuleCase{"AFolderEightLevelsDeep", [](CheckFixture& f) { Deep(f, 6); }, {}, false},
        RuleCase{"APathOf256Characters",
                 [](CheckFixture& f) {
                     // "Inst01\" and four folders of 60 and a backslash: 251; the file's name makes 256.
                     f.tree.MakeFile(L"Sources\\App\\" + k64 + L"1\\" + k64 + L"2\\" + k64 + L"3\\" +
                                     k64.substr(3) + L"4\\five");
                 },
                 {L" # Error: Slot 1: the path of the file %T%\\Sources\\App\\" + k64 + L"1\\" + k64 +
                  L"2\\" + k64 + L"3\\" + k64.substr(3) +
                  L"4\\five on the disc has 256 characters, more than the "
                  L"255 it allows."}},
        RuleCase{"APathOf255Characters",
                 [](CheckFixture& f) {
                     // "Inst01\" is 7 characters, three folders with their backslashes 62 each and
                     // the fourth 59, which makes 252; the three letters of the file's name bring
                     // the path to exactly 255.
                     f.tree.MakeFile(L"Sources\\App\\" + k64 + L"1\\" + k64 + L"2\\" + k64 + L"3\\" +
                                     k64.substr(3) + L"4\\fiv");
                 },
                 {},
                 false},
        RuleCase{"ADiscLargerThanTheMedium",
                 [](CheckFixture& f) {
                     // 700 MB and one sector more than a CD holds, of files alone.
                     treetest::MakeSparseFile(f.P(L"Sources\\App\\a.bin"), 360'000 * 2048 / 2);
                     // Each half is 368,640,000 bytes, or 180,000 sectors, and the extra byte
                     // opens one more: 360,001 in all. Neither file is too large by itself, so
                     // only the line about the whole disc is expected.
                     treetest::MakeSparseFile(f.P(L"Sources\\App\\b.bin"), 360'000 * 2048 / 2 + 1);
                 },
                 {L"%SIZE%"},
                 true,
                 disc::Medium::Cd},
        RuleCase{"AnEmptyCaption",
                 [](CheckFixture& f) { f.project.menu.slots[0].caption.clear(); },
                 {L" # Warning: Slot 1: the caption is empty, so the menu does not show the slot."},
                 false},
        RuleCase{"TwoSlotsOpeningOneFile",
                 [](CheckFixture& f) {
                     // Spelt with a detour through ".." and in other letter case, so the files are
                     // only seen to be one when the paths are made full and compared without case.
                     // The line still shows the path as it was given.
                     f.project.menu.slots[3] = {L"Again", L"", f.P(L"Sources\\App\\..\\App\\SETUP.exe"), L"",
                                                true};
                 },
                 {L" # Warning: Slot 4: opens %T%\\Sources\\App\\..\\App\\SETUP.exe, as slot 1 does."},
                 false},
        RuleCase{
            "NamesThatDifferOnlyInCase",
            [](CheckFixture& f) {
                // An ordinary write to READ.txt would normally land in Read.txt on Windows, so the
                // second file needs a helper of its own.
                f.tree.MakeFile(L"Sources\\App\\Read.txt");
                treetest::MakeCaseTwin(f.P(L"Sources\\App\\READ.txt"), "twin");
            },
            {L" # Warning: Slot 1: the names %T%\\Sources\\App\\READ.txt and %T%\\Sources\\App\\Read.txt "
             L"differ only in letter case, which Windows does not tell apart."},
            false},
        RuleCase{"AnEmptyFolder",
                 [](CheckFixture& f) { f.tree.MakeFolder(L"Sources\\App\\Empty"); },
                 {L" # Warning: Slot 1: the folder %T%\\Sources\\App\\Empty is empty."},
                 false},
        RuleCase{"TheBuiltFolderCountsButNotWhatTheBuildReplaces",
                 [](CheckFixture& f) {
                     // Three of these names would break a rule, but only the first is reported:
                     // Inst01 and Wiz are replaced by the build, so what they hold now will not be
                     // on the disc. Trellis.Disc brings no line either.
                     f.tree.MakeFile(L"Demo\\old;1.txt");
                     f.tree.MakeFile(L"Demo\\Inst01\\gone;1.txt");
                     f.tree.MakeFile(L"Demo\\Wiz\\gone;1.bmp");
                     f.tree.MakeFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=cd\r\n");
                 },
                 {L" # Error: The name of the file %T%\\Demo\\old;1.txt holds \";\", which no name on a disc "
                  L"may hold (* / : ; ? \\)."}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(CheckTest, AFileThatCannotBeReadIsAWarning) {
    CheckFixture fixture;
    // Sharing nothing, this handle keeps the check from opening the file. The file is still there,
    // so it must not be taken for a missing action file, which would be an error.
    const HANDLE held = CreateFileW(fixture.P(L"Sources\\App\\setup.exe").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const disc::CheckReport report = fixture.Check();
    CloseHandle(held);
    EXPECT_EQ(Lines(report), std::vector<std::wstring>{
                                 L" # Warning: Slot 1: the file " + fixture.P(L"Sources\\App\\setup.exe") +
                                 L" cannot be read: " + treetest::SystemMessage(ERROR_SHARING_VIOLATION)});
    EXPECT_FALSE(report.HasErrors());
}

// Never fewer sectors than the image takes, and not many more: the files' own sectors and, for a small
// tree, a few sectors of directories and descriptors.
TEST(CheckTest, TheImageSizeIsEstimatedFromAbove) {
    CheckFixture fixture;
    // 20,481 bytes fill ten sectors and one byte of the next, so the file counts as 11.
    treetest::MakeSparseFile(fixture.P(L"Sources\\App\\a.bin"), 10 * 2048 + 1);
    // A hundred long names make the folder's directory outgrow a single sector, so an estimate
    // that allowed one sector for each folder would come out too low.
    for (int i = 0; i < 100; ++i) {
        fixture.tree.MakeFile(L"Sources\\App\\Many\\" + std::wstring(50, L'm') + std::to_wstring(i) +
                              L".txt");
    }
    const disc::DiscSources sources(fixture.project, fixture.P(L"Program\\"));
    const disc::DiscTree tree = disc::PlanDisc(fixture.project, sources);
    // installer.exe, Autorun.inf, Exit1.bmp, the logo, setup.exe, 100 small files: a sector each; a.bin 11.
    const std::uint64_t fileSectors = 5 + 100 + 11;
    // Descriptors 19; per tree a directory for the root, Wiz, InstDemo, Inst01, Many (which needs 2 in the
    // ISO tree and 6 in the Joliet one) and a path table of each byte order.
    // Then 150 sectors of padding.
    const std::uint64_t leastOverhead = 16 + 3 + 2 * 4 + 1 + 5 + 2 * 2 + 150;
    const std::uint64_t estimate = disc::EstimateImageSectors(tree);
    // The files take 5 + 100 + 11 = 116 sectors and the overhead adds up to 187, so the estimate
    // has to lie between 303 and 319.
    EXPECT_GE(estimate, fileSectors + leastOverhead);
    EXPECT_LE(estimate, fileSectors + leastOverhead + 16);

    // With UDF: its structures up to sector 257, the file set and its terminator, the last anchor, a file
    // entry for each of the 5 folders and 106 files and the root, and the folders' identifiers (Many's 100
    // of 50-odd units take 3 sectors at 8 bits a unit, 6 at 16).
    const std::uint64_t udf = disc::EstimateImageSectors(tree, true);
    // Adds up to 238 + 2 + 1 + 112 + 4 + 3 = 360 sectors. Only the difference between the two
    // estimates is tested, which takes the part already bounded above out of the sum; 360 to 368
    // passes.
    const std::uint64_t leastUdf = (257 - 19) + 2 + 1 + (5 + 106 + 1) + 4 + 3;
    EXPECT_GE(udf - estimate, leastUdf);
    EXPECT_LE(udf - estimate, leastUdf + 8);
}

// The estimate against the writer's own layout of the same entries: never fewer sectors, and few more,
// with and without UDF, a file of 4 GiB or more bringing UDF by itself.
TEST(CheckTest, TheEstimateBoundsTheWritersImageWithAndWithoutUdf) {
    // One disc to lay out twice. The name only labels a failure, and a folder's size is given as
    // 0.
    struct Shape {
        const char* name;
        std::vector<std::pair<std::wstring, std::uint64_t>> entries; // a path ending in "\\" is a folder
        bool udf;
    };
    // Folders are listed before the files in them: the loop below looks up each parent with at(),
    // which throws when the parent has not been added yet.
    std::vector<std::pair<std::wstring, std::uint64_t>> many{{L"Inst01\\", 0}, {L"Inst02\\", 0}};
    for (int i = 0; i < 600; ++i) {
        // Odd numbers go to Inst01 and even ones to Inst02. The Hebrew letters do not fit in 8
        // bits, so UDF has to store these names with 16 bits a unit, the larger form. The sizes
        // run from 0 to 599,000 bytes, so an empty file and many partly filled sectors are among
        // them.
        many.emplace_back(std::wstring(i % 2 ? L"Inst01" : L"Inst02") + L"\\\u05E7\u05D5\u05D1\u05E5 " +
                              std::wstring(20, L'n') + std::to_wstring(i) + L".txt",
                          static_cast<std::uint64_t>(i) * 1000);
    }
    // The large file is 5 * 4 GiB / 4 = 5 GiB, past the size at which UDF comes in unasked, so
    // this shape leaves its flag off and both sides have to add UDF by themselves.
    const std::vector<std::pair<std::wstring, std::uint64_t>> big{
        {L"Inst01\\", 0}, {L"Inst01\\big.bin", 5 * kFourGiB / 4}, {L"Inst01\\setup.exe", 100}};
    const Shape shapes[] = {{"many", many, false}, {"many, UDF", many, true}, {"big", big, false}};
    for (const Shape& shape : shapes) {
        disc::DiscTree tree;
        // The same entries go into two trees: the flat list of paths that the estimate reads, and
        // the writer's nested one, where a folder is known by the index AddFolder returned.
        isoimage::Tree image(u"C:\\Disc", 0);
        // The empty path stands for the root, so that an entry at the top finds its parent in the
        // map like any other.
        std::map<std::wstring, std::size_t> folders{{L"", isoimage::Tree::kRoot}};
        for (const auto& [path, size] : shape.entries) {
            const bool folder = path.ends_with(L"\\");
            const std::wstring clean = folder ? path.substr(0, path.size() - 1) : path;
            const std::size_t slash = clean.rfind(L'\\');
            const std::wstring parent = slash == std::wstring::npos ? L"" : clean.substr(0, slash);
            // At the top level rfind gives npos, and npos + 1 wraps round to 0, so "Inst01" is
            // taken whole. In "Inst01\setup.exe" the slash is at 6 and the name starts at 7.
            const std::u16string name(clean.begin() + static_cast<std::ptrdiff_t>(slash + 1), clean.end());
            tree.entries.push_back({clean, clean, folder, size});
            if (folder) {
                folders[clean] = image.AddFolder(folders.at(parent), name, 0);
            } else {
                image.AddFile(folders.at(parent), name, size, 0, 0);
            }
        }
        const std::uint64_t written = isoimage::ImageBytes(image, shape.udf) / 2048;
        const std::uint64_t estimate = disc::EstimateImageSectors(tree, shape.udf);
        EXPECT_GE(estimate, written) << shape.name;
        // Allows two percent and 32 sectors on top: for a written image of 10,000 sectors the
        // estimate may reach 10,232.
        EXPECT_LE(estimate, written + written / 50 + 32) << shape.name;
    }
}

// The report counts the files a build would leave and the image's sectors, for the summary line.
TEST(CheckTest, TheReportCountsTheDiscsFilesAndSectors) {
    CheckFixture fixture;
    fixture.tree.MakeFile(L"Sources\\App\\Data\\one.txt", "1");
    fixture.tree.MakeFile(L"Sources\\App\\Data\\two.txt", "2");
    const disc::CheckReport report = fixture.Check(disc::Medium::Cd);
    // installer.exe, Autorun.inf, Exit1.bmp, the menu file, the logo, setup.exe, one.txt, two.txt.
    EXPECT_EQ(report.files, 8u);
    const disc::DiscSources sources(fixture.project, fixture.P(L"Program\\"));
    // A plan made afresh from the same project has to give the same number, so the summary and the
    // size rule cannot drift away from the estimate tested above.
    EXPECT_EQ(report.sectors, disc::EstimateImageSectors(disc::PlanDisc(fixture.project, sources)));
    EXPECT_EQ(report.medium, disc::Medium::Cd);
}

TEST(CheckTest, TheSummaryLineGivesFilesSizeAndTheShareOfTheMedium) {
    // Covers the edges of the wording: one file in the singular, an empty disc as "0 bytes" and
    // "0.0%", and a share above zero but under a tenth given in words, as 251 of 2,295,104 sectors
    // is about 0.01%. A full CD shows 100.0%, and 180,000 of its 360,000 sectors show 50.0%.
    const struct {
        std::size_t files;
        std::uint64_t sectors;
        disc::Medium medium;
        const wchar_t* line;
    } cases[] = {
        {6, 251, disc::Medium::Dvd,
         L" # The disc holds 6 files, 502.0 KB, less than 0.1% of a DVD (4.7 GB)."},
        {1, 1, disc::Medium::Cd, L" # The disc holds 1 file, 2.0 KB, less than 0.1% of a CD (700 MB)."},
        {0, 0, disc::Medium::Cd, L" # The disc holds 0 files, 0 bytes, 0.0% of a CD (700 MB)."},
        {5000, 180'000, disc::Medium::Cd, L" # The disc holds 5000 files, 351.6 MB, 50.0% of a CD (700 MB)."},
        {12, 360'000, disc::Medium::Cd, L" # The disc holds 12 files, 703.1 MB, 100.0% of a CD (700 MB)."},
        {3, 1'000'000, disc::Medium::BluRay, L" # The disc holds 3 files, 1.9 GB, 8.2% of a BD (25 GB)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(disc::SummaryLine(c.files, c.sectors, c.medium), c.line) << c.sectors;
    }
}

TEST(MediumTest, NamesAndSectors) {
    // The names and capacities are written out here, so a change to the table of media has to be
    // made in both places. The names are also what the project's file stores, and a changed one
    // would no longer be read back.
    const struct {
        const wchar_t* name;
        disc::Medium medium;
        std::uint64_t sectors;
    } media[] = {{L"cd", disc::Medium::Cd, 360'000},
                 {L"dvd", disc::Medium::Dvd, 2'295'104},
                 {L"dvd-dl", disc::Medium::DvdDual, 4'173'824},
                 {L"bd", disc::Medium::BluRay, 12'219'392}};
    for (const auto& m : media) {
        EXPECT_EQ(disc::MediumNamed(m.name), m.medium);
        EXPECT_EQ(disc::FactsOf(m.medium).sectors, m.sectors);
        EXPECT_EQ(std::wstring(disc::FactsOf(m.medium).name), m.name);
    }
    // Only the exact lower-case spelling is known; another case or no text at all gives nullopt
    // and not the default.
    EXPECT_EQ(disc::MediumNamed(L"DVD"), std::nullopt);
    EXPECT_EQ(disc::MediumNamed(L""), std::nullopt);
    EXPECT_EQ(disc::kDefaultMedium, disc::Medium::Dvd);
}

TEST(MediumTest, IsKeptBesideTheMenuFileAndReadsBack) {
    treetest::TempTree tree;
    tree.MakeFile(L"Demo\\InstAP.Lum", "[Title]\r\nCaption=x\r\n");
    const disc::Project project{tree.Path(L"Demo"), {}};
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Dvd) << "no file: the default";
    // The DVD is left out, since reading back the default would not show that anything was
    // written. DvdDual has to stay last, because the snapshot below expects it in the file.
    for (disc::Medium medium : {disc::Medium::Cd, disc::Medium::BluRay, disc::Medium::DvdDual}) {
        disc::WriteProjectMedium(project, medium);
        EXPECT_EQ(disc::ReadProjectMedium(project), medium);
    }
    // The snapshot takes in the whole folder, so it also shows that the menu file was left alone,
    // that each write replaced the value before it, and that no temporary file stayed behind.
    EXPECT_EQ(treetest::Snapshot(tree.Path(L"Demo")),
              (std::map<std::wstring, std::string>{{L"InstAP.Lum", "[Title]\r\nCaption=x\r\n"},
                                                   {L"Trellis.Disc", "[Disc]\r\nMedium=dvd-dl\r\n"}}));
}

TEST(MediumTest, TheUdfChoiceIsKeptBesideTheMedium) {
    treetest::TempTree tree;
    tree.MakeFile(L"Demo\\InstAP.Lum", "[Title]\r\nCaption=x\r\n");
    const disc::Project project{tree.Path(L"Demo"), {}};
    EXPECT_FALSE(disc::ReadProjectUdf(project)) << "no file: no";
    disc::WriteProjectUdf(project, true);
    EXPECT_TRUE(disc::ReadProjectUdf(project));
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::kDefaultMedium) << "a new file names the medium too";
    // The two choices share one section of one file, so writing either must carry the other along;
    // the steps from here on change them in turn and read both.
    disc::WriteProjectMedium(project, disc::Medium::Cd);
    EXPECT_TRUE(disc::ReadProjectUdf(project)) << "the medium's write keeps it";
    disc::WriteProjectUdf(project, false);
    EXPECT_FALSE(disc::ReadProjectUdf(project));
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Cd);
    // Turning the choice off stores Udf=no and does not take the key out.
    EXPECT_EQ(wholefile::Read(tree.Path(L"Demo\\Trellis.Disc")),
              std::optional<std::string>("[Disc]\r\nMedium=cd\r\nUdf=no\r\n"));

    tree.MakeFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=cd\r\nUdf=maybe\r\n");
    // Caught by hand because the text matters and not only the throw. ADD_FAILURE is reached only
    // when the value was accepted.
    try {
        disc::ReadProjectUdf(project);
        ADD_FAILURE() << "maybe was taken";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), tree.Path(L"Demo\\Trellis.Disc") +
                                      L" holds \"maybe\" for [Disc] Udf=, which takes yes or no.");
    }
}

TEST(MediumTest, ABrokenFileIsNamedAndNotOverwrittenByAFailedWrite) {
    treetest::TempTree tree;
    const disc::Project project{tree.Path(L"Demo"), {}};
    // An unknown name, an empty value, and three bytes that open with the mark of UTF-16 and stop
    // in the middle of a unit; the text is passed as a pointer and so ends at its null. An empty
    // Medium= is refused, while a file without the key, tried further down, gives the default.
    for (const char* text : {"[Disc]\r\nMedium=floppy\r\n", "[Disc]\r\nMedium=\r\n", "\xFF\xFEx\0"}) {
        tree.MakeFile(L"Demo\\Trellis.Disc", text);
        try {
            disc::ReadProjectMedium(project);
            ADD_FAILURE() << "read " << text;
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Text().find(tree.Path(L"Demo\\Trellis.Disc")), std::wstring::npos)
                << testing::PrintToString(failure.Text());
        }
    }
    // A file that holds other sections and no medium has not chosen one.
    tree.MakeFile(L"Demo\\Trellis.Disc", "[Sources]\r\nSlot1=..\\App\\setup.exe\r\n[Disc]\r\n");
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::kDefaultMedium);
    // Starts from a readable file that says cd. That is neither the default nor the medium tried
    // below, so reading cd afterwards can only mean that the old file is still whole.
    tree.MakeFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=cd\r\n");
    // The temporary file cannot be made: the write fails before the file is touched.
    tree.MakeFolder(L"Demo\\Trellis.Disc.tmp");
    EXPECT_THROW(disc::WriteProjectMedium(project, disc::Medium::BluRay), Failure);
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Cd);
}

} // namespace
