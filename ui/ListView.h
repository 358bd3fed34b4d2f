#pragma once
// Rows with a check box each under column headers: a SysListView32 window in report view. Several rows
// may be selected, always whole rows, and the selection shows while the list has no focus; the row under
// the mouse is underlined and selected by hovering. The columns follow the description and are sized to
// their contents after every change of the rows.
#include "ui/Control.h"

#include <string>
#include <vector>

namespace ui {

struct ListViewRow {
    bool checked = false;
    // The first column.
    std::wstring caption{};
    // The further columns, left to right.
    std::vector<std::wstring> subItems{};

    friend bool operator==(const ListViewRow&, const ListViewRow&) = default;
};

class ListView : public Control {
public:
    ListView(Form& form, Control& parent, const ControlDescription& description);

    void Clear();
    // Adds an unchecked row at the end; returns its index.
    int AddRow(const std::wstring& caption, const std::vector<std::wstring>& subItems);
    // Replaces every row with `rows`, check states included, and sizes the columns once.
    void Fill(const std::vector<ListViewRow>& rows);

    int RowCount() const;
    // The row at `index` with as many sub-items as there are further columns; throws std::out_of_range for
    // an index outside the list. Likewise Checked and SetChecked.
    ListViewRow Row(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    // Each column's width in pixels, left to right.
    std::vector<int> ColumnWidths() const;

protected:
    // The columns fit their texts in the new font.
    void OnDpiChanged() override;

private:
    void CheckIndex(int index) const;
    int InsertRow(int index, const ListViewRow& row);
    void SizeColumns();
    // What the header of `column` needs to show its whole text.
    int HeaderWidth(int column) const;
    int ColumnWidth(int column) const;
    std::wstring Text(int index, int column) const;

    int columnCount_ = 0;
};

} // namespace ui
