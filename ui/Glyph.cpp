/*
 * Turns a picture into a 32-bit bitmap with premultiplied alpha and blends it onto a device
 * context. From chooses between two sources: a picture that is a bitmap has its pixels copied, any
 * other is drawn over a key colour. Unless the bitmap brings its own alpha, one colour then
 * becomes transparent and the rest opaque. Draw relies on that format and does nothing for the
 * empty glyph that From returns on failure.
 */
#include "ui/Glyph.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {
BITMAPINFO TopDown32(SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the rows run from the top down, so pixel 0 is the upper left one.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Any colour a drawing is unlikely to use, for pictures that are not bitmaps.
constexpr std::uint32_t kKeyColour = 0x00FE01FE;
} // namespace

Glyph Glyph::From(const Picture& picture) {
    Glyph glyph;
    const SIZE size = picture.Size();
    if (picture.Empty() || size.cx <= 0 || size.cy <= 0) {
        return glyph;
    }
    BITMAPINFO info = TopDown32(size);
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) {
        return glyph;
    }
    const std::size_t count = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    WindowDc screenDc(nullptr);
    HDC screen = screenDc.Get();
    bool keyed = true;
    std::uint32_t key = kKeyColour;
    if (HBITMAP source = picture.Bitmap()) {
        GetDIBits(screen, source, 0, static_cast<UINT>(size.cy), pixels, &info, DIB_RGB_COLORS);
        keyed = !picture.HasAlpha();
        // The last row starts at count - cx: in a 4 by 3 picture that is pixel 8 of 12, the lower
        // left.
        key = pixels[count - static_cast<std::size_t>(size.cx)] & 0x00FFFFFF;
    } else {
        std::fill(pixels, pixels + count, kKeyColour);
        MemoryDc memory(screen);
        SelectedObject selected(memory.Get(), bitmap.Get());
        picture.Draw(memory.Get(), 0, 0);
        // GDI may batch its drawing; the flush finishes it before the loop below reads the memory
        // directly.
        GdiFlush();
    }
    if (keyed) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t colour = pixels[i] & 0x00FFFFFF;
            // At full alpha a premultiplied colour equals the plain one: 0x00102030 becomes
            // 0xFF102030, while the key becomes 0.
            pixels[i] = colour == key ? 0 : colour | 0xFF000000;
        }
    }
    glyph.bitmap_ = std::move(bitmap);
    glyph.size_ = size;
    return glyph;
}

void Glyph::Draw(HDC dc, const RECT& target) const {
    if (Empty()) {
        return;
    }
    MemoryDc memory(dc);
    SelectedObject selected(memory.Get(), bitmap_.Get());
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
               memory.Get(), 0, 0, size_.cx, size_.cy, blend);
}

} // namespace ui
