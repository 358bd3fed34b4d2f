#include "catalog/Assign.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace catalog {
void PrintTo(const SlotFill& fill, std::ostream* out) {
    const auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    *out << "{slot " << fill.slot << ", " << narrow(fill.caption) << ", " << narrow(fill.description) << ", "
         << narrow(fill.hint) << "}";
}
} // namespace catalog

namespace {

using catalog::CatalogRow;
using catalog::SlotFill;

const std::wstring kProgram = L"C:\\Tools\\Trellis\\";

// `count` rows, row n for folder "Setup<n>", checked where `checked` says.
std::vector<CatalogRow> Rows(std::size_t count, const std::set<std::size_t>& checked) {
    std::vector<CatalogRow> rows;
    for (std::size_t n = 0; n < count; ++n) {
        const std::wstring folder = L"Setup" + std::to_wstring(n);
        rows.push_back(
            {checked.contains(n), folder, L"Install " + std::to_wstring(n), folder + L"\\setup.exe"});
    }
    return rows;
}

// Slot `slot` filled from row `row`.
SlotFill Fill(int slot, std::size_t row) {
    const std::wstring folder = L"Setup" + std::to_wstring(row);
    return {slot, folder, L"Install " + std::to_wstring(row),
            kProgram + L"Installs\\" + folder + L"\\setup.exe"};
}

struct AssignCase {
    const char* name;
    std::size_t rows;
    std::set<std::size_t> checked;
    int firstSlot;
    std::vector<SlotFill> expected;
};

void PrintTo(const AssignCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(CatalogAssign, FillsConsecutiveSlotsWithTheCheckedRowsInOrder) {
    EXPECT_EQ(catalog::AssignRows(Rows(GetParam().rows, GetParam().checked), GetParam().firstSlot, kProgram),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogAssign,
    ::testing::Values(AssignCase{"ThreeFromSlot1", 3, {0, 1, 2}, 1, {Fill(1, 0), Fill(2, 1), Fill(3, 2)}},
                      AssignCase{"ThreeFromSlot6", 3, {0, 1, 2}, 6, {Fill(6, 0), Fill(7, 1), Fill(8, 2)}},
                      AssignCase{"ThreeFromSlot7DropTheThird", 3, {0, 1, 2}, 7, {Fill(7, 0), Fill(8, 1)}},
                      AssignCase{"TenFillEight",
                                 10,
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                 1,
                                 {Fill(1, 0), Fill(2, 1), Fill(3, 2), Fill(4, 3), Fill(5, 4), Fill(6, 5),
                                  Fill(7, 6), Fill(8, 7)}},
                      AssignCase{"UncheckedRowsTakeNoSlot", 3, {0, 2}, 1, {Fill(1, 0), Fill(2, 2)}},
                      AssignCase{"NothingChecked", 5, {}, 1, {}}, AssignCase{"NoRows", 0, {}, 1, {}},
                      AssignCase{"SlotZero", 3, {0, 1, 2}, 0, {}},
                      AssignCase{"SlotNine", 3, {0, 1, 2}, 9, {}},
                      AssignCase{"NegativeSlot", 3, {0}, -255, {}},
                      // Row numbers past 255: an 8-bit walk would start again at row 0 or stop early.
                      AssignCase{"RowsBeyond256", 300, {256, 299}, 1, {Fill(1, 256), Fill(2, 299)}},
                      AssignCase{"RowsAround256",
                                 600,
                                 {255, 256, 511, 512, 599},
                                 4,
                                 {Fill(4, 255), Fill(5, 256), Fill(6, 511), Fill(7, 512), Fill(8, 599)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogAssignValues, CarriesEmptyDescriptionsAndTheActionAsGiven) {
    const std::vector<CatalogRow> rows{
        {true, L"\u05EA\u05D5\u05DB\u05E0\u05D4", L"", L"\u05EA\u05D5\u05DB\u05E0\u05D4\\Setup.EXE"}};
    EXPECT_EQ(catalog::AssignRows(rows, 2, kProgram),
              (std::vector<SlotFill>{{2, L"\u05EA\u05D5\u05DB\u05E0\u05D4", L"",
                                      kProgram + L"Installs\\\u05EA\u05D5\u05DB\u05E0\u05D4\\Setup.EXE"}}));
}

} // namespace
