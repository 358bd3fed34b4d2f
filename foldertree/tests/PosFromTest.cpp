/*
 * Checks PosFrom, which searches a text for a character from a given start and returns a position
 * counted from 1, or 0 if there is none.
 */
#include "foldertree/General.h"

#include <gtest/gtest.h>

namespace {

struct PosFromCase {
    const wchar_t* text;
    char ch;
    std::uint16_t start;
    std::int32_t expected;
};

class PosFrom : public ::testing::TestWithParam<PosFromCase> {};

TEST_P(PosFrom, FirstPositionAtOrAfterStart) {
    const PosFromCase& c = GetParam();
    EXPECT_EQ(foldertree::PosFrom(c.text, c.ch, c.start), c.expected);
}

// In a\b\c the backslashes are at 2 and 4: start 2 finds 2 itself, start 3 finds 4, and start 5 or
// past the end gives 0. A start of 0 searches from the beginning.
INSTANTIATE_TEST_SUITE_P(
    Positions, PosFrom,
    ::testing::Values(PosFromCase{L"a\\b\\c", '\\', 1, 2}, PosFromCase{L"a\\b\\c", '\\', 2, 2},
                      PosFromCase{L"a\\b\\c", '\\', 3, 4}, PosFromCase{L"a\\b\\c", '\\', 4, 4},
                      PosFromCase{L"a\\b\\c", '\\', 5, 0}, PosFromCase{L"a\\b\\c", '\\', 6, 0},
                      PosFromCase{L"a\\b\\c", 'c', 1, 5}, PosFromCase{L"abc", '\\', 1, 0},
                      PosFromCase{L"", '\\', 1, 0}, PosFromCase{L"\\x", '\\', 0, 1}));

TEST(PosFromLoop, FindsTheLastBackslashAsOpenDoes) {
    const std::wstring path = L"C:\\Trellis\\Demo\\InstAP.Lum";
    std::int32_t last = 0;
    // Finds 3, 11 and 16, then 0, which ends the loop. Starting again at found + 1 is what moves
    // it on. The result 16 equals rfind's 15 plus 1.
    for (std::int32_t found = foldertree::PosFrom(path, '\\', 2); found != 0;
         found = foldertree::PosFrom(path, '\\', static_cast<std::uint16_t>(found + 1))) {
        last = found;
    }
    EXPECT_EQ(last, static_cast<std::int32_t>(path.rfind(L'\\') + 1));
}

} // namespace
