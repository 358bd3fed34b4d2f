// Sizes as people read them: one decimal, the unit that keeps the number from 1 up, never rounded to a
// whole unit it is not.
#include "disc/SizeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SizeTextTest, GivesOneDecimalOfTheLargestUnitThatKeepsTheNumberFromOneUp) {
    const struct {
        std::uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 bytes"},
        {1, L"1 byte"},
        {1023, L"1023 bytes"},
        {1024, L"1.0 KB"},
        {1536, L"1.5 KB"},
        {514'048, L"502.0 KB"},
        {1'048'575, L"1.0 MB"}, // 1023.999 KB: the next unit, not "1024.0 KB"
        {1'048'576, L"1.0 MB"},
        {12'582'912, L"12.0 MB"},
        {699'000'001, L"666.6 MB"},
        {737'280'000, L"703.1 MB"},
        {std::uint64_t{1} << 30, L"1.0 GB"},
        {4'700'000'000, L"4.4 GB"},
        {26'000'000'000, L"24.2 GB"},
        {std::uint64_t{1} << 40, L"1024.0 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(disc::SizeText(c.bytes), c.text) << c.bytes;
    }
}

} // namespace
