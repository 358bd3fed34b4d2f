/*
 * Turns the bytes of Windows and enhanced metafiles into enhanced metafile handles with a size in
 * pixels. Both decoders measure the screen, have the bytes checked against those measures and give
 * GDI just the checked range. Enhanced metafiles are loaded directly. Windows metafiles are played
 * into a recording context, either scaled to the size the check reports or, when their frame is
 * `Drawn`, measured from what they draw.
 */
#include "base/Failure.h"
#include "picturecheck/EnhancedMetafile.h"
#include "picturecheck/Limits.h"
#include "picturecheck/WindowsMetafile.h"
#include "ui/PictureDecoding.h"

namespace ui::picture_decoding {
namespace {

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

// The measures of the screen the picture is recorded and played on.
picturecheck::Screen Measures(HDC screen) {
    picturecheck::Screen s;
    s.pixelsX = GetDeviceCaps(screen, HORZRES);
    s.pixelsY = GetDeviceCaps(screen, VERTRES);
    s.millimetresX = GetDeviceCaps(screen, HORZSIZE);
    s.millimetresY = GetDeviceCaps(screen, VERTSIZE);
    s.dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    s.dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    return s;
}

// Plays the Windows metafile into an enhanced one of `size` pixels, its logical window
// (`origin`, `extent`) filling that size; records of its own may set the window again.
DecodedMetafile Record(const ScreenDc& screen, ByteView bytes, POINT origin, SIZE extent, SIZE size) {
    WindowsMetafileHandle metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    if (!metafile) {
        Invalid();
    }
    // The frame is in hundredths of a millimetre of the screen.
    const RECT frame{
        0, 0, MulDiv(size.cx, GetDeviceCaps(screen.dc, HORZSIZE) * 100, GetDeviceCaps(screen.dc, HORZRES)),
        MulDiv(size.cy, GetDeviceCaps(screen.dc, VERTSIZE) * 100, GetDeviceCaps(screen.dc, VERTRES))};
    // As an example of the frame, 192 pixels on a screen 1920 pixels and 480 mm wide give 192 *
    // 48000 / 1920 = 4800, or 48 mm.
    HDC recorder = CreateEnhMetaFileW(screen.dc, nullptr, &frame, nullptr);
    if (recorder == nullptr) {
        Invalid();
    }
    // Set before the extents, which scale the two axes independently in this mode. With origin 0,
    // an extent of 1000 and a size of 100, logical 500 lands on pixel 50.
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, origin.x, origin.y, nullptr);
    SetWindowExtEx(recorder, extent.cx, extent.cy, nullptr);
    SetViewportOrgEx(recorder, 0, 0, nullptr);
    SetViewportExtEx(recorder, size.cx, size.cy, nullptr);
    const BOOL played = PlayMetaFile(recorder, metafile.get());
    // Closed before the test, so that the recorder is not left open when playing failed; the
    // handle then deletes the unfinished metafile.
    MetafileHandle result(CloseEnhMetaFile(recorder));
    if (!played || !result) {
        Invalid();
    }
    return DecodedMetafile{std::move(result), size};
}

// Plays the Windows metafile one unit a pixel and takes what it draws as the picture.
DecodedMetafile RecordAsDrawn(const ScreenDc& screen, ByteView bytes) {
    WindowsMetafileHandle metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    if (!metafile) {
        Invalid();
    }
    // Without a frame GDI works out the bounds from what is drawn. The mapping mode stays at its
    // default of one unit a pixel.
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
    // The bounds include their last pixel, hence the one added: 10 to 109 is 100 pixels.
    const SIZE size{header.rclBounds.right - header.rclBounds.left + 1,
                    header.rclBounds.bottom - header.rclBounds.top + 1};
    if (size.cx <= 0 || size.cy <= 0 || size.cx > picturecheck::limits::kPictureSide ||
        size.cy > picturecheck::limits::kPictureSide) {
        Invalid(); // draws nothing, or more than a picture's size
    }
    return DecodedMetafile{std::move(result), size};
}

} // namespace

DecodedMetafile DecodeWindowsMetafile(ByteView file) {
    const ScreenDc screen;
    const std::optional<picturecheck::WindowsMetafile> checked =
        picturecheck::CheckWindowsMetafile(file, Measures(screen.dc));
    if (!checked) {
        Invalid();
    }
    // SetMetaFileBitsEx takes a metafile without a placeable header, so the range starts at the
    // records themselves.
    const ByteView records = file.subspan(checked->recordsAt, checked->bytes);
    if (checked->frame == picturecheck::WindowsMetafile::Frame::Drawn) {
        return RecordAsDrawn(screen, records);
    }
    return Record(screen, records, POINT{checked->originX, checked->originY},
                  SIZE{checked->extentX, checked->extentY}, SIZE{checked->width, checked->height});
}

DecodedMetafile DecodeEnhancedMetafile(ByteView file) {
    const ScreenDc screen;
    const std::optional<picturecheck::EnhancedMetafile> checked =
        picturecheck::CheckEnhancedMetafile(file, Measures(screen.dc));
    if (!checked) {
        Invalid();
    }
    // GDI makes its own copy, so the caller's buffer may go afterwards. The length is the checked
    // one, so bytes beyond it are not passed on.
    MetafileHandle metafile(SetEnhMetaFileBits(static_cast<UINT>(checked->bytes), file.data()));
    if (!metafile) {
        Invalid();
    }
    return DecodedMetafile{std::move(metafile), SIZE{checked->width, checked->height}};
}

} // namespace ui::picture_decoding
