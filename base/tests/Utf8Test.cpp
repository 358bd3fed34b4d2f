/*
 * Checks the conversions between UTF-8 bytes and UTF-16 text, and the trimming of a sequence cut
 * off at the end of a buffer. Decoding is lenient: malformed bytes become U+FFFD and the first
 * such place is reported. Encoding is strict and throws on half a surrogate pair.
 */
#include "base/Utf8.h"
#include "base/UnencodableText.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using testfiles::Units;

TEST(Utf8, RoundTripsHebrewLatinAndOutsideTheBasicPlane) {
    // Six UTF-16 units against twelve bytes: the characters take 1, 2, 2, 3 and 4 bytes, and the
    // last is a surrogate pair.
    const utf16::Text text = Units(L"A\x00E9\x05D0\x20AA\xD83D\xDE00");
    const std::string bytes = "A\xC3\xA9\xD7\x90\xE2\x82\xAA\xF0\x9F\x98\x80";
    EXPECT_EQ(utf8::Encode(text), bytes);
    EXPECT_EQ(utf8::Decode(bytes), text);
}

struct MalformedCase {
    const char* name;
    std::string bytes;
    std::wstring text;
};

// GoogleTest finds this overload by argument lookup and prints the name instead of raw, unreadable
// bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Utf8Malformed, BecomesReplacementCharacters) {
    std::size_t firstBroken = 0;
    EXPECT_EQ(utf8::Decode(GetParam().bytes, &firstBroken), Units(GetParam().text));
    // The position counts UTF-16 units of the decoded text.
    EXPECT_EQ(firstBroken, GetParam().text.find(L'\xFFFD'));
}

TEST(Utf8, WholeTextHasNoBrokenPlace) {
    // Starts at 0 so that npos can only come from Decode.
    std::size_t firstBroken = 0;
    EXPECT_EQ(utf8::Decode("a\xEF\xBF\xBD", &firstBroken), Units(L"a\xFFFD"));
    EXPECT_EQ(firstBroken, utf16::Text::npos) << "a U+FFFD in the file is text, not a broken place";
}

// A well-begun sequence that breaks off gives one U+FFFD, as E2 82 before z does; in the overlong
// and surrogate rows the second byte cannot follow the first, so each of the three bytes gives its
// own.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Malformed,
                         ::testing::Values(MalformedCase{"stray_continuation", "a\x80z", L"a\xFFFDz"},
                                           MalformedCase{"cut_sequence", "a\xD7", L"a\xFFFD"},
                                           MalformedCase{"interrupted", "\xE2\x82z", L"\xFFFDz"},
                                           MalformedCase{"overlong", "\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},
                                           MalformedCase{"surrogate", "\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},
                                           MalformedCase{"windows1255_hebrew", "\xE0\xE1", L"\xFFFD\xFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, RefusesAnUnpairedSurrogate) {
    struct Case {
        const wchar_t* text;
        std::size_t position;
        char32_t character;
    };
    // In the third case the valid pair fills units 0 and 1, so the lone half is at 2.
    for (const Case& c : {Case{L"ab\xDC00", 2, 0xDC00}, Case{L"ab\xD83D", 2, 0xD83D},
                          Case{L"\xD83D\xDE00\xD83Dz", 2, 0xD83D}, Case{L"\xDE00\xD83D", 0, 0xDE00}}) {
        try {
            utf8::Encode(Units(c.text));
            ADD_FAILURE() << "encoded an unpaired surrogate at " << c.position;
        } catch (const UnencodableText& refused) {
            EXPECT_EQ(refused.Position(), c.position);
            EXPECT_EQ(refused.Character(), c.character);
        }
    }
}

TEST(Utf8, CutTailIsDroppedWholeSequencesKept) {
    EXPECT_EQ(utf8::WithoutIncompleteTail("ab\xD7"), "ab");
    EXPECT_EQ(utf8::WithoutIncompleteTail("ab\xF0\x9F\x98"), "ab");
    EXPECT_EQ(utf8::WithoutIncompleteTail("ab\xD7\x90"), "ab\xD7\x90");
    EXPECT_EQ(utf8::WithoutIncompleteTail("ab\xF0\x9F\x98\x80"), "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::WithoutIncompleteTail("abc"), "abc");
}

} // namespace
