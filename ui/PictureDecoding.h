#pragma once
// Turning the bytes of a picture file into GDI objects, checking them first so that a damaged file
// is reported with its kind's text instead of failing somewhere inside GDI. Used by Picture only.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

namespace ui::picture_decoding {

using ByteView = std::span<const std::uint8_t>;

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

// Little-endian reading with bounds checks; a read past the end gives 0 and clears `ok`.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}
    std::uint16_t U16(std::size_t at) {
        if (!Has(at, 2)) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) {
        if (!Has(at, 4)) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::int16_t I16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
    std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }
    bool Has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    bool Ok() const { return ok_; }

private:
    ByteView bytes_;
    bool ok_ = true;
};

} // namespace ui::picture_decoding
