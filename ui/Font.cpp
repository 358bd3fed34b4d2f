/*
 * Maps a font description to the system's LOGFONTW and creates the font from it, handing the
 * caller a handle that owns it. The height is used as given, so any DPI scaling must come first,
 * as Form::FontFor does.
 */
#include "ui/Font.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

LOGFONTW ToLogFont(const FontDescription& description) {
    LOGFONTW font{};
    font.lfHeight = -description.pixelHeight;
    font.lfWeight = description.weight;
    font.lfCharSet = description.charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Keeps at most LF_FACESIZE - 1 characters; the zeroed structure supplies the closing NUL.
    const std::size_t length = std::min(description.face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
    std::copy_n(description.face.begin(), length, font.lfFaceName);
    return font;
}

FontHandle CreateFontFor(const FontDescription& description) {
    const LOGFONTW logFont = ToLogFont(description);
    FontHandle font(CreateFontIndirectW(&logFont));
    if (!font) {
        throw std::runtime_error("CreateFontIndirectW failed");
    }
    return font;
}

} // namespace ui
