/*
 * Checks numbers as text at the limits of their types and on both sides of the padding width.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NumberText, DecimalHasEveryDigitAndTheSign) {
    EXPECT_EQ(numbertext::Decimal(0), L"0");
    EXPECT_EQ(numbertext::Decimal(7), L"7");
    EXPECT_EQ(numbertext::Decimal(2047), L"2047");
    EXPECT_EQ(numbertext::Decimal(-42), L"-42");
    // These two are the longest 64-bit results, 20 characters each, within the 24 that Decimal
    // sets aside.
    EXPECT_EQ(numbertext::Decimal(std::numeric_limits<std::int64_t>::min()), L"-9223372036854775808");
    EXPECT_EQ(numbertext::Decimal(std::numeric_limits<std::uint64_t>::max()), L"18446744073709551615");
}

TEST(NumberText, HexadecimalIsUpperCaseAndPaddedToItsWidth) {
    EXPECT_EQ(numbertext::Hexadecimal(0, 4), L"0000");
    EXPECT_EQ(numbertext::Hexadecimal(0xD, 4), L"000D");
    EXPECT_EQ(numbertext::Hexadecimal(0xFFFD, 4), L"FFFD");
    EXPECT_EQ(numbertext::Hexadecimal(0x1F600, 4), L"1F600") << "a wider number is never cut";
    // A width of 0 asks for no padding, and the value takes every letter digit through the
    // upper-casing.
    EXPECT_EQ(numbertext::Hexadecimal(0xABCDEF, 0), L"ABCDEF");
}

} // namespace
