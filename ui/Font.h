#pragma once
// Fonts as the window descriptions give them: face, character height in pixels, weight, character set.
#include "ui/Colour.h"
#include "ui/GdiHandles.h"

#include <windows.h>

#include <string>

namespace ui {

struct FontDescription {
    std::wstring face{};
    int pixelHeight = 13; // character height, not cell height
    int weight = FW_NORMAL;
    BYTE charset = DEFAULT_CHARSET;
    Colour colour = Colour::System(COLOR_WINDOWTEXT);

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The logical font for `description`: a negative height asks for the character height, as the designer's
// pixel sizes mean it.
LOGFONTW ToLogFont(const FontDescription& description);

// Creates the font; throws std::runtime_error when the system cannot.
FontHandle CreateFontFor(const FontDescription& description);

} // namespace ui
