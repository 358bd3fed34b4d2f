/*
 * Checks ui::ListView both through its own methods and through the messages of the native list
 * control beneath it. Styles, colours and header cells are read from the control, while rows,
 * check states and column widths go in and come out through the class. One test clicks a check box
 * with the real pointer, so it shows its window and pumps messages until the state changes. The
 * others need no pumping, as their calls take effect before they return.
 */
#include "ui/ListView.h"

#include "ui/PushButton.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ui::ControlDescription;
using ui::ControlKind;
using ui::ListViewRow;

// The three columns hold a row's caption and its two sub-items. Aligned to the top but anchored on
// all sides, the list keeps its distance to the window's bottom. Without `colour` it is expected
// to show the system's window colour.
ControlDescription List(std::optional<ui::Colour> colour = std::nullopt) {
    return {.name = L"TheListView",
            .kind = ControlKind::ListView,
            .align = ui::Align::Top,
            .bounds = {0, 0, 400, 200},
            .anchors = ui::Anchors::All(),
            .colour = colour,
            .columns = {L"Folder", L"Description", L"Action"}};
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }

    // The button ends 5 pixels from the right and bottom sides of the 400 x 240 client area, and
    // its anchors keep it there.
    std::unique_ptr<ui::Form> BuildWith(ControlDescription list) {
        return testwindow::Build({400, 240}, {std::move(list),
                                              {.name = L"Button1",
                                               .kind = ControlKind::PushButton,
                                               .bounds = {320, 210, 75, 25},
                                               .anchors = {false, false, true, true},
                                               .caption = L"Assign"}});
    }
    testwindow::ScriptedDialogs dialogs_;
};

TEST_F(ListViewTest, IsAReportListOfCheckBoxRowsSelectedWholeAndByHovering) {
    auto form = BuildWith(List(ui::Colour::Named(L"clInfoBk")));
    HWND list = form->Find(L"TheListView")->Handle();

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE));
    // The view type is a value held in several bits, not a flag of its own, so it is masked out
    // and compared as a whole.
    EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_NE(style & LVS_SHOWSELALWAYS, 0u) << "the selection shows without the focus";
    EXPECT_EQ(style & LVS_SINGLESEL, 0u) << "several rows may be selected";
    EXPECT_NE(style & WS_TABSTOP, 0u);
    const auto extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    for (DWORD wanted : {LVS_EX_CHECKBOXES, LVS_EX_FULLROWSELECT, LVS_EX_TRACKSELECT, LVS_EX_UNDERLINEHOT}) {
        EXPECT_EQ(extended & wanted, wanted) << std::hex << wanted;
    }
    // A named system colour has to arrive as the colour the system uses for it at present.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_INFOBK));

    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);

    auto plain = BuildWith(List());
    EXPECT_EQ(
        static_cast<COLORREF>(SendMessageW(plain->Find(L"TheListView")->Handle(), LVM_GETBKCOLOR, 0, 0)),
        GetSysColor(COLOR_WINDOW));
}

TEST_F(ListViewTest, KeepsItsRowsWithTheirColumnsAndCheckStates) {
    auto form = BuildWith(List());
    auto& list = form->Get<ui::ListView>(L"TheListView");
    EXPECT_EQ(list.RowCount(), 0);
    const std::wstring longText(700, L'x');
    // AddRow returns the index of the new row, which is 0 in an empty list.
    EXPECT_EQ(list.AddRow(L"Viewer", {L"Picture viewer", L"Viewer\\setup.exe"}), 0);
    list.AddRow(L"\u05EA\u05D5\u05DB\u05E0\u05D4", {L"", L"\u05EA\\a.exe"});
    // One sub-item for two columns: the missing one reads back as empty text. The row after it
    // brings three, and the third is dropped because no column can hold it.
    list.AddRow(longText, {longText + L"y"});
    list.AddRow(L"Extra", {L"d", L"a", L"ignored"});

    ASSERT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.Row(0), (ListViewRow{false, L"Viewer", {L"Picture viewer", L"Viewer\\setup.exe"}}));
    EXPECT_EQ(list.Row(1), (ListViewRow{false, L"\u05EA\u05D5\u05DB\u05E0\u05D4", {L"", L"\u05EA\\a.exe"}}));
    EXPECT_EQ(list.Row(2), (ListViewRow{false, longText, {longText + L"y", L""}}))
        << "text longer than a buffer";
    EXPECT_EQ(list.Row(3), (ListViewRow{false, L"Extra", {L"d", L"a"}}));

    list.SetChecked(1, true);
    list.SetChecked(3, true);
    list.SetChecked(3, false);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(list.Checked(1));
    EXPECT_TRUE(list.Row(1).checked);
    EXPECT_FALSE(list.Checked(3));

    // With four rows the valid indexes are 0 to 3, so these are the nearest ones outside on either
    // side.
    for (int outside : {-1, 4}) {
        EXPECT_THROW(list.Row(outside), std::out_of_range);
        EXPECT_THROW(list.Checked(outside), std::out_of_range);
        EXPECT_THROW(list.SetChecked(outside, true), std::out_of_range);
    }
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(ListViewTest, FillReplacesEveryRowCheckStatesIncluded) {
    auto form = BuildWith(List());
    auto& list = form->Get<ui::ListView>(L"TheListView");
    list.AddRow(L"Old", {L"old", L"Old\\old.exe"});
    // Row 0 is checked before the refill and unchecked in `rows`, while row 1 is the other way
    // round. A check state left over from the old row would therefore show up in the comparison.
    list.SetChecked(0, true);
    const std::vector<ListViewRow> rows{{false, L"A", {L"first", L"A\\a.exe"}},
                                        {true, L"B", {L"second", L"B\\b.exe"}},
                                        {false, L"C", {L"", L""}}};
    list.Fill(rows);
    ASSERT_EQ(list.RowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Row(i), rows[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(ListViewTest, SizesItsColumnsToTheirTextAfterEveryChange) {
    auto form = BuildWith(List());
    auto& list = form->Get<ui::ListView>(L"TheListView");
    const std::vector<int> headersOnly = list.ColumnWidths();
    ASSERT_EQ(headersOnly.size(), 3u);
    EXPECT_GT(headersOnly[0], 0) << "an empty column is as wide as its header";

    list.AddRow(L"A rather long folder name for an install", {L"d", L"a"});
    const std::vector<int> grown = list.ColumnWidths();
    // The margin of 50 pixels makes sure that the column grew with its text and not by a rounding
    // or a border.
    EXPECT_GT(grown[0], headersOnly[0] + 50);
    EXPECT_EQ(grown[1], headersOnly[1]) << "a short description keeps its header's width";

    // Refilling measures afresh: the folder column shrinks back to its header's width once the
    // long name is gone, and the description column grows instead.
    list.Fill({{false, L"A", {L"A description longer than its header", L""}}});
    const std::vector<int> refilled = list.ColumnWidths();
    EXPECT_EQ(refilled[0], headersOnly[0]);
    EXPECT_GT(refilled[1], headersOnly[1]);
}

// The width a header needs for `text` in its font: the text, the header's margin of three edges each side
// and its own edge round the item.
int HeaderNeeds(HWND header, const std::wstring& text) {
    HDC dc = GetDC(header);
    // Text is measured in the font selected into the device context, so the header's own font goes
    // in first. The old one is put back before the context is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(header, dc);
    // Three edges on each side and one more on each side make eight. With an edge of 2 pixels, a
    // text 40 wide needs 40 + 16 = 56.
    return size.cx + 8 * GetSystemMetrics(SM_CXEDGE);
}

// In a bold font too (the catalog's), no header is cut short to "Fol..." or "Descripti...", with or without
// rows, and no row's text either.
TEST_F(ListViewTest, EveryColumnIsWideEnoughForItsHeaderAndItsRows) {
    ControlDescription bold = List();
    bold.font =
        ui::FontDescription{L"Arial", 15, FW_BOLD, HEBREW_CHARSET, ui::Colour::Named(L"clWindowText")};
    auto form = BuildWith(bold);
    auto& list = form->Get<ui::ListView>(L"TheListView");
    HWND header = reinterpret_cast<HWND>(SendMessageW(list.Handle(), LVM_GETHEADER, 0, 0));
    const std::wstring headers[] = {L"Folder", L"Description", L"Action"};
    const auto expectFit = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<int> widths = list.ColumnWidths();
        for (int column = 0; column < 3; ++column) {
            EXPECT_GE(widths[column], HeaderNeeds(header, headers[column])) << headers[column];
        }
        for (int row = 0; row < list.RowCount(); ++row) {
            for (int column = 0; column < 3; ++column) {
                // Column 0 is the row's caption, so the sub-items start one lower: column 2 is
                // subItems[1].
                const std::wstring text =
                    column == 0 ? list.Row(row).caption : list.Row(row).subItems[column - 1];
                // The rectangle carries the question in and the answer out: `top` holds the column
                // and `left` the part wanted, and the message overwrites both with the
                // coordinates. It must be set up anew for each cell.
                RECT label{};
                label.top = column;
                label.left = LVIR_LABEL;
                SendMessageW(list.Handle(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&label));
                // This is the width of the bare text without padding, so the check sets a lower
                // limit for the cell.
                const int needs = static_cast<int>(SendMessageW(list.Handle(), LVM_GETSTRINGWIDTHW, 0,
                                                                reinterpret_cast<LPARAM>(text.c_str())));
                EXPECT_GE(label.right - label.left, needs) << text;
            }
        }
    };
    expectFit("empty");
    list.Fill({{false, L"Viewer", {L"The viewer and its help", L"setup.exe"}}, {false, L"W", {L"d", L"a"}}});
    expectFit("filled");
}

TEST_F(ListViewTest, AClickOnARowsCheckBoxTogglesIt) {
    auto form = BuildWith(List());
    auto& list = form->Get<ui::ListView>(L"TheListView");
    list.Fill({{false, L"Viewer", {L"d", L"a"}}, {false, L"Tools", {L"d", L"a"}}});
    form->Show();
    SetForegroundWindow(form->Handle());

    // The check box of row 1: the first point of the row that hits its state image.
    RECT row{};
    // As input, `left` names the part of the row to measure; the call replaces it with the left
    // edge used as the start of the search below.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list.Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    LVHITTESTINFO hit{};
    hit.pt.y = (row.top + row.bottom) / 2;
    // Walks right along the middle of the row, one pixel at a time and at most 40, until the
    // control itself says that the point lies on row 1's state image. The test thus does not
    // depend on where the theme or the scaling puts the box.
    for (hit.pt.x = row.left; hit.pt.x < row.left + 40; ++hit.pt.x) {
        hit.flags = 0;
        if (SendMessageW(list.Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == 1 &&
            (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
            break;
        }
    }
    ASSERT_NE(hit.flags & LVHT_ONITEMSTATEICON, 0u) << "no check box found in the row";
    // Two pixels further in, so that the click does not land on the very edge of the image.
    POINT screen{hit.pt.x + 2, hit.pt.y};
    ClientToScreen(list.Handle(), &screen);

    ASSERT_TRUE(pointer::MoveTo(screen));
    pointer::ClickHere();
    // The click arrives through the input queue, so the state changes only while messages are
    // being pumped.
    EXPECT_TRUE(pointer::PumpUntil([&] { return list.Checked(1); }));
    EXPECT_FALSE(list.Checked(0));
    pointer::PumpFor(std::chrono::milliseconds(600)); // not taken for a double click
    pointer::ClickHere();
    EXPECT_TRUE(pointer::PumpUntil([&] { return !list.Checked(1); }));
}

TEST_F(ListViewTest, AlignedToTheTopAndAnchoredAllRoundItGrowsWithItsWindow) {
    auto form = BuildWith(List());
    const ui::Box before = form->Find(L"TheListView")->Bounds();
    EXPECT_EQ(before, (ui::Box{0, 0, 400, 200}));
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    // The outer size grows by 60 x 90 and the client area with it, from 400 x 240 to 460 x 330.
    // The list keeps the 40 pixels below it and becomes 330 - 40 = 290 high. The button keeps its
    // size and moves by the whole growth, from 320, 210 to 380, 300.
    SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left + 60, outer.bottom - outer.top + 90,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(form->Find(L"TheListView")->Bounds(), (ui::Box{0, 0, 460, 290}));
    EXPECT_EQ(form->Find(L"Button1")->Bounds(), (ui::Box{380, 300, 75, 25}));
}

} // namespace
