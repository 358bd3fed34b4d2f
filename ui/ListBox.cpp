/*
 * Wraps a list box and keeps its horizontal scroll range in step with its widest line, which the
 * system control does not do itself. Add and Clear update the range along with the lines, and
 * OnDpiChanged rebuilds it from the stored lines. The widest_ field mirrors the extent last sent
 * to the control, so both must change together.
 */
#include "ui/ListBox.h"

#include "ui/Form.h"

#include <stdexcept>

namespace ui {

ListBox::ListBox(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    CreateStandard(L"LISTBOX",
                   ChildStyle() | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                   ChildExStyle() | WS_EX_CLIENTEDGE);
    // Sets the first item height; during construction the call reaches this class's own version.
    OnDpiChanged();
}

void ListBox::OnDpiChanged() {
    if (Description().itemHeight > 0) {
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0,
                     MAKELPARAM(Window().Scaling()(Description().itemHeight), 0));
    }
    // The lines are as wide as the new font makes them.
    widest_ = 0;
    // Widen only ever raises the extent, so it has to start again from 0 before the lines are
    // measured in the new font.
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
    for (int i = 0; i < Count(); ++i) {
        Widen(Item(i));
    }
}

HBRUSH ListBox::OnControlColour(HDC dc) {
    return colour_.Apply(dc, Description().colour.value_or(Colour::System(COLOR_WINDOW)).Value(),
                         Font().colour.Value(), IsWindowEnabled(Handle()) != FALSE);
}

void ListBox::Add(const std::wstring& line) {
    // The line is measured only after the list has accepted it, so a refused line does not widen
    // the range.
    const LRESULT index = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index == LB_ERR || index == LB_ERRSPACE) {
        throw std::runtime_error("the list cannot take another line");
    }
    Widen(line);
    UpdateWindow(Handle());
}

void ListBox::Widen(const std::wstring& line) {
    HDC dc = GetDC(Handle());
    if (dc == nullptr) {
        return;
    }
    // Measuring needs the list's own font in the device context; the old one goes back before the
    // context is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // A few pixels for the list's own margin beside the text.
    const int width = size.cx + Window().Scaling()(6);
    // With a scaled margin of 6, a line of 200 pixels sets 206, and a later one of 150 changes
    // nothing.
    if (width > widest_) {
        widest_ = width;
        SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
    }
}

void ListBox::ShowLine(int index) {
    if (index >= 0 && index < Count()) {
        SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
}

void ListBox::Clear() {
    widest_ = 0;
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    UpdateWindow(Handle());
}

int ListBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

std::wstring ListBox::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("no line at that index");
    }
    const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // The reported length leaves out the terminator that LB_GETTEXT writes, so 5 characters need a
    // buffer of 6, cut back to 5 afterwards.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::unique_ptr<Control> MakeListBox(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<ListBox>(form, parent, description);
}

} // namespace ui
