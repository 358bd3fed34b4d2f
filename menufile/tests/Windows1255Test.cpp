/*
 * Pins the conversion between windows-1255 bytes and UTF-16 units in both directions. One test
 * sends all 256 byte values there and back, one table fixes what chosen bytes decode to, and
 * another lists text that has to be refused. FindUnencodable and the exception from Encode must
 * report the same place.
 */
#include "menufile/Windows1255.h"
#include "base/UnencodableText.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

using testfiles::Units;

TEST(Windows1255, EveryByteComesBackUnchanged) {
    std::string all;
    // An int counter, since an unsigned char would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const utf16::Text text = windows1255::Decode(all);
    ASSERT_EQ(text.size(), 256u);
    // If two bytes shared a character, Encode could give back only one of them.
    EXPECT_EQ(std::set<utf16::Unit>(text.begin(), text.end()).size(), 256u) << "two bytes decode alike";
    EXPECT_EQ(windows1255::Encode(text), all);
    EXPECT_EQ(windows1255::FindUnencodable(text), utf16::Text::npos);
}

struct ByteCase {
    unsigned char byte;
    wchar_t character;
};

void PrintTo(const ByteCase& c, std::ostream* out) {
    *out << "byte " << static_cast<unsigned>(c.byte);
}

class Windows1255Byte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Windows1255Byte, DecodesAndEncodesAsWindowsDoes) {
    const auto [byte, character] = GetParam();
    // Built by count, so that the zero byte makes a string of length 1.
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(windows1255::Decode(bytes), Units(std::wstring(1, character)));
    EXPECT_EQ(windows1255::Encode(Units(std::wstring(1, character))), bytes);
}

// The letters run in step: FA lies 1A after E0, just as U+05EA lies 1A after U+05D0.
INSTANTIATE_TEST_SUITE_P(
    Table, Windows1255Byte,
    ::testing::Values(ByteCase{0x00, 0x0000}, ByteCase{0x41, L'A'}, ByteCase{0x7F, 0x007F},
                      ByteCase{0xE0, 0x05D0}, // alef
                      ByteCase{0xFA, 0x05EA}, // tav
                      ByteCase{0x80, 0x20AC}, ByteCase{0xA4, 0x20AA}, ByteCase{0xAA, 0x00D7},
                      ByteCase{0xBA, 0x00F7}, ByteCase{0xC0, 0x05B0}, ByteCase{0xCA, 0x05BA},
                      ByteCase{0xD4, 0x05F0}, ByteCase{0xFD, 0x200E}, ByteCase{0xFE, 0x200F},
                      // Undefined in the code page: what Windows' own conversion gives.
                      ByteCase{0x81, 0x0081}, ByteCase{0x8A, 0x008A}, ByteCase{0x9F, 0x009F},
                      ByteCase{0xD9, 0xF88D}, ByteCase{0xDF, 0xF893}, ByteCase{0xFB, 0xF894},
                      ByteCase{0xFF, 0xF896}),
    [](const auto& info) {
        // Holds byte_, two hex digits and the closing zero: 5 + 2 + 1 = 8.
        char name[8];
        std::snprintf(name, sizeof name, "byte_%02X", static_cast<unsigned>(info.param.byte));
        return std::string(name);
    });

struct RefusedCase {
    const char* name;
    std::wstring text;
    // Counted in UTF-16 units, while `character` is the whole code point.
    std::size_t position;
    char32_t character;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class Windows1255Refusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Windows1255Refusal, NamesTheFirstCharacterItCannotHold) {
    const auto& c = GetParam();
    EXPECT_EQ(windows1255::FindUnencodable(Units(c.text)), c.position);
    try {
        windows1255::Encode(Units(c.text));
        FAIL() << "encoded text the code page cannot hold";
    } catch (const UnencodableText& refused) {
        EXPECT_EQ(refused.Position(), c.position);
        EXPECT_EQ(refused.Character(), c.character);
    }
}

// D83D DE00 is one character, in hex 10000 + 3D * 400 + 200 = 1F600, and is reported at its first
// unit. A half without its partner is reported as itself. Of the two Chinese characters only the
// first is named.
INSTANTIATE_TEST_SUITE_P(
    Table, Windows1255Refusal,
    ::testing::Values(RefusedCase{"chinese", L"ab\x4E2D\x4E2E", 2, 0x4E2D},
                      RefusedCase{"latin_a_grave", L"\x00C0", 0, 0x00C0},
                      RefusedCase{"hebrew_mark_it_lacks", L"\x05D0\x05C4", 1, 0x05C4},
                      RefusedCase{"replacement_character", L"?\xFFFD", 1, 0xFFFD},
                      RefusedCase{"outside_the_basic_plane", L"\x05D0\xD83D\xDE00x", 1, 0x1F600},
                      RefusedCase{"lone_high_surrogate", L"\x05D0\xD83Dx", 1, 0xD83D},
                      RefusedCase{"pair_the_wrong_way_round", L"\xDE00\xD83D", 0, 0xDE00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Windows1255, RefusalTextNamesTheCharacter) {
    // A printable character is quoted beside its number; a line break or control character is
    // described in words instead.
    EXPECT_EQ(UnencodableText::DescribeCharacter(0x4E2D), L"the character \"\x4E2D\" (U+4E2D)");
    EXPECT_EQ(UnencodableText::DescribeCharacter(U'\n'), L"a line break (U+000A)");
    EXPECT_EQ(UnencodableText::DescribeCharacter(0), L"the control character U+0000");
}

} // namespace
