/*
 * Pins how checked catalog rows become menu slot fills, first as AssignRows returns them and then
 * as AssignToMenu writes them into a menu. Rows and Fill build input and expected output from the
 * same row number, so a case just lists pairs such as Fill(8, 2) for row 2 in slot 8. The
 * parameterized suites cover which slots are taken and which actions are refused with a message.
 */
#include "catalog/Assign.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace catalog {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// SlotFill; elsewhere a failed comparison would print raw bytes.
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
    // Slots count from 1 to 8. A start outside that range, such as 0, 9 or -255, is expected to
    // give no fills and no message.
    int firstSlot;
    std::vector<SlotFill> expected;
};

void PrintTo(const AssignCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(CatalogAssign, FillsConsecutiveSlotsWithTheCheckedRowsInOrder) {
    const catalog::Assignment assignment =
        catalog::AssignRows(Rows(GetParam().rows, GetParam().checked), GetParam().firstSlot, kProgram);
    EXPECT_EQ(assignment.fills, GetParam().expected);
    // Rows that find no slot left are dropped silently: with three checked rows from slot 7, row 2
    // is lost and the message is still empty.
    EXPECT_EQ(assignment.message, L"");
}

// Filling ends at slot 8, so ten checked rows from slot 1 use rows 0 to 7. An unchecked row does
// not use up a slot: with rows 0 and 2 checked, row 2 lands in slot 2. The start -255 would become
// the valid slot 1 if it were cut to 8 bits.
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
    // The empty description must stay empty instead of being replaced by the folder name, and the
    // action keeps its spelling, capitals included.
    const std::vector<CatalogRow> rows{
        {true, L"\u05EA\u05D5\u05DB\u05E0\u05D4", L"", L"\u05EA\u05D5\u05DB\u05E0\u05D4\\Setup.EXE"}};
    EXPECT_EQ(catalog::AssignRows(rows, 2, kProgram).fills,
              (std::vector<SlotFill>{{2, L"\u05EA\u05D5\u05DB\u05E0\u05D4", L"",
                                      kProgram + L"Installs\\\u05EA\u05D5\u05DB\u05E0\u05D4\\Setup.EXE"}}));
}

// An action that is no file inside an entry folder would make a slot's folder Installs\ itself, or one
// outside it, and the next Build would copy all of it.
class CatalogAssignNoFile : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(CatalogAssignNoFile, TakesNoSlotAndIsNamedWhileTheOthersFillOn) {
    std::vector<CatalogRow> rows = Rows(4, {0, 1, 2, 3});
    rows[1] = {true, L"Broken", L"Has no file", GetParam()};
    rows[2] = {true, L"Other", L"", GetParam()};

    const catalog::Assignment assignment = catalog::AssignRows(rows, 5, kProgram);

    // The refused rows 1 and 2 use up no slot, so row 3 follows row 0 directly, in slot 6.
    EXPECT_EQ(assignment.fills, (std::vector<SlotFill>{Fill(5, 0), Fill(6, 3)}));
    const std::size_t broken = assignment.message.find(L"\"Broken\"");
    ASSERT_NE(broken, std::wstring::npos);
    EXPECT_GT(assignment.message.find(L"\"Other\"", broken), broken) << "one line for each, in list order";
}

INSTANTIATE_TEST_SUITE_P(Actions, CatalogAssignNoFile,
                         ::testing::Values(L"", L"setup.exe", L"Broken\\", L"\\Broken\\setup.exe",
                                           L"\\\\server\\share\\setup.exe", L"C:\\Pack\\setup.exe",
                                           L"C:setup.exe", L"..\\setup.exe", L"Broken\\..\\..\\setup.exe",
                                           L"Broken\\..", L".\\setup.exe", L"...\\setup.exe", L" \\setup.exe",
                                           L"Broken\\\\setup.exe", L"Broken/setup.exe",
                                           L"Broken\\sub/../../x.exe"),
                         [](const auto& info) { return "Action" + std::to_string(info.index); });

TEST(CatalogAssignFile, MayLieDeeperInsideItsFolder) {
    // Guards against a check that is too strict: further subfolders are fine, and so are dots that
    // are part of a longer name, as in v1.2 and .setup.
    const std::vector<CatalogRow> rows{{true, L"Viewer", L"", L"Viewer\\bin\\x64\\setup.exe"},
                                       {true, L"Dots", L"", L"v1.2\\.setup"}};
    const catalog::Assignment assignment = catalog::AssignRows(rows, 1, kProgram);
    EXPECT_EQ(assignment.fills.size(), 2u);
    EXPECT_EQ(assignment.message, L"");
}

// The command as a function of the project: only the filled slots change, and they become visible.
TEST(CatalogAssignToMenu, FillsItsSlotsAndLeavesTheRestOfTheMenu) {
    menufile::Menu menu;
    menu.title = L"Title";
    menu.logoPath = L"C:\\Art\\Logo.bmp";
    // Every slot starts with known text and its own caption, so a write to a wrong slot shows up
    // in the final comparison.
    for (std::size_t i = 0; i < menu.slots.size(); ++i) {
        menu.slots[i].caption = L"Caption" + std::to_wstring(i);
        menu.slots[i].description = L"Description";
        menu.slots[i].actionPath = L"C:\\Old\\x.exe";
    }
    const menufile::Menu before = menu;
    std::vector<CatalogRow> rows = Rows(3, {0, 2});
    rows.push_back({true, L"Broken", L"", L"setup.exe"});

    // From slot 7, row 0 takes slot 7 and row 2 takes slot 8. The walk ends there, before the
    // broken row 3.
    const std::wstring passedOver = catalog::AssignToMenu(rows, 7, kProgram, menu);

    menufile::Menu expected = before;
    for (const SlotFill& fill : {Fill(7, 0), Fill(8, 2)}) {
        // Slot numbers start at 1 and the array at 0, so slot 7 is element 6.
        menufile::MenuSlot& slot = expected.slots[static_cast<std::size_t>(fill.slot - 1)];
        slot.caption = fill.caption;
        slot.description = fill.description;
        slot.actionPath = fill.hint;
        slot.visible = true;
    }
    EXPECT_EQ(menu, expected);
    EXPECT_EQ(passedOver, L"") << "the broken row comes after the last slot and is not looked at";
    // From slot 1 the same rows leave slots free after row 2, so the walk reaches the broken row
    // and names it.
    EXPECT_NE(catalog::AssignToMenu(rows, 1, kProgram, menu).find(L"\"Broken\""), std::wstring::npos);
}

} // namespace
