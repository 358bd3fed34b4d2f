/*
 * Pins down, byte for byte, how ProfileFile parses and rewrites INI-style text, using real files
 * in temporary folders. The usual path is to put raw bytes on disk, Load them, read or WriteString
 * on the loaded object, Save, then compare the bytes on disk or Load afresh and read again. Three
 * parameterized suites run tables of cases: odd layouts, values that cannot be stored, and values
 * near the length limit. The remaining tests cover batches through WriteProfileStrings, encodings,
 * and failures that must leave the folder as it was.
 */
#include "menufile/ProfileFile.h"
#include "base/UnencodableText.h"
#include "base/WholeFile.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using profile::ProfileEntry;
using profile::ProfileFile;
using namespace testfiles;
using namespace std::string_literals;

// Files the profile functions read in their own way. Each is read for [Sec] Key, then Key is written
// with the value "new": `written` is the whole file after that write.
struct TrickyFile {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    std::string name;
    std::optional<std::string> file; // nullopt: there is no file
    std::optional<std::string> read; // nullopt: the caller's default
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrickyFile. Failures then show the case name instead of a dump of the struct.
void PrintTo(const TrickyFile& c, std::ostream* out) {
    *out << c.name;
}

// Ten digits, then ten letters, and so on, so that a cut shows where it happened.
std::string LongValue(std::size_t length) {
    std::string value;
    // Indexes 0 to 9 give 0 to 9, and 10 to 19 give a to j. Index 2046 gives 6, because 2046 / 10
    // = 204 is even, so a value cut to 2047 characters ends in 6 and one character more would end
    // in 7.
    for (std::size_t i = 0; i < length; ++i)
        value += static_cast<char>((i / 10) % 2 == 0 ? '0' + i % 10 : 'a' + i % 10);
    return value;
}

std::vector<TrickyFile> TrickyFiles() {
    // Replacing a value swaps everything between the equals sign and the line end, and keeps that
    // line's own ending. A new key goes after the last key line of the first matching section, or
    // right under its header if it has none, so comments and blank lines stay below it. Added
    // lines end in CRLF even in an LF or CR file, and an unfinished last line gets a CRLF first.
    // Literals with a NUL inside need the s suffix, or the string would stop at that NUL.
    std::vector<TrickyFile> cases = {
        {"plain", "[Sec]\r\nKey=v\r\n", "v", "[Sec]\r\nKey=new\r\n"},
        {"names_ignore_case", "[SEC]\r\nkey=v\r\n", "v", "[SEC]\r\nkey=new\r\n"},
        {"comment_line", "[Sec]\r\n;Key=c\r\nKey=v\r\n", "v", "[Sec]\r\n;Key=c\r\nKey=new\r\n"},
        {"comment_only", "[Sec]\r\n  ;Key=c\r\n\r\n", std::nullopt, "[Sec]\r\nKey=new\r\n  ;Key=c\r\n\r\n"},
        {"semicolon_inside_value", "[Sec]\r\nKey=a ;b\r\n", "a ;b", "[Sec]\r\nKey=new\r\n"},
        {"equals_inside_value", "[Sec]\r\nKey=a=b\r\n", "a=b", "[Sec]\r\nKey=new\r\n"},
        {"line_without_equals", "[Sec]\r\nKey\r\nOther=1\r\n", std::nullopt,
         "[Sec]\r\nKey\r\nOther=1\r\nKey=new\r\n"},
        {"duplicate_sections_first_wins", "[Sec]\r\nKey=1\r\n[sec]\r\nKey=2\r\n", "1",
         "[Sec]\r\nKey=new\r\n[sec]\r\nKey=2\r\n"},
        {"key_only_in_second_duplicate_section", "[Sec]\r\nA=1\r\n\r\n[Sec]\r\nKey=2\r\n", std::nullopt,
         "[Sec]\r\nA=1\r\nKey=new\r\n\r\n[Sec]\r\nKey=2\r\n"},
        {"duplicate_keys_first_wins", "[Sec]\r\nKey=1\r\nKEY=2\r\n", "1", "[Sec]\r\nKey=new\r\nKEY=2\r\n"},
        {"header_with_blanks_inside", "[ Sec\t]\r\nKey=v\r\n", "v", "[ Sec\t]\r\nKey=new\r\n"},
        {"header_without_bracket", "[Sec\r\nKey=v\r\n", "v", "[Sec\r\nKey=new\r\n"},
        {"header_indented_with_text_after", "  [Sec] ; note\r\nKey=v\r\n", "v",
         "  [Sec] ; note\r\nKey=new\r\n"},
        {"header_ends_at_first_bracket", "[Se]c]\r\nKey=v\r\n", std::nullopt,
         "[Se]c]\r\nKey=v\r\n[Sec]\r\nKey=new\r\n"},
        {"blanks_around_key_and_value", "[Sec]\r\n \tKey \t= \t v w \t\r\n", "v w",
         "[Sec]\r\n \tKey \t=new\r\n"},
        {"double_quotes_keep_inner_blanks", "[Sec]\r\nKey= \"  v  \" \r\n", "  v  ", "[Sec]\r\nKey=new\r\n"},
        {"single_quotes", "[Sec]\r\nKey='v'\r\n", "v", "[Sec]\r\nKey=new\r\n"},
        {"only_the_outer_quotes", "[Sec]\r\nKey=\"\"x\"\"\r\n", "\"x\"", "[Sec]\r\nKey=new\r\n"},
        {"mismatched_quotes_stay", "[Sec]\r\nKey=\"v'\r\n", "\"v'", "[Sec]\r\nKey=new\r\n"},
        {"lone_quote_stays", "[Sec]\r\nKey=\"\r\n", "\"", "[Sec]\r\nKey=new\r\n"},
        {"inner_quotes_stay", "[Sec]\r\nKey=a\"b\"\r\n", "a\"b\"", "[Sec]\r\nKey=new\r\n"},
        {"empty_value_is_not_the_default", "[Sec]\r\nKey=\r\n", "", "[Sec]\r\nKey=new\r\n"},
        {"blank_value_is_empty", "[Sec]\r\nKey=  \t\r\n", "", "[Sec]\r\nKey=new\r\n"},
        {"empty_quotes_are_empty", "[Sec]\r\nKey=\"\"\r\n", "", "[Sec]\r\nKey=new\r\n"},
        {"missing_key_goes_after_last_key", "[Sec]\r\nA=1\r\n; end\r\n\r\n[Next]\r\nB=2\r\n", std::nullopt,
         "[Sec]\r\nA=1\r\nKey=new\r\n; end\r\n\r\n[Next]\r\nB=2\r\n"},
        {"missing_section_goes_at_the_end", "[Other]\r\nKey=1\r\n", std::nullopt,
         "[Other]\r\nKey=1\r\n[Sec]\r\nKey=new\r\n"},
        {"key_before_any_section", "Key=0\r\n[Sec]\r\n", std::nullopt, "Key=0\r\n[Sec]\r\nKey=new\r\n"},
        {"lf_only", "[Sec]\nA=1\nKey=v\n[B]\nC=2\n", "v", "[Sec]\nA=1\nKey=new\n[B]\nC=2\n"},
        {"lf_only_new_key", "[Sec]\nA=1\n\n", std::nullopt, "[Sec]\nA=1\nKey=new\r\n\n"},
        {"cr_only", "[Sec]\rA=1\rKey=v\rB=1", "v", "[Sec]\rA=1\rKey=new\rB=1"},
        {"cr_only_new_section", "[A]\rB=1\r", std::nullopt, "[A]\rB=1\r[Sec]\r\nKey=new\r\n"},
        {"no_final_newline", "[Sec]\r\nKey=v", "v", "[Sec]\r\nKey=new"},
        {"no_final_newline_new_key", "[Sec]\r\nA=1", std::nullopt, "[Sec]\r\nA=1\r\nKey=new\r\n"},
        {"no_final_newline_new_section", "[A]\r\nB=1", std::nullopt, "[A]\r\nB=1\r\n[Sec]\r\nKey=new\r\n"},
        {"header_ends_the_file", "[Sec", std::nullopt, "[Sec\r\nKey=new\r\n"},
        {"empty_file", "", std::nullopt, "[Sec]\r\nKey=new\r\n"},
        {"missing_file", std::nullopt, std::nullopt, "[Sec]\r\nKey=new\r\n"},
        {"hebrew_and_nul_bytes_kept", "[Sec]\r\n\xE0\xE1=\0\xFF\r\nKey=v\r\n"s, "v",
         "[Sec]\r\n\xE0\xE1=\0\xFF\r\nKey=new\r\n"s},
        // A caller of the profile functions sees a value up to its first NUL, so a save can store it.
        {"nul_ends_the_value", "[Sec]\r\nKey=ab\0cd\r\n"s, "ab", "[Sec]\r\nKey=new\r\n"},
        {"nul_inside_quotes", "[Sec]\r\nKey=\" a\0b \"\r\n"s, " a", "[Sec]\r\nKey=new\r\n"},
    };
    // The lengths straddle the limit: a read gives back at most 2047 characters. The expected file
    // is the same for each, since a write replaces the whole old value, including the part a read
    // would have cut.
    for (const std::size_t length : {2046u, 2047u, 2048u, 2049u, 3000u}) {
        cases.push_back({"value_of_" + std::to_string(length), "[Sec]\r\nKey=" + LongValue(length) + "\r\n",
                         LongValue(std::min<std::size_t>(length, 2047)), "[Sec]\r\nKey=new\r\n"});
    }
    // The quotes come off before the cut. Cutting first would lose the closing quote, so the
    // opening one would stay as a mismatched quote and leave room for just 2046 characters of the
    // value.
    cases.push_back({"quoted_value_of_2049", "[Sec]\r\nKey=\"" + LongValue(2049) + "\"\r\n", LongValue(2047),
                     "[Sec]\r\nKey=new\r\n"});
    return cases;
}

class TrickyFileTest : public ::testing::TestWithParam<TrickyFile> {
protected:
    TempFolder folder;
    // Built from folder, so it must be declared after it: members are initialized in declaration
    // order.
    const std::wstring file = folder / "menu.ini";
};

TEST_P(TrickyFileTest, ReadsAsTheProfileFunctionsAndWritesOnlyTheValue) {
    const TrickyFile& c = GetParam();
    // With no file written, Load has to yield an empty profile rather than fail, and the later
    // Save has to create the file.
    if (c.file)
        WriteBytes(file, *c.file);

    ProfileFile profile = ProfileFile::Load(file);
    EXPECT_EQ(profile.ReadString(L"Sec", L"Key", L"(default)"), c.read ? Wide(*c.read) : L"(default)");

    profile.WriteString(L"Sec", L"Key", L"new");
    profile.Save();
    EXPECT_EQ(ReadBytes(file), c.written);
    // A fresh Load with the names in another case shows that the write landed where a read looks
    // first, which matters when sections or keys are duplicated.
    EXPECT_EQ(ProfileFile::Load(file).ReadString(L"sec", L"KEY", L"(default)"), L"new");
}

INSTANTIATE_TEST_SUITE_P(Table, TrickyFileTest, ::testing::ValuesIn(TrickyFiles()),
                         [](const auto& info) { return info.param.name; });

// Starts with an empty folder, so a test that loads without writing bytes first works on a missing
// file. It is also the base of the two parameterized suites below.
class ProfileFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::wstring file = folder / "menu.ini";
};

// Writing and reading are deliberately not mirror images. The write stores blanks and quotes
// untouched, while the read strips the outer blanks and then one pair of quotes, so the value
// comes back as the bare word. An empty value that is present reads as empty, not as the default.
TEST_F(ProfileFileTest, ValueIsWrittenExactlyAsGivenAndReadByTheRules) {
    ProfileFile profile = ProfileFile::Load(file);
    profile.WriteString(L"Sec", L"Key", L"  \"quoted\"  ");
    profile.WriteString(L"Sec", L"Empty", L"");
    profile.Save();
    EXPECT_EQ(ReadBytes(file), "[Sec]\r\nKey=  \"quoted\"  \r\nEmpty=\r\n");
    const ProfileFile again = ProfileFile::Load(file);
    EXPECT_EQ(again.ReadString(L"Sec", L"Key", L"-"), L"quoted");
    EXPECT_EQ(again.ReadString(L"Sec", L"Empty", L"-"), L"");
}

TEST_F(ProfileFileTest, EveryByteOfAValueSurvivesAReadAndAWrite) {
    // Every byte a value may hold, with none at its ends that a read would drop.
    std::string value = "x";
    // Starts at 1 because a NUL would end the value, and skips CR and LF because they would end
    // the line. That leaves 253 bytes plus the leading x, 254 in all, well under the read limit.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            value += static_cast<char>(b);
    }
    // The comment, the mixed line ends and the missing final newline are part of the check, since
    // the saved file must equal this string exactly.
    const std::string original = "; kept\n[Sec]\r\nKey=" + value + "\r\nOther=\xF9\xEC\xE5\xED";
    WriteBytes(file, original);

    ProfileFile profile = ProfileFile::Load(file);
    const std::wstring text = profile.ReadString(L"Sec", L"Key", L"");
    // Each byte must become one wide character. A byte dropped or merged here could not be
    // restored by the write below.
    EXPECT_EQ(text.size(), value.size());
    EXPECT_EQ(profile.ReadString(L"Sec", L"Other", L""), L"\x05E9\x05DC\x05D5\x05DD");
    profile.WriteString(L"Sec", L"Key", text);
    profile.WriteString(L"Sec", L"Other", L"\x05E9\x05DC\x05D5\x05DD");
    profile.Save();
    EXPECT_EQ(ReadBytes(file), original);
}

TEST_F(ProfileFileTest, ABatchGivesTheBytesOfWritesOneByOne) {
    const std::string original = "; notes\n[B]\rold=1\r\n\r\n[a]\r\nX=1\r\nodd line\r\n[C]\r\nY=\"q\"";
    // The entries mix cases that could go wrong when grouped: sections out of order and in another
    // case, a new key listed before a change to an existing one in the same section, and a new
    // section whose key is given twice, where the later value wins.
    const std::vector<ProfileEntry> entries = {
        {L"A", L"x", L"2"}, {L"B", L"new", L""}, {L"D", L"k", L"v"},        {L"c", L"Y", L" q "},
        {L"A", L"Z", L"3"}, {L"D", L"k", L"w"},  {L"B", L"OLD", L"\x05D0"},
    };
    const std::wstring oneByOne = folder / "one-by-one.ini";
    WriteBytes(file, original);
    WriteBytes(oneByOne, original);

    profile::WriteProfileStrings(file, entries);
    // Loads and saves again for each entry, so each write sees the file the one before it left.
    // That is the behavior the batch has to match.
    for (const ProfileEntry& entry : entries) {
        ProfileFile profile = ProfileFile::Load(oneByOne);
        profile.WriteString(entry.section, entry.key, entry.value);
        profile.Save();
    }
    EXPECT_EQ(ReadBytes(file), ReadBytes(oneByOne));
    // The exact bytes are checked as well, because two equal results could share the same mistake.
    // Z lands after X and before the line without an equals sign, and the unfinished Y line gets a
    // CRLF before the new section.
    EXPECT_EQ(ReadBytes(file),
              "; notes\n[B]\rold=\xE0\r\nnew=\r\n\r\n[a]\r\nX=2\r\nZ=3\r\nodd line\r\n[C]\r\nY= q "
              "\r\n[D]\r\nk=w\r\n");
}

struct RefusedValue {
    const char* name;
    std::wstring value;
};

void PrintTo(const RefusedValue& c, std::ostream* out) {
    *out << c.name;
}

// ProfileFileTest already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class RefusedValueTest : public ProfileFileTest, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedValueTest, IsReportedAndChangesNothing) {
    WriteBytes(file, "[Sec]\r\nKey=old\r\n");
    ProfileFile profile = ProfileFile::Load(file);
    // Key exists and Fresh does not, so both the replacing and the inserting path must refuse the
    // value before they alter anything.
    EXPECT_THROW(profile.WriteString(L"Sec", L"Key", GetParam().value), UnencodableText);
    EXPECT_THROW(profile.WriteString(L"Sec", L"Fresh", GetParam().value), UnencodableText);
    EXPECT_EQ(profile.Bytes(), "[Sec]\r\nKey=old\r\n");
}

// A stored line feed would turn the rest of the value into a line of its own, here a key named
// Sec2, and a stored NUL would end the value on the next read. The surrogate literal is split
// because b is a hex digit and would join the escape. The NUL case passes a length of 3, without
// which the string would be just a.
INSTANTIATE_TEST_SUITE_P(Table, RefusedValueTest,
                         ::testing::Values(RefusedValue{"unpaired_surrogate", L"a\xD800"
                                                                              L"b"},
                                           RefusedValue{"line_feed", L"a\nSec2=x"},
                                           RefusedValue{"carriage_return", L"a\r"},
                                           RefusedValue{"nul", std::wstring(L"a\0b", 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value the next read would give back cut is refused: the save after that read would store the cut.
struct LengthCase {
    const char* name;
    // True puts the UTF-8 byte order mark in front of the file, which changes the unit the limit
    // is counted in.
    bool utf8File;
    std::wstring value;
    bool refused;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

class ValueLengthTest : public ProfileFileTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ValueLengthTest, IsRefusedOnlyWhenAReadWouldCutIt) {
    const std::string original =
        std::string(GetParam().utf8File ? "\xEF\xBB\xBF" : "") + "[Sec]\r\nKey=old\r\n";
    WriteBytes(file, original);
    ProfileFile profile = ProfileFile::Load(file);
    if (GetParam().refused) {
        EXPECT_THROW(profile.WriteString(L"Sec", L"Key", GetParam().value), profile::OverlongValue);
        // The length check has to cover a key that is being added, not just one that is being
        // replaced.
        EXPECT_THROW(profile.WriteString(L"Sec", L"Fresh", GetParam().value), profile::OverlongValue);
        EXPECT_EQ(profile.Bytes(), original);
        return;
    }
    profile.WriteString(L"Sec", L"Key", GetParam().value);
    profile.Save();
    const std::wstring readBack = ProfileFile::Load(file).ReadString(L"Sec", L"Key", L"");
    // The minimum is exact for the accepted cases because those with blanks or quotes hold 2047
    // characters inside: 2051 given with blanks, 2047 read back. An accepted case with blanks or
    // quotes around a shorter value would need another expectation.
    EXPECT_EQ(readBack.size(), std::min<std::size_t>(GetParam().value.size(), 2047)) << "nothing is cut";
}

// One UTF-16 unit, which takes the single byte E0 in a code page file but the two bytes D7 90 in a
// UTF-8 one.
const std::wstring kAlef = L"\x05D0";

// Takes a string rather than a character because an emoji is two UTF-16 units and cannot be passed
// to the fill constructor of std::wstring.
std::wstring Repeated(const std::wstring& text, std::size_t times) {
    std::wstring all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

// Cases come in pairs around the limit of 2047 units. In UTF-8, 1023 Hebrew letters make 2046
// bytes and fit, while 1024 make 2048 and do not. In UTF-16, 1023 emoji and a letter make exactly
// 2047 units, and 1024 emoji make 2048.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueLengthTest,
    ::testing::Values(
        LengthCase{"ansi_2047", false, std::wstring(2047, L'a'), false},
        LengthCase{"ansi_2048", false, std::wstring(2048, L'a'), true},
        LengthCase{"ansi_3000", false, std::wstring(3000, L'a'), true},
        LengthCase{"ansi_hebrew_2048", false, std::wstring(2048, kAlef[0]), true},
        // A read drops the blanks and the quotes before it counts.
        LengthCase{"ansi_2047_with_blanks_around", false, L"  " + std::wstring(2047, L'a') + L"  ", false},
        LengthCase{"ansi_2047_in_quotes", false, L"\"" + std::wstring(2047, L'a') + L"\"", false},
        LengthCase{"ansi_2048_in_quotes", false, L"'" + std::wstring(2048, L'a') + L"'", true},
        // UTF-8 counts bytes: a Hebrew letter takes two.
        LengthCase{"utf8_hebrew_1023", true, std::wstring(1023, kAlef[0]), false},
        LengthCase{"utf8_hebrew_1024", true, std::wstring(1024, kAlef[0]), true},
        // Text the code page lacks makes the file UTF-16, which counts UTF-16 units: an emoji takes two.
        LengthCase{"utf16_cyrillic_2047", false, std::wstring(2047, L'\x0416'), false},
        LengthCase{"utf16_cyrillic_2048", false, std::wstring(2048, L'\x0416'), true},
        LengthCase{"utf16_emoji_1023_and_a_letter", false, Repeated(Emoji(), 1023) + L"a", false},
        LengthCase{"utf16_emoji_1024", false, Repeated(Emoji(), 1024), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFileTest, AnOverlongValueSaysHowLongItIsAndWhatFits) {
    ProfileFile profile = ProfileFile::Load(file);
    // Uses try and catch rather than EXPECT_THROW because the text built from the exception is
    // checked too. FAIL keeps the test from passing when nothing is thrown.
    try {
        profile.WriteString(L"Sec", L"Key", std::wstring(3000, L'a'));
        FAIL() << "a value a read would cut was taken";
    } catch (const profile::OverlongValue& refused) {
        EXPECT_EQ(refused.Describe(L"menu file"),
                  L"3000 characters, more than the 2047 the menu file can give back");
    }
}

TEST_F(ProfileFileTest, ReadOnlyFileIsNotReplaced) {
    WriteBytes(file, "[Sec]\r\nKey=old\r\n");
    MakeReadOnly(file);
    ProfileFile profile = ProfileFile::Load(file);
    // Outside the try block on purpose: changing the loaded text must succeed, and the read-only
    // state matters first when Save runs.
    profile.WriteString(L"Sec", L"Key", L"new");
    try {
        profile.Save();
        FAIL() << "a read-only file was written";
    } catch (const wholefile::WriteFailure& failure) {
        EXPECT_EQ(failure.Text(), L"Unable to write to " + file);
    }
    EXPECT_EQ(ReadBytes(file), "[Sec]\r\nKey=old\r\n");
    // The folder listing shows that the failed save left no temporary file behind.
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"menu.ini"});
}

// A missing file counts as empty and is created by a save, but a missing folder is an error the
// caller must hear about, not something to create.
TEST_F(ProfileFileTest, MissingFolderIsNotCreated) {
    const std::wstring inMissing = folder / (fs::path("missing") / "menu.ini");
    const std::vector<ProfileEntry> entries = {{L"Sec", L"Key", L"v"}};
    EXPECT_THROW(profile::WriteProfileStrings(inMissing, entries), wholefile::WriteFailure);
    EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

TEST_F(ProfileFileTest, FolderInTheFilesPlaceIsAFailureNotADefault) {
    fs::create_directory(FsPath(file));
    // Something that exists but cannot be read must not pass for a missing file, or callers would
    // get defaults and might then save over it.
    EXPECT_THROW(ProfileFile::Load(file), wholefile::ReadFailure);
    const std::vector<ProfileEntry> entries = {{L"Sec", L"Key", L"v"}};
    // Through WriteProfileStrings the same obstacle surfaces as a WriteFailure, not as the
    // ReadFailure that Load throws, so callers of the batch function catch the write error here.
    EXPECT_THROW(profile::WriteProfileStrings(file, entries), wholefile::WriteFailure);
    EXPECT_TRUE(fs::is_directory(FsPath(file)));
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"menu.ini"});
}

TEST_F(ProfileFileTest, StaleTemporaryFileIsReplacedAndGone) {
    // Occupies the very path a save uses for its temporary file. The save must replace it, not
    // fail because the name is taken, and none of the old text may reach the result.
    WriteBytes(wholefile::TemporaryPathFor(file), "left from a crash");
    const std::vector<ProfileEntry> entries = {{L"Sec", L"Key", L"v"}};
    profile::WriteProfileStrings(file, entries);
    EXPECT_EQ(ReadBytes(file), "[Sec]\r\nKey=v\r\n");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"menu.ini"});
}

TEST_F(ProfileFileTest, Utf8MarkedFileIsReadAndWrittenAsUtf8) {
    const std::string hebrewUtf8 = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    WriteBytes(file, "\xEF\xBB\xBF[Sec]\r\nKey=" + hebrewUtf8 + "\r\n");
    ProfileFile profile = ProfileFile::Load(file);
    EXPECT_EQ(profile.ReadString(L"Sec", L"Key", L""), L"\x05E9\x05DC\x05D5\x05DD");
    // The first character has no place in the Hebrew code page. Since the file is marked as UTF-8,
    // it is stored as E4 B8 AD, and the mark and the existing value keep their bytes.
    profile.WriteString(L"Sec", L"Other", L"\x4E2D\x05D0");
    profile.Save();
    EXPECT_EQ(ReadBytes(file),
              "\xEF\xBB\xBF[Sec]\r\nKey=" + hebrewUtf8 + "\r\nOther=\xE4\xB8\xAD\xD7\x90\r\n");
}

TEST_F(ProfileFileTest, Utf8ValueCutAtTheLimitLosesTheCutCharacterOnly) {
    // 2046 ASCII bytes and a two-byte letter: the limit falls inside the letter.
    WriteBytes(file, "\xEF\xBB\xBF[Sec]\r\nKey=" + std::string(2046, 'a') + "\xD7\x90\r\n");
    EXPECT_EQ(ProfileFile::Load(file).ReadString(L"Sec", L"Key", L""), std::wstring(2046, L'a'));
}

TEST_F(ProfileFileTest, HebrewFolderNameWorks) {
    const fs::path hebrewFolder = folder.Path() / fs::path(u8"\u05E4\u05E8\u05D5\u05D9\u05E7\u05D8");
    fs::create_directory(hebrewFolder);
    const std::wstring hebrewFile = PathText(hebrewFolder / "menu.ini");
    const std::vector<ProfileEntry> entries = {{L"Sec", L"Key", L"\x05D0"}};
    profile::WriteProfileStrings(hebrewFile, entries);
    // Reading back through the same code would succeed even if both calls garbled the folder name
    // in the same way, so the file is also looked up through the filesystem library.
    EXPECT_EQ(ProfileFile::Load(hebrewFile).ReadString(L"Sec", L"Key", L""), L"\x05D0");
    // The name reached the system whole: the file is where the folder's own name says.
    EXPECT_TRUE(fs::is_regular_file(hebrewFolder / "menu.ini"));
}

} // namespace
