// Sizes as people read them: a tenth of the unit the size reaches, never more than the size is.
#include "disc/SizeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SizeTextTest, TakesTheLargestUnitReachedAndRoundsDownToATenth) {
    const struct {
        std::uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.0 KB"},
        {1023, L"0.9 KB"},
        {514'048, L"502.0 KB"},
        {1024 * 1024 - 1, L"1023.9 KB"},
        {1024 * 1024, L"1.0 MB"},
        {12'582'912, L"12.0 MB"},
        {699'000'001, L"666.6 MB"},
        {1024ull * 1024 * 1024, L"1.0 GB"},
        {4'700'000'000ull, L"4.3 GB"},
        {26'000'000'000ull, L"24.2 GB"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(disc::SizeText(each.bytes), each.text) << each.bytes;
    }
}

} // namespace
