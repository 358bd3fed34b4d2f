#include "menufile/Failure.h"
#include "ui/PictureDecoding.h"

#include <cstring>
#include <optional>
#include <vector>

namespace ui::picture_decoding {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::int64_t kMostPixels = 64LL * 1024 * 1024; // far beyond any logo; guards memory

[[noreturn]] void Invalid() {
    throw Failure(L"Bitmap image is not valid");
}

struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

// What GDI needs to make a DIB section of the picture, and where its pixels are.
struct Layout {
    std::vector<std::uint8_t> info; // BITMAPINFOHEADER, three masks when BI_BITFIELDS, colour table
    std::size_t headerBytes = 0;    // header, masks and colour table as stored
    LONG width = 0;
    LONG height = 0; // negative: top row first
    WORD bits = 0;
    DWORD compression = BI_RGB;
    DWORD storedImageSize = 0;
    DWORD masks[3] = {0, 0, 0};
};

std::size_t Stride(LONG width, WORD bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

Layout ReadLayout(ByteView dib) {
    ByteReader in(dib);
    Layout l;
    const std::uint32_t headerSize = in.U32(0);
    std::size_t paletteEntrySize = 4;
    DWORD coloursUsed = 0;
    WORD planes = 0;
    if (headerSize == kCoreHeaderSize) {
        l.width = in.U16(4);
        l.height = in.U16(6);
        planes = in.U16(8);
        l.bits = in.U16(10);
        paletteEntrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        l.width = in.I32(4);
        l.height = in.I32(8);
        planes = in.U16(12);
        l.bits = in.U16(14);
        l.compression = in.U32(16);
        l.storedImageSize = in.U32(20);
        coloursUsed = in.U32(32);
    } else {
        Invalid();
    }
    if (!in.Ok() || planes != 1 || l.width <= 0 || l.height == 0 || l.height == LONG{-2147483647 - 1}) {
        Invalid();
    }
    const std::int64_t rows = l.height < 0 ? -static_cast<std::int64_t>(l.height) : l.height;
    if (static_cast<std::int64_t>(l.width) * rows > kMostPixels) {
        Invalid();
    }
    switch (l.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Invalid();
    }
    const bool rle = l.compression == BI_RLE8 || l.compression == BI_RLE4;
    if ((l.compression == BI_RLE8 && l.bits != 8) || (l.compression == BI_RLE4 && l.bits != 4) ||
        (l.compression == BI_BITFIELDS && l.bits != 16 && l.bits != 32) || (rle && l.height < 0) ||
        (l.compression != BI_RGB && !rle && l.compression != BI_BITFIELDS)) {
        Invalid();
    }

    std::size_t at = headerSize;
    if (l.compression == BI_BITFIELDS) {
        // A plain info header is followed by the masks; the later headers hold them.
        const std::size_t masksAt = headerSize == 40 ? headerSize : 40;
        for (int i = 0; i < 3; ++i) {
            l.masks[i] = in.U32(masksAt + 4 * i);
        }
        if (headerSize == 40) {
            at += 12;
        }
        if (l.masks[0] == 0 || l.masks[1] == 0 || l.masks[2] == 0) {
            Invalid();
        }
    }
    const DWORD paletteLimit = l.bits <= 8 ? (1U << l.bits) : 0;
    DWORD storedEntries = coloursUsed;
    if (l.bits <= 8 && (storedEntries == 0 || headerSize == kCoreHeaderSize)) {
        storedEntries = paletteLimit;
    }
    if (storedEntries > 256 || !in.Has(at, storedEntries * paletteEntrySize)) {
        Invalid();
    }
    const DWORD usedEntries = storedEntries < paletteLimit ? storedEntries : paletteLimit;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = l.width;
    header.biHeight = l.height;
    header.biPlanes = 1;
    header.biBitCount = l.bits;
    header.biCompression = l.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    header.biClrUsed = usedEntries;
    l.info.resize(sizeof header);
    std::memcpy(l.info.data(), &header, sizeof header);
    if (l.compression == BI_BITFIELDS) {
        const auto* masks = reinterpret_cast<const std::uint8_t*>(l.masks);
        l.info.insert(l.info.end(), masks, masks + sizeof l.masks);
    }
    for (DWORD i = 0; i < usedEntries; ++i) {
        const std::size_t entry = at + i * paletteEntrySize;
        l.info.insert(l.info.end(), {dib[entry], dib[entry + 1], dib[entry + 2], std::uint8_t{0}});
    }
    l.headerBytes = at + storedEntries * paletteEntrySize;
    return l;
}

bool LooksLikeMasks(const Layout& l) {
    return l.compression == BI_RGB ||
           (l.masks[0] == 0x00FF0000 && l.masks[1] == 0x0000FF00 && l.masks[2] == 0x000000FF);
}

// A 32-bit picture whose fourth bytes are not all zero carries alpha; AlphaBlend wants it premultiplied.
bool PremultiplyWhenAlpha(const Layout& l, void* bits) {
    if (l.bits != 32 || !LooksLikeMasks(l)) {
        return false;
    }
    auto* pixel = static_cast<std::uint8_t*>(bits);
    const std::size_t count =
        Stride(l.width, 32) / 4 * static_cast<std::size_t>(l.height < 0 ? -l.height : l.height);
    bool alpha = false;
    for (std::size_t i = 0; i < count && !alpha; ++i) {
        alpha = pixel[i * 4 + 3] != 0;
    }
    if (!alpha) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        const unsigned a = pixel[3];
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<std::uint8_t>((pixel[c] * a + 127) / 255);
        }
    }
    return true;
}

// `pixelsAt`: where the pixels start in `dib`; when not given, right after the colour table.
DecodedBitmap Decode(ByteView dib, std::optional<std::size_t> givenPixelsAt) {
    const Layout l = ReadLayout(dib);
    const std::size_t pixelsAt = givenPixelsAt.value_or(l.headerBytes);
    if (pixelsAt < l.headerBytes || pixelsAt > dib.size()) {
        Invalid();
    }
    const ByteView pixels = dib.subspan(pixelsAt);
    const std::size_t rows = static_cast<std::size_t>(l.height < 0 ? -l.height : l.height);
    const bool rle = l.compression == BI_RLE8 || l.compression == BI_RLE4;
    const std::size_t needed =
        rle ? (l.storedImageSize != 0 ? l.storedImageSize : pixels.size()) : Stride(l.width, l.bits) * rows;
    if (needed == 0 || needed > pixels.size()) {
        Invalid();
    }

    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(l.info.data()),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        Invalid();
    }
    if (rle) {
        std::vector<std::uint8_t> rleInfo = l.info;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(rleInfo.data());
        header->biCompression = l.compression;
        header->biSizeImage = static_cast<DWORD>(needed);
        ScreenDc screen;
        if (SetDIBits(screen.dc, bitmap.get(), 0, static_cast<UINT>(rows), pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(rleInfo.data()), DIB_RGB_COLORS) == 0) {
            Invalid();
        }
    } else {
        std::memcpy(bits, pixels.data(), needed);
    }
    DecodedBitmap result;
    result.alpha = PremultiplyWhenAlpha(l, bits);
    result.size = SIZE{l.width, static_cast<LONG>(rows)};
    result.handle = std::move(bitmap);
    return result;
}

} // namespace

DecodedBitmap DecodeBitmapFile(ByteView file) {
    ByteReader in(file);
    if (!in.Has(0, kFileHeaderSize) || file[0] != 'B' || file[1] != 'M') {
        Invalid();
    }
    const std::uint32_t pixelsAt = in.U32(10);
    // Some writers leave the pixel offset at 0; the pixels then follow the colour table.
    if (pixelsAt != 0 && pixelsAt < kFileHeaderSize) {
        Invalid();
    }
    if (pixelsAt == 0) {
        return Decode(file.subspan(kFileHeaderSize), std::nullopt);
    }
    return Decode(file.subspan(kFileHeaderSize), pixelsAt - kFileHeaderSize);
}

DecodedBitmap DecodePackedBitmap(ByteView dib) {
    return Decode(dib, std::nullopt);
}

} // namespace ui::picture_decoding
