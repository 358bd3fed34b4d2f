// Any bytes as every kind of picture: the checks never read outside the bytes and never fail, and what
// they pass lies inside the bytes and within the limits, so the platform is only ever handed that.
#include "picturecheck/Dib.h"
#include "picturecheck/EnhancedMetafile.h"
#include "picturecheck/IconFile.h"
#include "picturecheck/Limits.h"
#include "picturecheck/WindowsMetafile.h"

#include <cstdlib>

namespace {

namespace limits = picturecheck::limits;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Touches the first and last byte of a stretch the check says is there, for the address sanitizer.
unsigned Touch(picturecheck::ByteView bytes, std::size_t at, std::size_t count) {
    Require(at <= bytes.size() && count <= bytes.size() - at);
    return count == 0 ? 0 : bytes[at] + bytes[at + count - 1];
}

void Bitmap(picturecheck::ByteView bytes, const picturecheck::DibLayout& layout) {
    const picturecheck::DibHeader& h = layout.header;
    Require(h.width > 0 && h.width <= limits::kBitmapSide && h.Rows() > 0 && h.Rows() <= limits::kBitmapSide);
    Require(static_cast<std::int64_t>(h.width) * static_cast<std::int64_t>(h.Rows()) <=
            limits::kBitmapPixels);
    Require(h.tableEntries <= 256 && layout.pixelBytes > 0);
    (void)Touch(bytes, layout.dibAt + h.tableAt, h.tableEntries * h.entryBytes);
    (void)Touch(bytes, layout.pixelsAt, layout.pixelBytes);
    Require(h.RunLength() || layout.pixelBytes == h.PixelBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const picturecheck::ByteView bytes(data, size);
    const picturecheck::Screen screen;

    if (const auto file = picturecheck::CheckBitmapFile(bytes)) {
        Bitmap(bytes, *file);
    }
    if (const auto packed =
            picturecheck::CheckPackedDib(bytes, picturecheck::ColourUse::Colours, limits::kBitmapPixels)) {
        Bitmap(bytes, *packed);
    }
    if (const auto icon = picturecheck::CheckIconFile(bytes)) {
        (void)Touch(bytes, icon->at, icon->bytes);
        Require(icon->width > 0 && icon->width <= limits::kIconSide && icon->height > 0 &&
                icon->height <= limits::kIconSide);
    }
    if (const auto wmf = picturecheck::CheckWindowsMetafile(bytes, screen)) {
        (void)Touch(bytes, wmf->recordsAt, wmf->bytes);
        if (wmf->frame != picturecheck::WindowsMetafile::Frame::Drawn) {
            Require(wmf->width >= 1 && wmf->width <= limits::kPictureSide && wmf->height >= 1 &&
                    wmf->height <= limits::kPictureSide);
        }
    }
    if (const auto emf = picturecheck::CheckEnhancedMetafile(bytes, screen)) {
        (void)Touch(bytes, 0, emf->bytes);
        Require(emf->width >= 1 && emf->width <= limits::kPictureSide && emf->height >= 1 &&
                emf->height <= limits::kPictureSide);
    }
    return 0;
}
