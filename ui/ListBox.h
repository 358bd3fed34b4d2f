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

    void Add(const std::wstring& line);
    void Clear();
    int Count() const;
    // The line at `index`; throws std::out_of_range for an index outside the list.
    std::wstring Item(int index) const;

protected:
    HBRUSH OnControlColour(HDC dc) override;
    void OnDpiChanged() override;

private:
    FieldColour colour_;
};

} // namespace ui
