// The check before a disc is made: one small project per rule, each giving its exact line; what the disc
// would hold is what a build leaves, the built folder included; the image's size is never under-estimated.
#include "disc/Check.h"
#include "disc/Build.h"
#include "disc/DiscTree.h"
#include "disc/Medium.h"

#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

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
    CheckFixture() {
        tree.MakeFile(L"Program\\installer.exe", "MZ installer");
        tree.MakeFile(L"Program\\Autorun.inf", "[autorun]");
        tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
        tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");
        tree.MakeFile(L"Sources\\Logo.bmp", "BM logo");
        project.menu.logoPath = tree.Path(L"Sources\\Logo.bmp");
        project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    }

    disc::CheckReport Check(disc::Medium medium = disc::kDefaultMedium) const {
        return disc::CheckProject(project, tree.Path(L"Program\\"), medium);
    }
    std::wstring P(const std::wstring& relative) const { return tree.Path(relative); }

    treetest::TempTree tree;
    disc::Project project{tree.Path(L"Demo"), {}};
};

struct RuleCase {
    const char* name;
    std::function<void(CheckFixture&)> arrange;
    // The lines, with "%T%" for the fixture's folder.
    std::vector<std::wstring> lines;
    bool error = true;
    disc::Medium medium = disc::kDefaultMedium;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CheckRuleTest, GivesItsLine) {
    const RuleCase& c = GetParam();
    CheckFixture fixture;
    c.arrange(fixture);
    const disc::CheckReport report = fixture.Check(c.medium);
    std::vector<std::wstring> expected = c.lines;
    for (std::wstring& line : expected) {
        for (std::size_t at; (at = line.find(L"%T%")) != std::wstring::npos;) {
            line.replace(at, 3, fixture.tree.Root());
        }
    }
    std::vector<std::wstring> lines = Lines(report);
    // The size line's numbers follow the estimate, tested on its own.
    const std::wstring sizeStart = L" # Error: The disc needs ";
    const std::wstring sizeEnd = L" MB), more than the 360000 of a CD (700 MB).";
    for (std::wstring& line : lines) {
        if (line.starts_with(sizeStart) && line.ends_with(sizeEnd)) {
            line = L"%SIZE%";
        }
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(report.HasErrors(), c.error);
}

const std::wstring k64(60, L'n');

void Deep(CheckFixture& f, int levels) {
    std::wstring folder = L"Sources\\App";
    for (int i = 1; i <= levels; ++i) {
        folder += L"\\" + std::to_wstring(i);
    }
    f.tree.MakeFile(folder + L"\\f.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Check, CheckRuleTest,
    ::testing::Values(
        RuleCase{"AProjectWithNothingAmiss", [](CheckFixture&) {}, {}, false},
        RuleCase{"AMissingActionFile",
                 [](CheckFixture& f) {
                     f.project.menu.slots[1] = {L"Tools", L"", f.P(L"Missing\\x.exe"), L"", true};
                 },
                 {L" # Error: Slot 2: the action file %T%\\Missing\\x.exe is missing."}},
        RuleCase{"AnUntickedSlotIsNotLookedAt",
                 [](CheckFixture& f) {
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
            {L" # Error: Slot 1: the file %T%\\Sources\\App\\big.bin is 4 GiB or larger; the image holds "
             L"only smaller files, each in one extent."}},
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
                     f.tree.MakeFile(L"Sources\\App\\" + k64 + L"1\\" + k64 + L"2\\" + k64 + L"3\\" +
                                     k64.substr(3) + L"4\\fiv");
                 },
                 {},
                 false},
        RuleCase{"ADiscLargerThanTheMedium",
                 [](CheckFixture& f) {
                     // 700 MB and one sector more than a CD holds, of files alone.
                     treetest::MakeSparseFile(f.P(L"Sources\\App\\a.bin"), 360'000 * 2048 / 2);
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
                     f.project.menu.slots[3] = {L"Again", L"", f.P(L"Sources\\App\\..\\App\\SETUP.exe"), L"",
                                                true};
                 },
                 {L" # Warning: Slot 4: opens %T%\\Sources\\App\\..\\App\\SETUP.exe, as slot 1 does."},
                 false},
        RuleCase{
            "NamesThatDifferOnlyInCase",
            [](CheckFixture& f) {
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
    treetest::MakeSparseFile(fixture.P(L"Sources\\App\\a.bin"), 10 * 2048 + 1);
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
    const std::uint64_t leastOverhead = 16 + 3 + 2 * 4 + 1 + 5 + 2 * 2;
    const std::uint64_t estimate = disc::EstimateImageSectors(tree);
    EXPECT_GE(estimate, fileSectors + leastOverhead);
    EXPECT_LE(estimate, fileSectors + leastOverhead + 16);
}

TEST(MediumTest, NamesAndSectors) {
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
    EXPECT_EQ(disc::MediumNamed(L"DVD"), std::nullopt);
    EXPECT_EQ(disc::MediumNamed(L""), std::nullopt);
    EXPECT_EQ(disc::kDefaultMedium, disc::Medium::Dvd);
}

TEST(MediumTest, IsKeptBesideTheMenuFileAndReadsBack) {
    treetest::TempTree tree;
    tree.MakeFile(L"Demo\\InstAP.Lum", "[Title]\r\nCaption=x\r\n");
    const disc::Project project{tree.Path(L"Demo"), {}};
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Dvd) << "no file: the default";
    for (disc::Medium medium : {disc::Medium::Cd, disc::Medium::BluRay, disc::Medium::DvdDual}) {
        disc::WriteProjectMedium(project, medium);
        EXPECT_EQ(disc::ReadProjectMedium(project), medium);
    }
    EXPECT_EQ(treetest::Snapshot(tree.Path(L"Demo")),
              (std::map<std::wstring, std::string>{{L"InstAP.Lum", "[Title]\r\nCaption=x\r\n"},
                                                   {L"Trellis.Disc", "[Disc]\r\nMedium=dvd-dl\r\n"}}));
}

TEST(MediumTest, ABrokenFileIsNamedAndNotOverwrittenByAFailedWrite) {
    treetest::TempTree tree;
    const disc::Project project{tree.Path(L"Demo"), {}};
    for (const char* text : {"[Disc]\r\nMedium=floppy\r\n", "[Disc]\r\n", "\xFF\xFEx\0"}) {
        tree.MakeFile(L"Demo\\Trellis.Disc", text);
        try {
            disc::ReadProjectMedium(project);
            ADD_FAILURE() << "read " << text;
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Text().find(tree.Path(L"Demo\\Trellis.Disc")), std::wstring::npos)
                << testing::PrintToString(failure.Text());
        }
    }
    tree.MakeFile(L"Demo\\Trellis.Disc", "[Disc]\r\nMedium=cd\r\n");
    // The temporary file cannot be made: the write fails before the file is touched.
    tree.MakeFolder(L"Demo\\Trellis.Disc.tmp");
    EXPECT_THROW(disc::WriteProjectMedium(project, disc::Medium::BluRay), Failure);
    EXPECT_EQ(disc::ReadProjectMedium(project), disc::Medium::Cd);
}

} // namespace
