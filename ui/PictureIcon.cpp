#include "base/Failure.h"
#include "picturecheck/IconFile.h"
#include "ui/PictureDecoding.h"

namespace ui::picture_decoding {

DecodedIcon DecodeIconFile(ByteView file) {
    const std::optional<picturecheck::IconImage> best = picturecheck::CheckIconFile(file);
    if (!best) {
        throw Failure(L"Icon image is not valid");
    }
    // The const_cast is for the API's signature only: it does not write to the bytes.
    const ByteView image = file.subspan(best->at, best->bytes);
    IconHandle icon(CreateIconFromResourceEx(const_cast<PBYTE>(image.data()),
                                             static_cast<DWORD>(image.size()), TRUE, 0x00030000, best->width,
                                             best->height, LR_DEFAULTCOLOR));
    if (!icon) {
        throw Failure(L"Icon image is not valid");
    }
    return DecodedIcon{std::move(icon), SIZE{best->width, best->height}};
}

} // namespace ui::picture_decoding
