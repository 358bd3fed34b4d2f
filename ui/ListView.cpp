/*
 * Keeps a report-view list of checkable rows and fits its columns to headers and cells. The
 * constructor inserts the columns and counts them in columnCount_, which later bounds every loop
 * over cells and widths. AddRow and Fill both go through InsertRow, then call SizeColumns; Row
 * reads the cells and check state back out of the control, which holds the only copy. Public
 * access by index passes CheckIndex first.
 */
#include "ui/ListView.h"

#include "ui/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

namespace ui {

namespace {
// State images of a list with check boxes: 1 unchecked, 2 checked.
UINT CheckStateImage(bool checked) {
    // The macro shifts the image number into bits 12 to 15 of the item state: 1 gives 0x1000 and 2
    // gives 0x2000.
    return INDEXTOSTATEIMAGEMASK(checked ? 2u : 1u);
}

// Drawing is held back while many rows change at once, and comes back however the change ends.
class HeldRedraw {
public:
    explicit HeldRedraw(HWND window) : window_(window) { SendMessageW(window_, WM_SETREDRAW, FALSE, 0); }
    ~HeldRedraw() {
        SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        // Changes made while drawing was off left nothing marked for painting, so the whole window
        // is invalidated.
        InvalidateRect(window_, nullptr, TRUE);
    }
    // A copy would turn drawing back on when it is destroyed, while the first holder still needs
    // it off.
    HeldRedraw(const HeldRedraw&) = delete;
    HeldRedraw& operator=(const HeldRedraw&) = delete;

private:
    HWND window_;
};
} // namespace

ListView::ListView(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    // The list view's window class has to be registered before a window of it can be created.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    CreateStandard(WC_LISTVIEWW, ChildStyle() | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                   ChildExStyle() | WS_EX_CLIENTEDGE);
    // Hot rows are underlined only where they can be activated; activation has no handler here.
    const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT |
                           LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT | LVS_EX_FLATSB;
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    const COLORREF background = description.colour.value_or(Colour::System(COLOR_WINDOW)).Value();
    SendMessageW(Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(background));
    SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(background));
    SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(Font().colour.Value()));

    for (const std::wstring& header : description.columns) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(header.c_str());
        // The count doubles as the index of the next column and grows only after the insertion
        // succeeds, so it matches the columns the control has.
        column.iSubItem = columnCount_;
        if (SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(columnCount_),
                         reinterpret_cast<LPARAM>(&column)) < 0) {
            throw std::runtime_error("the list cannot take another column");
        }
        ++columnCount_;
    }
    SizeColumns();
}

void ListView::Clear() {
    SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
    SizeColumns();
}

int ListView::AddRow(const std::wstring& caption, const std::vector<std::wstring>& subItems) {
    const int index = InsertRow(RowCount(), {false, caption, subItems});
    // Every added row measures all columns again; Fill does it once for many rows.
    SizeColumns();
    return index;
}

void ListView::Fill(const std::vector<ListViewRow>& rows) {
    {
        // The inner block ends the hold before the columns are sized. If a row fails, drawing
        // still comes back, with the rows inserted so far in place.
        HeldRedraw held(Handle());
        SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
        // Tells the control how many rows to expect, so it can reserve memory once instead of
        // growing row by row.
        SendMessageW(Handle(), LVM_SETITEMCOUNT, rows.size(), 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            InsertRow(static_cast<int>(i), rows[i]);
        }
    }
    SizeColumns();
}

int ListView::InsertRow(int index, const ListViewRow& row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(row.caption.c_str());
    const auto inserted =
        static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (inserted < 0) {
        throw std::runtime_error("the list cannot take another row");
    }
    // Column 1 shows subItems[0]. The shorter side ends the loop: with three columns, a row of
    // five sub-items shows two of them, and a row of one leaves the last cell empty.
    for (int column = 1; column < columnCount_ && static_cast<std::size_t>(column) <= row.subItems.size();
         ++column) {
        LVITEMW sub{};
        sub.iSubItem = column;
        sub.pszText = const_cast<wchar_t*>(row.subItems[static_cast<std::size_t>(column - 1)].c_str());
        SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(inserted),
                     reinterpret_cast<LPARAM>(&sub));
    }
    // The check state is set through the row's index, so the row must already be in the list.
    SetChecked(inserted, row.checked);
    return inserted;
}

int ListView::RowCount() const {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

void ListView::CheckIndex(int index) const {
    if (index < 0 || index >= RowCount()) {
        throw std::out_of_range("no row at that index");
    }
}

// Reads a cell with a buffer that doubles until the text surely fits. The index is not checked
// here; Row does that before calling.
std::wstring ListView::Text(int index, int column) const {
    // The list tells only how much it copied: a full buffer may have cut the text short.
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        // Taken afresh on every pass, since growing the string may move its memory.
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto copied = static_cast<std::size_t>(SendMessageW(
            Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        // A copy of 254 characters in a buffer of 256 leaves room to spare and is complete. With
        // 255 the text may have been cut, so it is read again with 512.
        if (copied + 1 < text.size()) {
            text.resize(copied);
            return text;
        }
        text.assign(text.size() * 2, L'\0');
    }
}

ListViewRow ListView::Row(int index) const {
    CheckIndex(index);
    ListViewRow row{Checked(index), Text(index, 0), {}};
    // Every further column yields an entry, empty cells included, so a row filled with fewer
    // sub-items comes back with more than it was given.
    for (int column = 1; column < columnCount_; ++column) {
        row.subItems.push_back(Text(index, column));
    }
    return row;
}

bool ListView::Checked(int index) const {
    CheckIndex(index);
    const auto state = static_cast<UINT>(
        SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == CheckStateImage(true);
}

void ListView::SetChecked(int index, bool checked) {
    CheckIndex(index);
    LVITEMW item{};
    // The mask limits the change to the check image and leaves the row's selection and focus
    // alone.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = CheckStateImage(checked);
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void ListView::OnDpiChanged() {
    SizeColumns();
}

// Measures the header's text in the header's own font, which may differ from that of the rows.
int ListView::HeaderWidth(int column) const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    std::wstring text(256, L'\0');
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    // Drops the padding zeros, which would otherwise be measured as characters.
    text.resize(wcslen(text.c_str()));
    HDC dc = GetDC(header);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(header, dc);
    // The header keeps three edges of margin each side of its text and draws its own edge round it.
    return size.cx + std::max(8 * GetSystemMetrics(SM_CXEDGE), Window().Scaling()(16));
}

// Gives each column the larger of what its rows and its header need. It works from left to right
// because the last column's share depends on the final widths of those before it.
void ListView::SizeColumns() {
    // The system's own sizing to the header cuts a bold header short; its sizing to the rows is right.
    for (int column = 0; column < columnCount_; ++column) {
        const auto wparam = static_cast<WPARAM>(column);
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, wparam, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        // ColumnWidth reads back what the automatic sizing just chose: 40 for the rows against 66
        // for the header gives 66.
        int width = std::max(HeaderWidth(column), ColumnWidth(column));
        if (column == columnCount_ - 1) {
            // The last column runs on to the list's right edge.
            SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, wparam, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
            // If the rest of the list is 180 wide and the contents need 66, the last column gets
            // 180; wider contents keep their own width.
            width = std::max(width, ColumnWidth(column));
        }
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, wparam, MAKELPARAM(width, 0));
    }
}

int ListView::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

std::vector<int> ListView::ColumnWidths() const {
    std::vector<int> widths;
    for (int column = 0; column < columnCount_; ++column) {
        widths.push_back(ColumnWidth(column));
    }
    return widths;
}

std::unique_ptr<Control> MakeListView(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<ListView>(form, parent, description);
}

} // namespace ui
