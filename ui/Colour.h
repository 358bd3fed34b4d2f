#pragma once
// Colours as the window descriptions name them: a system colour that follows the user's scheme, or a
// fixed value.
#include <windows.h>

#include <string_view>

namespace ui {

class Colour {
public:
    // A fixed colour.
    static constexpr Colour Rgb(BYTE red, BYTE green, BYTE blue) { return Colour(RGB(red, green, blue), -1); }
    // A system colour (COLOR_BTNFACE, ...), looked up whenever it is drawn.
    static constexpr Colour System(int index) { return Colour(0, index); }
    // By the form designer's name: clBtnFace, clWindowText, clWindow, clHighlight, clBtnShadow, clWhite,
    // clBlack, clYellow, clGray, clSilver, ... Throws std::invalid_argument for a name it does not know.
    static Colour Named(std::wstring_view name);

    // The colour to draw with now.
    COLORREF Value() const;

    bool IsSystem() const { return systemIndex_ >= 0; }
    friend bool operator==(const Colour&, const Colour&) = default;

private:
    constexpr Colour(COLORREF value, int systemIndex) : value_(value), systemIndex_(systemIndex) {}
    COLORREF value_;
    int systemIndex_;
};

} // namespace ui
