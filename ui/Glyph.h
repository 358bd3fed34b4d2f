#pragma once
// A button's own copy of a small picture, drawn with transparency: a picture with an alpha channel keeps
// it; any other takes the colour of its lower left pixel as transparent, as button glyphs do.
#include "ui/GdiHandles.h"
#include "ui/Picture.h"

#include <windows.h>

namespace ui {

class Glyph {
public:
    Glyph() = default;
    // Copies `picture`; later changes to the picture do not reach the glyph. Empty gives an empty glyph.
    static Glyph From(const Picture& picture);

    bool Empty() const noexcept { return !bitmap_; }
    SIZE Size() const noexcept { return size_; }
    // Stretched over `target` when that is not its own size.
    void Draw(HDC dc, const RECT& target) const;

private:
    BitmapHandle bitmap_; // 32 bits, premultiplied alpha
    SIZE size_{};
};

} // namespace ui
