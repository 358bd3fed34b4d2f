#pragma once
// A list of lines that the program adds to: a LISTBOX window. Each added line is painted at once, so
// that a long task that adds lines shows them as it goes.
#include "ui/Control.h"
#include "ui/FieldColour.h"

#include <string>

namespace ui {

class ListBox : public Control {
public:
    ListBox(Form& form, Control& parent, const ControlDescription& description);

    // Adds `line`, the list scrolling sideways as far as its widest line reaches.
    void Add(const std::wstring& line);
    // Scrolls the line at `index` into view; nothing for an index outside the list.
    void ShowLine(int index);
    void Clear();
    int Count() const;
    // The line at `index`; throws std::out_of_range for an index outside the list.
    std::wstring Item(int index) const;

protected:
    HBRUSH OnControlColour(HDC dc) override;
    void OnDpiChanged() override;

private:
    // The horizontal extent for the widest line, in pixels at the list's font.
    void Widen(const std::wstring& line);

    FieldColour colour_;
    int widest_ = 0;
};

} // namespace ui
