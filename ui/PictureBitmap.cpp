/*
 * Turns the bytes of a bitmap, from a file or a resource, into a DIB section with its own copy of
 * the pixels. Both entry points run a check that finds where the header, colour table and pixels
 * lie, then hand the result to `Decode`. That builds an info block, creates the section, fills it
 * by copying or by letting GDI unpack run-length data, and premultiplies 32-bit pixels that carry
 * alpha.
 */
#include "base/Failure.h"
#include "picturecheck/Dib.h"
#include "picturecheck/Limits.h"
#include "ui/PictureDecoding.h"

#include <cstring>
#include <optional>
#include <vector>

namespace ui::picture_decoding {
namespace {

using picturecheck::DibHeader;
using picturecheck::DibLayout;

[[noreturn]] void Invalid() {
    throw Failure(L"Bitmap image is not valid");
}

struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

// What GDI needs to make a DIB section of the picture: an info header, three masks when BI_BITFIELDS,
// the colour table the pixels index.
std::vector<std::uint8_t> InfoFor(const DibHeader& h, ByteView dib) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = h.width;
    header.biHeight = h.height;
    header.biPlanes = 1;
    header.biBitCount = h.bits;
    // A DIB section cannot be run-length compressed, so such a picture is described as BI_RGB
    // here; `Decode` puts the real compression back in a copy for unpacking.
    header.biCompression = h.compression == picturecheck::kBitfields ? BI_BITFIELDS : BI_RGB;
    header.biClrUsed = h.UsedEntries();
    std::vector<std::uint8_t> info(sizeof header);
    std::memcpy(info.data(), &header, sizeof header);
    if (h.compression == picturecheck::kBitfields) {
        const auto* masks = reinterpret_cast<const std::uint8_t*>(h.masks);
        info.insert(info.end(), masks, masks + sizeof h.masks);
    }
    for (DWORD i = 0; i < h.UsedEntries(); ++i) {
        const std::size_t entry = h.tableAt + i * h.entryBytes;
        // GDI wants four bytes an entry whatever `entryBytes` the source uses. With `tableAt` 40
        // and 4 bytes an entry, entry 2 is read from offset 48.
        info.insert(info.end(), {dib[entry], dib[entry + 1], dib[entry + 2], std::uint8_t{0}});
    }
    return info;
}

bool LooksLikeMasks(const DibHeader& h) {
    return h.compression == picturecheck::kRgb ||
           (h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 && h.masks[2] == 0x000000FF);
}

// A 32-bit picture whose fourth bytes are not all zero carries alpha; AlphaBlend wants it premultiplied.
bool PremultiplyWhenAlpha(const DibHeader& h, void* bits) {
    // The loops below take bytes 0 to 2 as colour and byte 3 as alpha, hence the test of the
    // masks.
    if (h.bits != 32 || !LooksLikeMasks(h)) {
        return false;
    }
    auto* pixel = static_cast<std::uint8_t*>(bits);
    const std::size_t count = h.Stride() / 4 * h.Rows();
    bool alpha = false;
    for (std::size_t i = 0; i < count && !alpha; ++i) {
        alpha = pixel[i * 4 + 3] != 0;
    }
    // Blending a picture whose alpha is zero throughout would show nothing, so it is treated as
    // opaque.
    if (!alpha) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        const unsigned a = pixel[3];
        for (int c = 0; c < 3; ++c) {
            // Rounds to the nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100, and at
            // alpha 255 a value stays as it is.
            pixel[c] = static_cast<std::uint8_t>((pixel[c] * a + 127) / 255);
        }
    }
    return true;
}

// `bytes` holds the bitmap as `layout` found it.
DecodedBitmap Decode(ByteView bytes, const std::optional<DibLayout>& layout) {
    if (!layout) {
        Invalid();
    }
    const DibHeader& h = layout->header;
    const ByteView dib = bytes.subspan(layout->dibAt);
    const ByteView pixels = bytes.subspan(layout->pixelsAt, layout->pixelBytes);
    const std::vector<std::uint8_t> info = InfoFor(h, dib);
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        Invalid();
    }
    if (h.RunLength()) {
        std::vector<std::uint8_t> rleInfo = info;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(rleInfo.data());
        header->biCompression = h.compression;
        header->biSizeImage = static_cast<DWORD>(pixels.size());
        ScreenDc screen;
        // SetDIBits returns the number of lines it set, so 0 is failure.
        if (SetDIBits(screen.dc, bitmap.get(), 0, static_cast<UINT>(h.Rows()), pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(rleInfo.data()), DIB_RGB_COLORS) == 0) {
            Invalid();
        }
    } else {
        // The section has the source's width, signed height and depth, so the rows go over in one
        // copy. `pixelBytes` must not exceed the section's size.
        std::memcpy(bits, pixels.data(), pixels.size());
    }
    DecodedBitmap result;
    result.alpha = PremultiplyWhenAlpha(h, bits);
    result.size = SIZE{h.width, static_cast<LONG>(h.Rows())};
    result.handle = std::move(bitmap);
    return result;
}

} // namespace

DecodedBitmap DecodeBitmapFile(ByteView file) {
    return Decode(file, picturecheck::CheckBitmapFile(file));
}

DecodedBitmap DecodePackedBitmap(ByteView dib) {
    return Decode(dib, picturecheck::CheckPackedDib(dib, picturecheck::ColourUse::Colours,
                                                    picturecheck::limits::kBitmapPixels));
}

} // namespace ui::picture_decoding
