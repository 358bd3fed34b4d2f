#pragma once
// Turning the bytes of a picture file into GDI objects. The platform sees only bytes that the portable
// check has passed, so that a damaged or hostile file is reported with its kind's text instead of
// failing, or taking forever, somewhere inside GDI. Used by Picture only.
#include <windows.h>

#include "picturecheck/ByteReader.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace ui::picture_decoding {

using picturecheck::ByteView;

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroyIconHandle {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DeleteMetafile {
    void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteGdiObject>;
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;
using MetafileHandle = std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, DeleteMetafile>;

struct DecodedBitmap {
    BitmapHandle handle; // a DIB section
    SIZE size{};
    bool alpha = false; // 32 bits with per-pixel alpha, held premultiplied
};

struct DecodedIcon {
    IconHandle handle;
    SIZE size{};
};

// Windows metafiles are converted to enhanced ones, which draw themselves into a given rectangle.
struct DecodedMetafile {
    MetafileHandle handle;
    SIZE size{};
};

// A .bmp file. Throws Failure "Bitmap image is not valid".
DecodedBitmap DecodeBitmapFile(ByteView file);
// A bitmap as stored in a resource: the info header, colour table and pixels without the file header.
DecodedBitmap DecodePackedBitmap(ByteView dib);

// An .ico file: the largest image of the deepest colour. Throws Failure "Icon image is not valid".
DecodedIcon DecodeIconFile(ByteView file);

// A .wmf file, placeable or plain, or an .emf file. Throw Failure "Metafile is not valid".
DecodedMetafile DecodeWindowsMetafile(ByteView file);
DecodedMetafile DecodeEnhancedMetafile(ByteView file);

} // namespace ui::picture_decoding
