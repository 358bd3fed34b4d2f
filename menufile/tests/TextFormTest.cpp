/*
 * Checks which text form a profile file takes and what reading it gives back. The tests write raw
 * bytes, load them into a ProfileFile, change values in memory and compare Bytes() or the saved
 * file. Text that windows-1255 holds stays in it, other text turns the file to UTF-16, and a file
 * marked as UTF-8 keeps that form. Bytes that break their form are refused or replaced, depending
 * on the BrokenText given to Load.
 */
#include "menufile/TextForm.h"
#include "base/Utf8.h"
#include "base/tests/TestFiles.h"
#include "menufile/ProfileFile.h"
#include "menufile/Utf16.h"
#include "menufile/Windows1255.h"

#include <gtest/gtest.h>

namespace {

using profile::ProfileEntry;
using profile::ProfileFile;
using textform::BrokenText;
using namespace testfiles;
using namespace std::string_literals;

class TextFormTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::wstring file = folder / "menu.ini";
};

const std::wstring kRussian = L"\x0423\x0441\x0442\x0430\x043D\x043E\x0432\x043A\x0430"; // Установка
// In windows-1255 these four letters are the bytes F9 EC E5 ED used below.
const std::wstring kShalom = L"\x05E9\x05DC\x05D5\x05DD";

TEST_F(TextFormTest, TextTheCodePageLacksIsWrittenAsUtf16WithTheseExactBytes) {
    const std::vector<ProfileEntry> entries = {{L"S", L"K", L"\x0416" + Emoji()}, {L"S", L"E", L""}};
    // U+0416 is stored as 16 04 and the emoji as the pair D83D DE00, low byte first. The expected
    // bytes need the s suffix, because a plain literal would end at the 00.
    profile::WriteProfileStrings(file, entries);
    EXPECT_EQ(ReadBytes(file),
              "\xFF\xFE"s + Utf16Ascii("[S]\r\nK=") + "\x16\x04\x3D\xD8\x00\xDE"s + Utf16Ascii("\r\nE=\r\n"));
    // Section and key names are found whatever their case.
    EXPECT_EQ(ProfileFile::Load(file).ReadString(L"s", L"k", L""), L"\x0416" + Emoji());
}

TEST_F(TextFormTest, AFileTheCodePageHoldsKeepsItsBytesAndTurnsUtf16OnlyWhenItMust) {
    // Mixed line ends, a comment, undefined bytes and no final line break: a save that tidied any
    // of them would change the bytes.
    const std::string original = "; note\n[Sec]\r\nKey=\xF9\xEC\xE5\xED\r\nOdd=\x81\xFF";
    WriteBytes(file, original);
    ProfileFile profile = ProfileFile::Load(file);
    profile.WriteString(L"Sec", L"Key", kShalom);
    EXPECT_EQ(profile.Bytes(), original) << "the code page holds it all";

    profile.WriteString(L"Sec", L"Key", kShalom + L" " + kRussian);
    profile.Save();
    const std::string unicode = ReadBytes(file);
    ASSERT_EQ(unicode.substr(0, 2), "\xFF\xFE");
    ProfileFile again = ProfileFile::Load(file);
    EXPECT_EQ(again.ReadString(L"Sec", L"Key", L""), kShalom + L" " + kRussian);
    // Every character of the code page, the undefined bytes' own ones too, survives the other form.
    EXPECT_EQ(again.ReadString(L"Sec", L"Odd", L""), L"\x0081\xF896");

    // Although it was loaded as UTF-16 this time, the file goes back to one byte a character.
    again.WriteString(L"Sec", L"Key", kShalom);
    EXPECT_EQ(again.Bytes(), original) << "back in the code page once it holds the text again";
}

TEST_F(TextFormTest, AUtf8FileStaysUtf8) {
    WriteBytes(file, "\xEF\xBB\xBF[Sec]\r\nKey=a\r\n");
    ProfileFile profile = ProfileFile::Load(file);
    profile.WriteString(L"Sec", L"Key", kRussian);
    EXPECT_EQ(profile.Bytes(), "\xEF\xBB\xBF[Sec]\r\nKey=" + utf8::Encode(Units(kRussian)) + "\r\n");
    // Unlike UTF-16, UTF-8 is kept even when the code page could hold the text.
    profile.WriteString(L"Sec", L"Key", L"a");
    EXPECT_EQ(profile.Bytes(), "\xEF\xBB\xBF[Sec]\r\nKey=a\r\n");
}

// The same file in each form a reader takes.
struct FormCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

// Swaps the bytes of each unit. The input carries no mark; the table puts FE FF in front itself.
std::string Utf16Big(std::string_view littleEndian) {
    std::string bytes(littleEndian);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

const std::string kHebrewLines =
    "; \xF9\xEC\xE5\xED\r\n[Title]\r\nCaption = \"\xF9\xEC\xE5\xED\" \r\n[ButtonsVisible]\n"
    "Button1Visible=True";

std::string Utf16Text(utf16::TextView text) {
    return utf16::EncodeLittleEndian(text);
}

// TextFormTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FormsReadTheSame : public TextFormTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormsReadTheSame, InTheMakerAndOnTheDisc) {
    WriteBytes(file, GetParam().bytes);
    for (const BrokenText broken : {BrokenText::Refuse, BrokenText::Replace}) {
        const ProfileFile profile = ProfileFile::Load(file, broken);
        // The names differ in case from the file, and the value has spaces and quotes around it
        // that the reader drops.
        EXPECT_EQ(profile.ReadString(L"title", L"CAPTION", L"-"), kShalom);
        EXPECT_EQ(profile.ReadString(L"ButtonsVisible", L"Button1Visible", L"-"), L"True");
        EXPECT_EQ(profile.ReadString(L"ButtonsVisible", L"Button2Visible", L"-"), L"-");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormsReadTheSame,
    ::testing::Values(
        FormCase{"windows1255", kHebrewLines},
        FormCase{"utf16_little_endian", "\xFF\xFE" + Utf16Text(windows1255::Decode(kHebrewLines))},
        FormCase{"utf16_big_endian", "\xFE\xFF" + Utf16Big(Utf16Text(windows1255::Decode(kHebrewLines)))},
        FormCase{"utf8", "\xEF\xBB\xBF" + utf8::Encode(windows1255::Decode(kHebrewLines))}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are not the text their mark claims: the maker names the file and the line, the disc reads
// what it can.
struct BrokenCase {
    const char* name;
    std::string bytes;
    // Counted from 1; the first broken line when there are several.
    std::size_t line;
    std::wstring caption; // as the disc reads it
    std::wstring next;    // the key after it, "-" for none
    const wchar_t* form;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kUtf16Head = "\xFF\xFE" + Utf16Ascii("[Title]\r\nCaption=");

class BrokenTextTest : public TextFormTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTextTest, IsAFailureNamingTheLineForTheMakerAndReplacedOnTheDisc) {
    const BrokenCase& c = GetParam();
    WriteBytes(file, c.bytes);
    try {
        ProfileFile::Load(file);
        FAIL() << "broken text was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), L"Unable to read " + file + L": line " + std::to_wstring(c.line) +
                                      L" is not " + c.form + L" text, as the file's first bytes say it is");
    }
    const std::vector<ProfileEntry> entries = {{L"Title", L"Caption", L"new"}};
    // Writing has to fail as well, even where it would replace the broken value itself, and must
    // leave the file as it was.
    EXPECT_THROW(profile::WriteProfileStrings(file, entries), Failure);
    EXPECT_EQ(ReadBytes(file), c.bytes);

    const ProfileFile disc = ProfileFile::Load(file, BrokenText::Replace);
    EXPECT_EQ(disc.ReadString(L"Title", L"Caption", L"-"), c.caption);
    EXPECT_EQ(disc.ReadString(L"Title", L"Next", L"-"), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTextTest,
    ::testing::Values(
        BrokenCase{"utf16_odd_byte_count", kUtf16Head + Utf16Ascii("ab\r\nNext=x") + "\x41"s, 3, L"ab",
                   L"x\xFFFD", L"UTF-16"},
        BrokenCase{"utf16_odd_byte_count_on_the_value", kUtf16Head + Utf16Ascii("ab") + "\x41"s, 2,
                   L"ab\xFFFD", L"-", L"UTF-16"},
        BrokenCase{"utf16_lone_high_surrogate",
                   kUtf16Head +
                       "a\0\x3D\xD8"
                       "b\0"s +
                       Utf16Ascii("\r\nNext=x"),
                   2,
                   L"a\xFFFD"
                   L"b",
                   L"x", L"UTF-16"},
        BrokenCase{"utf16_lone_low_surrogate", kUtf16Head + "\x00\xDE"s + Utf16Ascii("\r\nNext=x"), 2,
                   L"\xFFFD", L"x", L"UTF-16"},
        BrokenCase{"utf16_high_surrogate_at_the_end", kUtf16Head + "\x3D\xD8"s, 2, L"\xFFFD", L"-",
                   L"UTF-16"},
        BrokenCase{"utf8_invalid_byte_after_lf_lines",
                   "\xEF\xBB\xBF[A]\nB=1\n[Title]\nCaption=a\xE0z\nNext=x", 4, L"a\xFFFDz", L"x", L"UTF-8"},
        BrokenCase{"utf8_cut_sequence_cr_lines", "\xEF\xBB\xBF[Title]\rCaption=\xD7\rNext=x\xD7", 2,
                   L"\xFFFD", L"x\xFFFD", L"UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFormTest, AUtf16ValueIsCutAtTheLimitButNeverInsideAPair) {
    // 2046 letters and an emoji: the limit of 2047 units falls between the emoji's two halves.
    WriteBytes(file, kUtf16Head + Utf16Ascii(std::string(2046, 'a')) + "\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(ProfileFile::Load(file).ReadString(L"Title", L"Caption", L""), std::wstring(2046, L'a'));
    // 2045 letters and the pair make exactly 2047 units, so the emoji stays whole and only the b
    // is dropped.
    WriteBytes(file, kUtf16Head + Utf16Ascii(std::string(2045, 'a')) + "\x3D\xD8\x00\xDE"s + "b\0"s);
    EXPECT_EQ(ProfileFile::Load(file).ReadString(L"Title", L"Caption", L""),
              std::wstring(2045, L'a') + Emoji());
}

TEST(Utf16, CutNeverEndsInsideAPair) {
    // Five units, the pair being the third and fourth. A cut at 3 would keep D83D alone, so it
    // moves back to 2.
    const utf16::Text text = Units(L"ab\xD83D\xDE00"
                                   L"c");
    EXPECT_EQ(utf16::Cut(text, 2), Units(L"ab"));
    EXPECT_EQ(utf16::Cut(text, 3), Units(L"ab")) << "half a pair";
    EXPECT_EQ(utf16::Cut(text, 4), Units(L"ab\xD83D\xDE00"));
    EXPECT_EQ(utf16::Cut(text, 9), text);
    EXPECT_EQ(utf16::Cut(Units(L"a\xDE00\xD83D"), 2), Units(L"a\xDE00")) << "no pair: cut anywhere";
}

} // namespace
