/*
 * Resolves a colour name to a Colour, and a Colour to the COLORREF to draw with. Named searches a
 * constant table; Value either asks Windows for the scheme's current colour or returns the stored
 * fixed one, so a caller can keep a Colour but should fetch its value afresh when drawing.
 */
#include "ui/Colour.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace ui {

namespace {
struct NamedColour {
    std::wstring_view name;
    Colour colour;
};

// System entries hold just an index, which is what lets the table be constexpr: GetSysColor can
// only run later, in Value.
constexpr std::array kNamedColours{
    NamedColour{L"clBtnFace", Colour::System(COLOR_BTNFACE)},
    NamedColour{L"clBtnShadow", Colour::System(COLOR_BTNSHADOW)},
    NamedColour{L"clBtnHighlight", Colour::System(COLOR_BTNHIGHLIGHT)},
    NamedColour{L"clBtnText", Colour::System(COLOR_BTNTEXT)},
    NamedColour{L"clWindow", Colour::System(COLOR_WINDOW)},
    NamedColour{L"clWindowText", Colour::System(COLOR_WINDOWTEXT)},
    NamedColour{L"clWindowFrame", Colour::System(COLOR_WINDOWFRAME)},
    NamedColour{L"clHighlight", Colour::System(COLOR_HIGHLIGHT)},
    NamedColour{L"clHighlightText", Colour::System(COLOR_HIGHLIGHTTEXT)},
    NamedColour{L"clGrayText", Colour::System(COLOR_GRAYTEXT)},
    NamedColour{L"clInfoBk", Colour::System(COLOR_INFOBK)},
    NamedColour{L"clInfoText", Colour::System(COLOR_INFOTEXT)},
    NamedColour{L"clBlack", Colour::Rgb(0, 0, 0)},
    NamedColour{L"clMaroon", Colour::Rgb(128, 0, 0)},
    NamedColour{L"clGreen", Colour::Rgb(0, 128, 0)},
    NamedColour{L"clOlive", Colour::Rgb(128, 128, 0)},
    NamedColour{L"clNavy", Colour::Rgb(0, 0, 128)},
    NamedColour{L"clPurple", Colour::Rgb(128, 0, 128)},
    NamedColour{L"clTeal", Colour::Rgb(0, 128, 128)},
    NamedColour{L"clGray", Colour::Rgb(128, 128, 128)},
    NamedColour{L"clSilver", Colour::Rgb(192, 192, 192)},
    NamedColour{L"clRed", Colour::Rgb(255, 0, 0)},
    NamedColour{L"clLime", Colour::Rgb(0, 255, 0)},
    NamedColour{L"clYellow", Colour::Rgb(255, 255, 0)},
    NamedColour{L"clBlue", Colour::Rgb(0, 0, 255)},
    NamedColour{L"clFuchsia", Colour::Rgb(255, 0, 255)},
    NamedColour{L"clAqua", Colour::Rgb(0, 255, 255)},
    NamedColour{L"clWhite", Colour::Rgb(255, 255, 255)},
};
} // namespace

// Compares exactly, case included: clRed is found, clred throws.
Colour Colour::Named(std::wstring_view name) {
    for (const NamedColour& named : kNamedColours) {
        if (named.name == name) {
            return named.colour;
        }
    }
    throw std::invalid_argument("unknown colour name");
}

// A fixed colour carries index -1, since 0 is a valid system index; clMaroon gives RGB(128, 0, 0)
// whatever the scheme.
COLORREF Colour::Value() const {
    return IsSystem() ? GetSysColor(systemIndex_) : value_;
}

} // namespace ui
