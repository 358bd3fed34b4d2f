#pragma once
// A picture the windows show: a bitmap, an icon or a metafile (placeable or plain WMF, EMF).
#include <windows.h>

#include <memory>
#include <string>

namespace ui {

class Picture {
public:
    Picture(); // empty
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The kind follows the file's extension in any letter case: bmp, ico, wmf, emf.
    // Throws Failure: "Cannot open file <path>", "Unknown picture file extension (.<ext>)",
    // "Bitmap image is not valid", "Icon image is not valid", "Metafile is not valid".
    static Picture FromFile(const std::wstring& path);
    // A BITMAP resource of `module`. Throws Failure when it is missing or damaged.
    static Picture FromBitmapResource(HINSTANCE module, int id);

    bool Empty() const;
    // Its own size in pixels; 0 x 0 when empty.
    SIZE Size() const;
    // Draws it at its own size with its upper left corner at (x, y), never stretched; bitmaps with
    // alpha are blended, icons keep their transparency. Nothing when empty.
    void Draw(HDC dc, int x, int y) const;
    // Draws it stretched over `target`: bitmaps smoothed (halftone), metafiles drawn at that size, icons
    // stretched. At its own size it is the same as the above.
    void Draw(HDC dc, const RECT& target) const;

    // For bitmaps: the DIB section, still owned by the picture (for glyphs and pattern brushes);
    // null for other kinds.
    HBITMAP Bitmap() const;
    // A 32-bit bitmap with per-pixel alpha. Its bits are premultiplied, as AlphaBlend wants them.
    bool HasAlpha() const;

private:
    struct Content;
    explicit Picture(std::unique_ptr<Content> content);
    std::unique_ptr<Content> content_;
};

} // namespace ui
