#include "menufile/Failure.h"
#include "ui/PictureDecoding.h"

#include <optional>

namespace ui::picture_decoding {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;
constexpr std::size_t kMetaHeader = 18;
constexpr std::uint16_t kMetaSetWindowOrg = 0x020B;
constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::size_t kEmfHeaderMinimum = 88;

[[noreturn]] void Invalid() {
    throw Failure(L"Metafile is not valid");
}

struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

struct WindowsMetafileDeleter {
    void operator()(HMETAFILE metafile) const { DeleteMetaFile(metafile); }
};
using WindowsMetafileHandle = std::unique_ptr<std::remove_pointer_t<HMETAFILE>, WindowsMetafileDeleter>;

// What the records of a Windows metafile say about its own coordinate window.
struct WindowRecords {
    std::optional<POINT> origin;
    std::optional<SIZE> extent;
};

// Checks the header and walks the records to the end record; gives the bytes GDI should take.
ByteView CheckWindowsMetafile(ByteView bytes, WindowRecords& window) {
    ByteReader in(bytes);
    const unsigned type = in.U16(0);
    const unsigned headerWords = in.U16(2);
    const unsigned version = in.U16(4);
    const std::uint64_t size = static_cast<std::uint64_t>(in.U32(6)) * 2;
    if (!in.Ok() || (type != 1 && type != 2) || headerWords != kMetaHeader / 2 ||
        (version != 0x0100 && version != 0x0300) || size < kMetaHeader || size > bytes.size()) {
        Invalid();
    }
    std::size_t at = kMetaHeader;
    for (;;) {
        const std::uint64_t recordBytes = static_cast<std::uint64_t>(in.U32(at)) * 2;
        const unsigned function = in.U16(at + 4);
        if (!in.Ok() || recordBytes < 6 || recordBytes > size - at) {
            Invalid();
        }
        if (function == 0) {
            break; // the end record
        }
        if (function == kMetaSetWindowOrg || function == kMetaSetWindowExt) {
            const LONG y = in.I16(at + 6);
            const LONG x = in.I16(at + 8);
            if (function == kMetaSetWindowOrg) {
                window.origin = POINT{x, y};
            } else {
                window.extent = SIZE{x, y};
            }
        }
        at += static_cast<std::size_t>(recordBytes);
    }
    return bytes.first(static_cast<std::size_t>(size));
}

// Plays the Windows metafile into an enhanced one of `size` pixels, its logical window
// (`origin`, `extent`) filling that size; records of its own may set the window again.
DecodedMetafile Record(ByteView bytes, POINT origin, SIZE extent, SIZE size) {
    WindowsMetafileHandle metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    if (!metafile || size.cx <= 0 || size.cy <= 0) {
        Invalid();
    }
    ScreenDc screen;
    // The frame is in hundredths of a millimetre of the screen.
    const RECT frame{
        0, 0, MulDiv(size.cx, GetDeviceCaps(screen.dc, HORZSIZE) * 100, GetDeviceCaps(screen.dc, HORZRES)),
        MulDiv(size.cy, GetDeviceCaps(screen.dc, VERTSIZE) * 100, GetDeviceCaps(screen.dc, VERTRES))};
    HDC recorder = CreateEnhMetaFileW(screen.dc, nullptr, &frame, nullptr);
    if (recorder == nullptr) {
        Invalid();
    }
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, origin.x, origin.y, nullptr);
    SetWindowExtEx(recorder, extent.cx, extent.cy, nullptr);
    SetViewportOrgEx(recorder, 0, 0, nullptr);
    SetViewportExtEx(recorder, size.cx, size.cy, nullptr);
    const BOOL played = PlayMetaFile(recorder, metafile.get());
    MetafileHandle result(CloseEnhMetaFile(recorder));
    if (!played || !result) {
        Invalid();
    }
    return DecodedMetafile{std::move(result), size};
}

// Plays the Windows metafile one unit a pixel and takes what it draws as the picture.
DecodedMetafile RecordAsDrawn(ByteView bytes) {
    WindowsMetafileHandle metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    if (!metafile) {
        Invalid();
    }
    ScreenDc screen;
    HDC recorder = CreateEnhMetaFileW(screen.dc, nullptr, nullptr, nullptr);
    if (recorder == nullptr) {
        Invalid();
    }
    const BOOL played = PlayMetaFile(recorder, metafile.get());
    MetafileHandle result(CloseEnhMetaFile(recorder));
    ENHMETAHEADER header{};
    if (!played || !result || GetEnhMetaFileHeader(result.get(), sizeof header, &header) == 0) {
        Invalid();
    }
    const SIZE size{header.rclBounds.right - header.rclBounds.left + 1,
                    header.rclBounds.bottom - header.rclBounds.top + 1};
    if (size.cx <= 0 || size.cy <= 0) {
        Invalid(); // draws nothing
    }
    return DecodedMetafile{std::move(result), size};
}

LONG Magnitude(LONG v) {
    return v < 0 ? -v : v;
}

} // namespace

DecodedMetafile DecodeWindowsMetafile(ByteView file) {
    ByteReader in(file);
    WindowRecords window;
    if (in.U32(0) == kPlaceableKey) {
        // The placeable header gives the picture's box in its own units and how many make an inch.
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i) {
            checksum ^= in.U16(2 * i);
        }
        const LONG left = in.I16(6), top = in.I16(8), right = in.I16(10), bottom = in.I16(12);
        const int unitsPerInch = in.U16(14);
        if (!in.Ok() || !in.Has(0, kPlaceableHeader) || checksum != in.U16(20) || unitsPerInch == 0 ||
            left == right || top == bottom) {
            Invalid();
        }
        const ByteView records = CheckWindowsMetafile(file.subspan(kPlaceableHeader), window);
        ScreenDc screen;
        const SIZE size{MulDiv(Magnitude(right - left), GetDeviceCaps(screen.dc, LOGPIXELSX), unitsPerInch),
                        MulDiv(Magnitude(bottom - top), GetDeviceCaps(screen.dc, LOGPIXELSY), unitsPerInch)};
        return Record(records, POINT{left, top}, SIZE{right - left, bottom - top}, size);
    }
    const ByteView records = CheckWindowsMetafile(file, window);
    // Without a placeable header the window the records set gives the size, one unit a pixel;
    // without one either, what the records draw does.
    if (!window.extent || window.extent->cx == 0 || window.extent->cy == 0) {
        return RecordAsDrawn(records);
    }
    const POINT origin = window.origin.value_or(POINT{0, 0});
    const SIZE size{Magnitude(window.extent->cx), Magnitude(window.extent->cy)};
    return Record(records, origin, *window.extent, size);
}

DecodedMetafile DecodeEnhancedMetafile(ByteView file) {
    ByteReader in(file);
    const std::uint32_t type = in.U32(0);
    const std::uint32_t headerBytes = in.U32(4);
    const std::uint32_t signature = in.U32(40);
    const std::uint32_t totalBytes = in.U32(48);
    if (!in.Ok() || type != EMR_HEADER || signature != kEmfSignature || headerBytes < kEmfHeaderMinimum ||
        headerBytes % 4 != 0 || totalBytes < headerBytes || totalBytes > file.size()) {
        Invalid();
    }
    // Every record must lie inside the file, and the last one must be the end record.
    std::size_t at = 0;
    std::uint32_t lastType = 0;
    while (at < totalBytes) {
        const std::uint32_t recordType = in.U32(at);
        const std::uint32_t recordBytes = in.U32(at + 4);
        if (!in.Ok() || recordBytes < 8 || recordBytes % 4 != 0 || recordBytes > totalBytes - at) {
            Invalid();
        }
        lastType = recordType;
        at += recordBytes;
    }
    if (lastType != EMR_EOF) {
        Invalid();
    }
    MetafileHandle metafile(SetEnhMetaFileBits(totalBytes, file.data()));
    if (!metafile) {
        Invalid();
    }

    // The frame (hundredths of a millimetre) in pixels of the device the picture was made on;
    // failing that, the bounds, which are in those pixels already.
    const LONG frameLeft = in.I32(24), frameTop = in.I32(28), frameRight = in.I32(32),
               frameBottom = in.I32(36);
    const LONG devicePixelsX = in.I32(72), devicePixelsY = in.I32(76);
    const LONG deviceMillimetresX = in.I32(80), deviceMillimetresY = in.I32(84);
    SIZE size{0, 0};
    if (devicePixelsX > 0 && devicePixelsY > 0 && deviceMillimetresX > 0 && deviceMillimetresY > 0) {
        size.cx = MulDiv(Magnitude(frameRight - frameLeft), devicePixelsX, deviceMillimetresX * 100);
        size.cy = MulDiv(Magnitude(frameBottom - frameTop), devicePixelsY, deviceMillimetresY * 100);
    }
    if (size.cx <= 0 || size.cy <= 0) {
        const LONG boundsLeft = in.I32(8), boundsTop = in.I32(12), boundsRight = in.I32(16),
                   boundsBottom = in.I32(20);
        size = SIZE{boundsRight - boundsLeft + 1, boundsBottom - boundsTop + 1};
    }
    if (size.cx <= 0 || size.cy <= 0) {
        Invalid();
    }
    return DecodedMetafile{std::move(metafile), size};
}

} // namespace ui::picture_decoding
