/*
 * Exercises reading, adding to and removing from the catalog file Installs\Details.ini and the
 * entry folders beside it, on real files. A test typically fills a ProgramFolder, runs one catalog
 * command and then compares the entries read back, the raw bytes of the file or a Snapshot of the
 * folder tree. Refusals rest on two equal snapshots, so the first must be taken after the last
 * fixture file is made and before the command runs. The raw bytes matter where reading would hide
 * a difference, such as entries beyond a gap or the file's encoding.
 */
#include "catalog/CatalogFile.h"

#include "base/Failure.h"
#include "catalog/tests/CatalogFiles.h"
#include "menufile/ProfileFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace catalog {
// Stands in CatalogEntry's own namespace so that GoogleTest finds it by argument-dependent lookup;
// its narrowed text serves failure messages and takes no part in comparisons.
void PrintTo(const CatalogEntry& entry, std::ostream* out) {
    const auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    *out << "{" << narrow(entry.folder) << ", " << narrow(entry.description) << ", " << narrow(entry.action)
         << "}";
}
} // namespace catalog

namespace {

using catalog::CatalogEntry;
using catalogtest::ProgramFolder;
using catalogtest::Snapshot;
using catalogtest::Tree;
using Entries = std::vector<CatalogEntry>;

// --- Reading -------------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // No value means that no catalog file is written at all, which is a different case from a file
    // with empty text.
    std::optional<std::string> file;
    Entries expected;
};

void PrintTo(const ReadCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CatalogRead, GivesTheEntriesFromInstall0UpToTheFirstWithoutAFolder) {
    ProgramFolder program;
    if (GetParam().file) {
        program.WriteCatalog(*GetParam().file);
    }
    // A missing file reads as an empty list, without a failure. A file that exists but cannot be
    // read must throw instead, as the CatalogUnreadable tests require.
    EXPECT_EQ(catalog::ReadCatalog(program.Folder()), GetParam().expected);
}

// The folder values under [Buttons] decide how long the list is. With Install0, Install1 and
// Install3 present, reading stops at the missing Install2 and gives two entries. An empty folder
// value ends the list in the same way, while a missing description or action just becomes empty
// text. The bytes F9 EC E5 ED are windows-1255 and give U+05E9 U+05DC U+05D5 U+05DD.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogRead,
    ::testing::Values(
        ReadCase{"MissingFile", std::nullopt, {}},
        ReadCase{"NoFolderForInstall0",
                 "[Buttons]\r\nInstall1=B\r\nInstall2=C\r\n[Descriptions]\r\nInstall0=d\r\n[Actions]\r\n"
                 "Install0=A\\a.exe\r\n",
                 {}},
        ReadCase{"AGapHidesWhatFollows",
                 "[Buttons]\r\nInstall0=A\r\nInstall1=B\r\nInstall3=D\r\n",
                 {{L"A", L"", L""}, {L"B", L"", L""}}},
        ReadCase{"AnEmptyFolderValueIsAGap",
                 "[Buttons]\r\nInstall0=A\r\nInstall1=\r\nInstall2=C\r\n",
                 {{L"A", L"", L""}}},
        ReadCase{
            "SectionsInAnyOrderAndMissingValuesEmpty",
            "[Actions]\r\nInstall0=A\\a.exe\r\nInstall1=B\\b.exe\r\n[Buttons]\r\nInstall0=A\r\nInstall1=B\r\n"
            "[Descriptions]\r\nInstall1=Second\r\n",
            {{L"A", L"", L"A\\a.exe"}, {L"B", L"Second", L"B\\b.exe"}}},
        ReadCase{"HebrewInTheAnsiCodePage",
                 "[Buttons]\r\nInstall0=\xF9\xEC\xE5\xED\r\n[Descriptions]\r\nInstall0=\xEE\xE4\r\n",
                 {{L"\u05E9\u05DC\u05D5\u05DD", L"\u05DE\u05D4", L""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Folder names ----------------------------------------------------------------------------------------

class CatalogRefusedFolderName : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(CatalogRefusedFolderName, IsRefusedWithAReason) {
    const std::optional<std::wstring> problem = catalog::FolderNameProblem(GetParam());
    // Stops here when there is no reason, because the next line dereferences it.
    ASSERT_TRUE(problem.has_value());
    // The length check asks for a readable explanation without fixing its wording.
    EXPECT_GT(problem->size(), 20u);
}

// Besides separators, drive prefixes and characters that Windows forbids in names, this covers
// names Windows would change or redirect. A trailing dot or blank is dropped, so the folder made
// would differ from the name recorded. Device names are reserved in any letter case and also with
// an extension, as in nul.txt.
INSTANTIATE_TEST_SUITE_P(Names, CatalogRefusedFolderName,
                         ::testing::Values(L"", L"..\\x", L"a\\b", L"a/b", L"\\x", L"C:x", L"C:", L".", L"..",
                                           L"x*", L"a?", L"<a>", L"a|b", L"a\"b", L"tab\there", L"name.",
                                           L"name ", L"CON", L"nul.txt", L"Com1", L"LPT9 "));

// A name is taken only when what the catalog file gives back is the folder that was made: edge blanks and
// enclosing quotes, which the file's rules drop from a value, must come back too.
class CatalogAcceptedFolderName : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(CatalogAcceptedFolderName, IsReadBackAsTheFolderThatWasMade) {
    const std::wstring name = GetParam();
    EXPECT_EQ(catalog::FolderNameProblem(name), std::nullopt);
    ProgramFolder program;
    // An empty catalog file has to exist first, since AddInstall records nothing and returns false
    // without one.
    program.WriteCatalog(Entries{});

    // The name serves as description too, so one case checks both values for blanks and quotes
    // that reading might strip.
    ASSERT_TRUE(catalog::AddInstall(program.Folder(), {program.MakePack(), name, name}));

    const Entries entries = program.Entries();
    EXPECT_EQ(entries, (Entries{{name, name, name + L"\\setup.exe"}}));
    ASSERT_EQ(entries.size(), 1u);
    // The action is relative to Installs\, so joining the two must lead to the copied file.
    EXPECT_TRUE(program.Exists(L"Installs\\" + entries[0].action)) << "the file a slot is given";
}

// These sit just outside the refused names: CONSOLE, COM10 and Con-x merely resemble devices, and
// a leading dot or blank is kept by Windows where a trailing one is not.
INSTANTIATE_TEST_SUITE_P(Names, CatalogAcceptedFolderName,
                         ::testing::Values(L"Viewer", L"My Viewer", L"v1.2", L".config", L" lead", L"  two",
                                           L"'x'", L"'open", L"close'", L"\u05EA\u05D5\u05DB\u05E0\u05D4",
                                           L"CONSOLE", L"COM10", L"Con-x"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

// --- Add -------------------------------------------------------------------------------------------------

TEST(CatalogAdd, CopiesTheChosenFilesFolderWithItsSubfoldersAndRecordsTheEntry) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(2));
    // MakePack returns the path of the chosen file, setup.exe in Pack. AddInstall takes the folder
    // around that file as what to copy.
    const std::wstring chosen = program.MakePack();

    EXPECT_TRUE(catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Picture viewer"}));

    EXPECT_EQ(Snapshot(program.Path(L"Installs\\Viewer")), Snapshot(program.Path(L"Pack")));
    // The equality above would also hold if both trees lacked their subfolders, so one deep file
    // is looked up by name.
    EXPECT_EQ(Snapshot(program.Path(L"Installs\\Viewer")).count(L"data\\deep\\two.dat"), 1u);
    Entries expected = catalogtest::NumberedEntries(2);
    expected.push_back({L"Viewer", L"Picture viewer", L"Viewer\\setup.exe"});
    EXPECT_EQ(program.Entries(), expected);
}

TEST(CatalogAdd, ClearsAnEntryFolderOfTheSameNameFirstAndAppendsASecondEntry) {
    ProgramFolder program;
    program.WriteCatalog(Entries{{L"Viewer", L"Old viewer", L"Viewer\\old.exe"}});
    // Neither old file has a counterpart in Pack, so a copy laid over the old folder without
    // clearing it would leave them behind and the snapshots would differ.
    program.MakeFile(L"Installs\\Viewer\\old.exe", "old");
    program.MakeFile(L"Installs\\Viewer\\Sub\\old.dat", "old");
    program.MakeFile(L"Installs\\Other\\keep.exe", "keep");
    const std::wstring chosen = program.MakePack();

    EXPECT_TRUE(catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"New viewer"}));

    EXPECT_EQ(Snapshot(program.Path(L"Installs\\Viewer")), Snapshot(program.Path(L"Pack")));
    EXPECT_TRUE(program.Exists(L"Installs\\Other\\keep.exe"));
    // Entries are not merged by folder name. The old one keeps its action Viewer\old.exe, although
    // that file went with the cleared folder.
    EXPECT_EQ(program.Entries(), (Entries{{L"Viewer", L"Old viewer", L"Viewer\\old.exe"},
                                          {L"Viewer", L"New viewer", L"Viewer\\setup.exe"}}));
}

TEST(CatalogAdd, WithoutACatalogFileCopiesTheFolderAndRecordsNothing) {
    ProgramFolder program;
    const std::wstring chosen = program.MakePack();

    // False reports that no entry was recorded, not that the copy failed; the folder is in place
    // afterwards and no catalog file is created for it.
    EXPECT_FALSE(catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Viewer"}));

    EXPECT_EQ(Snapshot(program.Path(L"Installs\\Viewer")), Snapshot(program.Path(L"Pack")));
    EXPECT_FALSE(program.Exists(L"Installs\\Details.ini"));
}

TEST(CatalogAdd, RecordsAtTheFirstGapWhichBringsBackTheEntriesBeyondIt) {
    ProgramFolder program;
    program.WriteCatalog(
        "[Buttons]\r\nInstall0=A\r\nInstall1=B\r\nInstall3=D\r\n[Actions]\r\nInstall3=D\\d.exe\r\n");
    const std::wstring chosen = program.MakePack();
    // Makes sure the gap hides Install3 beforehand; otherwise its appearance below would prove
    // nothing.
    ASSERT_EQ(program.Entries().size(), 2u);

    catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Viewer"});

    // The new entry takes the free number 2. That closes the gap between Install1 and Install3, so
    // the list grows from two entries to four.
    EXPECT_EQ(program.Entries(), (Entries{{L"A", L"", L""},
                                          {L"B", L"", L""},
                                          {L"Viewer", L"Viewer", L"Viewer\\setup.exe"},
                                          {L"D", L"", L"D\\d.exe"}}));
}

class CatalogAddRefused : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(CatalogAddRefused, DeletesAndCopiesNothing) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(2));
    program.MakeFile(L"Installs\\Setup0\\setup.exe", "zero");
    program.MakeFile(L"Installs\\a\\b\\inside.txt", "b");
    // What the names would reach beside the catalog folder.
    program.MakeFile(L"x\\keep.txt", "x");
    // The name ".." would resolve to the program folder, where this file lies.
    program.MakeFile(L"Maker.exe", "maker");
    const std::wstring chosen = program.MakePack();
    // Covers the whole program folder and not just Installs\, because a name such as ..\x reaches
    // outside it.
    const Tree before = Snapshot(program.Root());

    EXPECT_THROW(catalog::AddInstall(program.Folder(), {chosen, GetParam(), L"Description"}), Failure);

    EXPECT_EQ(Snapshot(program.Root()), before);
}

INSTANTIATE_TEST_SUITE_P(Names, CatalogAddRefused,
                         ::testing::Values(L"", L"..\\x", L"a\\b", L"C:x", L"..", L"."));

struct UnsavableDescription {
    const char* name;
    std::wstring description;
    std::wstring why; // a part of the message
};

void PrintTo(const UnsavableDescription& value, std::ostream* out) {
    *out << value.name;
}

class CatalogAddUnsavable : public ::testing::TestWithParam<UnsavableDescription> {};

TEST_P(CatalogAddUnsavable, StopsAddBeforeAnythingIsCopied) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(1));
    const std::wstring chosen = program.MakePack();
    const Tree before = Snapshot(program.Root());

    try {
        catalog::AddInstall(program.Folder(), {chosen, L"Viewer", GetParam().description});
        // FAIL returns from the test at once, so an accepted description is reported here and not
        // a second time by the snapshot comparison.
        FAIL() << "a description the catalog file cannot give back must be refused";
    } catch (const Failure& failure) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with this text.
        EXPECT_EQ(failure.Text().rfind(L"The description holds ", 0), 0u);
        EXPECT_NE(failure.Text().find(GetParam().why), std::wstring::npos);
    }
    EXPECT_EQ(Snapshot(program.Root()), before);
}

// The description and the action come back from the file as they were written.
struct ValueCase {
    const char* name;
    std::wstring folder;
    std::wstring fileName;
    std::wstring description;
};

void PrintTo(const ValueCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogAddValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CatalogAddValue, ReadsBackAsWritten) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(1));
    // The returned path is not used, since each case names its own file inside Pack.
    program.MakePack();
    const ValueCase& value = GetParam();

    ASSERT_TRUE(catalog::AddInstall(
        program.Folder(), {program.Path(L"Pack\\" + value.fileName), value.folder, value.description}));

    EXPECT_EQ(program.Entries(),
              (Entries{catalogtest::Numbered(0),
                       {value.folder, value.description, value.folder + L"\\" + value.fileName}}));
}

// Reading drops blanks around a value and one pair of enclosing quotes, so such values survive
// only if writing protects them. The last case has no quoted part by itself: the folder 'Viewer
// and the file setup' join to 'Viewer\setup', which then begins and ends with a quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogAddValue,
    ::testing::Values(ValueCase{"DescriptionWithBlanksAround", L"Viewer", L"setup.exe", L"  Picture viewer "},
                      ValueCase{"DescriptionInQuotes", L"Viewer", L"setup.exe", L"\"Picture viewer\""},
                      ValueCase{"DescriptionInSingleQuotes", L"Viewer", L"setup.exe", L"'Picture viewer'"},
                      ValueCase{"DescriptionInQuotesAndBlanks", L"Viewer", L"setup.exe", L" \" x \" "},
                      ValueCase{"FileNameEndingInABlank", L"Viewer", L"setup.exe ", L"Viewer"},
                      ValueCase{"ActionBetweenSingleQuotes", L"'Viewer", L"setup'", L"Viewer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogAdd, ADescriptionTooLongToComeBackWholeIsRefusedBeforeAnythingIsCopied) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(1));
    const std::wstring chosen = program.MakePack();
    const Tree before = Snapshot(program.Root());

    try {
        // The text of 3000 characters is well over the 2047 that a read gives back, so recording
        // it would lose its end.
        catalog::AddInstall(program.Folder(), {chosen, L"Viewer", std::wstring(3000, L'd')});
        FAIL() << "a description the catalog file would give back cut must be refused";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.Text().find(L"description"), std::wstring::npos);
    }
    EXPECT_EQ(Snapshot(program.Root()), before);
}

// Written as it stands, the line break would end the value and make Install9=x a line of its own
// in the file. The long case is one character over the limit, which pins the boundary at exactly
// 2047.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogAddUnsavable,
    ::testing::Values(UnsavableDescription{"LineBreak", L"Viewer\r\nInstall9=x", L"cannot store"},
                      UnsavableDescription{
                          "LongerThanAReadGivesBack", std::wstring(2048, L'd'),
                          L"2048 characters, more than the 2047 the catalog file can give back"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogAdd, AnEntryFolderThatLinksElsewhereIsNotCleared) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(1));
    program.MakeFile(L"Elsewhere\\precious.txt", "precious");
    program.MakeFolder(L"Installs");
    // Clearing the entry folder through this link would delete the files in Elsewhere, which do
    // not belong to the catalog.
    program.MakeFolderLink(L"Installs\\Viewer", program.Path(L"Elsewhere"));
    const std::wstring chosen = program.MakePack();
    const Tree before = Snapshot(program.Root());

    // Add has to stop with a Failure here; the snapshot shows that the folder behind the link
    // keeps its file.
    EXPECT_THROW(catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Viewer"}), Failure);

    EXPECT_EQ(Snapshot(program.Root()), before);
}

// --- A catalog file that cannot be read ----------------------------------------------------------------

// A handle that shares nothing, as another program holding the file would.
std::shared_ptr<void> HoldExclusively(const std::wstring& path) {
    // A share mode of 0 makes other attempts to open the file fail for as long as this handle
    // stays open.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // FailureOf takes the hold before its try block, so a fixture problem ends the test as an
        // error and cannot pass for the command's own failure.
        throw std::runtime_error("fixture: cannot hold the catalog file");
    }
    // The deleter closes the handle when the last copy goes. Using void as the type lets a case
    // that needs no hold return nullptr instead.
    return std::shared_ptr<void>(handle, CloseHandle);
}

// UTF-16 (little-endian, with its mark) for ASCII text.
std::string Utf16Text(const std::string& ascii) {
    // FF FE is the little-endian mark. For ASCII the low byte is the character itself and the high
    // byte is zero, so "A" becomes 41 00.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The two steps run at different times: make in SetUp, before the first snapshot, and hold around
// the command alone. Held any longer, the file would also be closed to the snapshots that have to
// read it.
struct UnreadableCase {
    const char* name;
    // Puts what cannot be read in the catalog file's place.
    std::function<void(ProgramFolder&)> make;
    // Keeps it unreadable while the returned value lives.
    std::function<std::shared_ptr<void>(ProgramFolder&)> hold = [](ProgramFolder&) { return nullptr; };
};

void PrintTo(const UnreadableCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogUnreadable : public ::testing::TestWithParam<UnreadableCase> {
protected:
    void SetUp() override {
        // The order matters: the snapshot comes last, so that it includes what make and MakePack
        // have created.
        GetParam().make(program);
        program.MakeFile(L"Installs\\Setup0\\setup.exe", "zero");
        chosen = program.MakePack();
        before = Snapshot(program.Root());
    }
    // Runs `command` while the file is unreadable; its failure text.
    std::wstring FailureOf(const std::function<void()>& command) {
        // Needs a name to live until the function returns; an unnamed result would release the
        // file before the command runs.
        const std::shared_ptr<void> held = GetParam().hold(program);
        try {
            command();
        } catch (const Failure& failure) {
            return failure.Text();
        }
        // ADD_FAILURE records the failure and goes on. FAIL cannot be used here, because it
        // returns without a value and this function returns a string.
        ADD_FAILURE() << "a catalog file that cannot be read must stop the command";
        return L"";
    }
    void ExpectTheFileNamedAsUnreadable(const std::wstring& text) const {
        EXPECT_TRUE(text.starts_with(L"Unable to read " + catalog::CatalogFilePath(program.Folder())));
    }

    ProgramFolder program;
    std::wstring chosen;
    Tree before;
};

TEST_P(CatalogUnreadable, ReadingNamesTheFile) {
    ExpectTheFileNamedAsUnreadable(FailureOf([&] { catalog::ReadCatalog(program.Folder()); }));
}

TEST_P(CatalogUnreadable, AddCopiesNothingAndLeavesTheFileWhole) {
    const std::wstring text = FailureOf([&] {
        catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Viewer"});
    });
    // Add has to read the catalog before it clears or copies anything, which is why the same
    // message about reading is expected here.
    ExpectTheFileNamedAsUnreadable(text);
    EXPECT_NE(text.find(L"not added"), std::wstring::npos);
    EXPECT_EQ(Snapshot(program.Root()), before);
}

TEST_P(CatalogUnreadable, RemoveLeavesTheFileWhole) {
    // Row 0 is checked, so there is something to remove. A command that took the unreadable file
    // for an empty list would return without a failure.
    const std::wstring text = FailureOf([&] { catalog::RemoveEntries(program.Folder(), {true, false}); });
    ExpectTheFileNamedAsUnreadable(text);
    EXPECT_EQ(Snapshot(program.Root()), before);
}

// The cases fail at different stages: the first two when the file is opened, the other two when
// its bytes are decoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogUnreadable,
    ::testing::Values(
        UnreadableCase{
            "AFolderInItsPlace",
            [](ProgramFolder& program) { program.MakeFile(L"Installs\\Details.ini\\keep.txt", "keep"); }},
        UnreadableCase{"HeldByAnotherProgram",
                       [](ProgramFolder& program) { program.WriteCatalog(catalogtest::NumberedEntries(2)); },
                       [](ProgramFolder& program) {
                           return HoldExclusively(catalog::CatalogFilePath(program.Folder()));
                       }},
        UnreadableCase{"Utf16TextWithAnOddByte",
                       [](ProgramFolder& program) {
                           // UTF-16 takes two bytes for each unit, so the added "x" leaves half a
                           // unit at the end.
                           program.WriteCatalog(
                               Utf16Text(catalogtest::CatalogText(catalogtest::NumberedEntries(2))) + "x");
                       }},
        // Rewritten, the broken byte would become another character.
        UnreadableCase{"Utf8TextWithABrokenByte",
                       [](ProgramFolder& program) {
                           // In UTF-8 the byte E9 starts a sequence of three, but a line end
                           // follows it here, so the text after the mark is not valid.
                           program.WriteCatalog("\xEF\xBB\xBF[Buttons]\r\nInstall0=A\r\nInstall1=B\r\n"
                                                "[Descriptions]\r\nInstall1=caf\xE9\r\n");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Remove ----------------------------------------------------------------------------------------------

std::vector<bool> CheckedRows(std::size_t count, std::initializer_list<std::size_t> checked) {
    // One flag per row, in list order, as RemoveEntries expects them. The row numbers given must
    // be below count, since the indexing is not checked.
    std::vector<bool> rows(count, false);
    for (std::size_t row : checked) {
        rows[row] = true;
    }
    return rows;
}

struct RemoveCase {
    const char* name;
    std::vector<bool> checked;
    // The original numbers of the entries that stay, in order; their new numbers are their
    // positions in this list.
    std::vector<std::size_t> left;
};

void PrintTo(const RemoveCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(CatalogRemove, RenumbersWhatIsLeftFromInstall0AndLeavesNoTemporaryFile) {
    ProgramFolder program;
    const Entries five = catalogtest::NumberedEntries(5);
    program.WriteCatalog(five);
    program.MakeFile(L"Installs\\Setup1\\setup.exe", "one");

    // True is expected even with nothing checked: the list has entries, so the file is written
    // again with the same ones.
    EXPECT_TRUE(catalog::RemoveEntries(program.Folder(), GetParam().checked));

    Entries expected;
    for (std::size_t n : GetParam().left) {
        // With rows 1 and 3 removed, entries 0, 2 and 4 become Install0, Install1 and Install2.
        // Had they kept their old numbers, reading would stop at the gap after Install0 and give a
        // single entry.
        expected.push_back(five[n]);
    }
    EXPECT_EQ(program.Entries(), expected);
    EXPECT_FALSE(program.Exists(L"Installs\\TempDetails.ini"));
    EXPECT_TRUE(program.Exists(L"Installs\\Setup1\\setup.exe")) << "no entry folder is deleted";
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogRemove,
                         ::testing::Values(RemoveCase{"RowsOneAndThree", CheckedRows(5, {1, 3}), {0, 2, 4}},
                                           RemoveCase{"NothingChecked", CheckedRows(5, {}), {0, 1, 2, 3, 4}},
                                           RemoveCase{"Everything", CheckedRows(5, {0, 1, 2, 3, 4}), {}},
                                           RemoveCase{"FirstAndLast", CheckedRows(5, {0, 4}), {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogRemoveAll, LeavesACatalogFileAfterWhichAddRecordsInstall0) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(3));
    const std::wstring chosen = program.MakePack();

    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(3, {0, 1, 2})));
    // The emptied file has to stay, because AddInstall records nothing when there is no catalog
    // file.
    ASSERT_TRUE(program.Exists(L"Installs\\Details.ini"));
    EXPECT_TRUE(program.Entries().empty());

    EXPECT_TRUE(catalog::AddInstall(program.Folder(), {chosen, L"Viewer", L"Viewer"}));
    EXPECT_EQ(program.Entries(), (Entries{{L"Viewer", L"Viewer", L"Viewer\\setup.exe"}}));
}

TEST(CatalogRemoveNothing, WhenTheListIsEmptyOrTheFileMissing) {
    ProgramFolder program;
    program.MakeFolder(L"Installs");
    const Tree empty = Snapshot(program.Root());
    // Without a file there is nothing to rewrite, so the result is false in spite of the checked
    // row, and no file is created.
    EXPECT_FALSE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));
    EXPECT_EQ(Snapshot(program.Root()), empty);

    program.WriteCatalog("[Buttons]\r\nInstall1=B\r\n");
    const Tree before = Snapshot(program.Root());
    // Install0 is missing, so the list is empty although the file holds Install1. That hidden
    // entry must survive, which means the file is not rewritten.
    EXPECT_FALSE(catalog::RemoveEntries(program.Folder(), {}));
    EXPECT_EQ(Snapshot(program.Root()), before);
}

TEST(CatalogRemoveShown, RewritesOnlyTheEntriesTheListShowsWithTheirValuesFromTheFile) {
    ProgramFolder program;
    // Install3 lies beyond the gap; Install1 has an empty description and no action.
    program.WriteCatalog("[Buttons]\r\nInstall0=A\r\nInstall1=B\r\nInstall3=Beyond\r\n"
                         "[Descriptions]\r\nInstall0=First\r\nInstall1=\r\nInstall3=Beyond the gap\r\n"
                         "[Actions]\r\nInstall0=A\\a.exe\r\nInstall3=Beyond\\b.exe\r\n");

    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));

    EXPECT_EQ(program.Entries(), (Entries{{L"B", L"", L""}}));
    // Entries would not show a leftover Install3 beyond the gap, so the raw bytes are searched.
    EXPECT_EQ(program.CatalogBytes().find("Beyond"), std::string::npos);
    // CatalogEntry has empty text both for an empty value and for a missing one. Reading with the
    // default <missing> tells the two apart.
    const profile::ProfileFile file = profile::ProfileFile::Load(catalog::CatalogFilePath(program.Folder()));
    EXPECT_EQ(file.ReadString(L"Descriptions", L"Install0", L"<missing>"), L"")
        << "an empty value is written as an empty value";
    // One entry is left, as Install0, so the old number 1 must be gone from the file.
    EXPECT_EQ(file.ReadString(L"Buttons", L"Install1", L"<missing>"), L"<missing>");
}

TEST(CatalogRemoveValues, ComeBackAsTheyWereWithTheirEdgeBlanksAndQuotes) {
    ProgramFolder program;
    program.WriteCatalog("[Buttons]\r\nInstall0=A\r\nInstall1=\" B\"\r\n"
                         "[Descriptions]\r\nInstall1=\"  two blanks  \"\r\n"
                         "[Actions]\r\nInstall1=\"'B\\setup'\"\r\n");
    const Entries kept{{L" B", L"  two blanks  ", L"'B\\setup'"}};
    // Confirms that reading strips just the outer double quotes: "  two blanks  " keeps its
    // blanks, and the single quotes inside stay. The rewrite has to add the outer pair again, or
    // the next read would drop both.
    ASSERT_EQ(program.Entries().at(1), kept[0]);

    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));

    EXPECT_EQ(program.Entries(), kept);
}

TEST(CatalogRemoveTemporary, ALeftoverTwinFromAnEarlierRunAddsNothing) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(2));
    // This has the name of the temporary file that removal uses. Writing into it without starting
    // afresh would carry Install5 and the section [Stale] into the catalog.
    program.MakeFile(L"Installs\\TempDetails.ini", "[Buttons]\r\nInstall5=Stale\r\n[Stale]\r\nx=1\r\n");

    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));

    EXPECT_EQ(program.Entries(), (Entries{catalogtest::Numbered(1)}));
    // A stale Install5 would lie beyond the end of the list, where Entries cannot see it.
    EXPECT_EQ(program.CatalogBytes().find("Stale"), std::string::npos);
    EXPECT_FALSE(program.Exists(L"Installs\\TempDetails.ini"));
}

TEST(CatalogRemoveFailure, ACatalogFileThatCannotBeReplacedStaysWholeAndIsReported) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(3));
    // Windows refuses to replace a read-only file but still lets it be read, so the command fails
    // at the final step and not at reading.
    program.SetAttributes(L"Installs\\Details.ini", FILE_ATTRIBUTE_READONLY);
    const std::string before = program.CatalogBytes();

    try {
        catalog::RemoveEntries(program.Folder(), CheckedRows(3, {1}));
        FAIL() << "a catalog file that was not replaced must not pass for removed entries";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.Text().find(L"Details.ini"), std::wstring::npos);
    }
    EXPECT_EQ(program.CatalogBytes(), before);
    // The failed run has to clean up its temporary file as well.
    EXPECT_FALSE(program.Exists(L"Installs\\TempDetails.ini"));
}

TEST(CatalogRemoveEncoding, AUtf8CatalogStaysUtf8WithTextTheAnsiCodePageLacks) {
    ProgramFolder program;
    // The bytes E4 B8 AD are U+4E2D in UTF-8, a character windows-1255 does not have. Saving in
    // the code page would lose it.
    program.WriteCatalog("\xEF\xBB\xBF[Buttons]\r\nInstall0=\xE4\xB8\xAD\r\nInstall1=B\r\n");

    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {1})));

    EXPECT_TRUE(program.CatalogBytes().starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(program.Entries(), (Entries{{L"\u4E2D", L"", L""}}));
}

TEST(CatalogEncoding, TheSameCatalogReadsTheSameInEveryForm) {
    ProgramFolder program;
    const std::string text = catalogtest::CatalogText(catalogtest::NumberedEntries(2));
    // The same text once as UTF-16 and once as UTF-8, each with its mark. The plain code page form
    // is what WriteCatalog is given elsewhere for such entries.
    for (const std::string& bytes : {Utf16Text(text), "\xEF\xBB\xBF" + text}) {
        program.WriteCatalog(bytes);
        EXPECT_EQ(program.Entries(), catalogtest::NumberedEntries(2));
    }
}

// An entry in any script turns the file into UTF-16; once no such entry is left it is windows-1255 again,
// byte for byte as before.
TEST(CatalogEncoding, AnEntryTheCodePageLacksMakesTheFileUtf16UntilItIsRemoved) {
    ProgramFolder program;
    program.WriteCatalog(catalogtest::NumberedEntries(1));
    // Kept for the last comparison, which asks for identical bytes and not just equal entries.
    const std::string ansi = program.CatalogBytes();
    const std::wstring russian = L"\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430";
    // The last character lies beyond U+FFFF and takes two UTF-16 units, so such pairs have to
    // survive writing and reading too.
    const std::wstring description = L"\u5B89\u88C5 \U0001F600";
    program.MakeFile(L"\u0423\u0441\u0442\\setup.exe", "MZ");

    ASSERT_TRUE(catalog::AddInstall(program.Folder(),
                                    {program.Path(L"\u0423\u0441\u0442\\setup.exe"), russian, description}));
    EXPECT_TRUE(program.CatalogBytes().starts_with("\xFF\xFE"));
    EXPECT_EQ(program.Entries(),
              (Entries{catalogtest::Numbered(0), {russian, description, russian + L"\\setup.exe"}}));
    EXPECT_TRUE(program.Exists(L"Installs\\" + russian + L"\\setup.exe"));

    // Removes the plain entry and keeps the Russian one, so the file must still be UTF-16 after
    // the rewrite.
    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));
    EXPECT_EQ(program.Entries(), (Entries{{russian, description, russian + L"\\setup.exe"}}));
    EXPECT_TRUE(program.CatalogBytes().starts_with("\xFF\xFE"));

    // Adds the numbered entry again with its original values, now as Install1. Removing row 0 then
    // drops the Russian entry and moves this one back to Install0, as in the bytes saved at the
    // start.
    ASSERT_TRUE(catalog::AddInstall(program.Folder(), {program.MakePack(), L"Setup0", L"Install number 0"}));
    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), CheckedRows(2, {0})));
    EXPECT_EQ(program.CatalogBytes(), ansi);
    EXPECT_FALSE(program.Exists(L"Installs\\TempDetails.ini"));
}

// Row and entry numbers go well past what 8 bits hold.
TEST(CatalogLong, MoreThan256EntriesReadRemoveAndGrowCorrectly) {
    ProgramFolder program;
    const Entries all = catalogtest::NumberedEntries(300);
    program.WriteCatalog(all);
    ASSERT_EQ(program.Entries(), all);

    // The first and last rows, plus 255 and 256 on either side of the 8-bit limit, where a narrow
    // counter would start again at 0.
    const std::vector<bool> checked = CheckedRows(300, {0, 255, 256, 299});
    ASSERT_TRUE(catalog::RemoveEntries(program.Folder(), checked));
    Entries expected;
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (!checked[n]) {
            expected.push_back(all[n]);
        }
    }
    EXPECT_EQ(program.Entries(), expected);

    catalog::AddInstall(program.Folder(), {program.MakePack(), L"Viewer", L"Viewer"});
    const profile::ProfileFile file = profile::ProfileFile::Load(catalog::CatalogFilePath(program.Folder()));
    // Of 300 entries 296 are left, numbered 0 to 295, so the new one must be Install296. Cut to 8
    // bits, that number would be 40 and would overwrite an existing entry.
    EXPECT_EQ(file.ReadString(L"Buttons", L"Install296", L""), L"Viewer");
}

} // namespace
