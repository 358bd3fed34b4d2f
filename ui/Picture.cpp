/*
 * Loads a picture from a file or a bitmap resource and draws it on a device context. A file's
 * extension picks its kind, the whole file is read into memory, and the decoder for that kind
 * turns the bytes into a GDI object kept in `Content`. A null `content_` means an empty picture,
 * which the methods test before they touch the variant. Drawing then branches on the alternative
 * the variant holds.
 */
#include "ui/Picture.h"

#include "base/Failure.h"
#include "base/NumberText.h"
#include "base/PathText.h"
#include "ui/PictureDecoding.h"

#include <cwctype>
#include <string_view>
#include <variant>
#include <vector>

namespace ui {

using namespace picture_decoding;

// Defined here so that the header need not know the decoded types. A new Content starts with an
// empty DecodedBitmap, so the factories wrap it in a Picture only after decoding has succeeded.
struct Picture::Content {
    std::variant<DecodedBitmap, DecodedIcon, DecodedMetafile> decoded;
};

namespace {

// Files larger than this are not pictures a menu shows; reading them would only exhaust memory.
constexpr LONGLONG kLargestFile = 256LL * 1024 * 1024;

enum class Kind { Bitmap, Icon, WindowsMetafile, EnhancedMetafile };

// unique_ptr skips its deleter for null but not for INVALID_HANDLE_VALUE, which ReadWholeFile
// therefore has to release itself.
struct FileCloser {
    void operator()(HANDLE file) const { CloseHandle(file); }
};
using FileHandle = std::unique_ptr<void, FileCloser>;

struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC compatibleWith) : dc(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
};

// The text after the last dot of the file name, as written; empty when the name has no dot.
std::wstring ExtensionOf(const std::wstring& path) {
    const std::wstring_view name = pathtext::Split(path).name;
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(name.substr(dot + 1));
}

// Goes by the extension alone, not by the content. The comparison uses a lower-case copy so that
// the failure can quote the extension as written: `photo.PNG` is reported as (.PNG).
Kind KindOf(const std::wstring& path) {
    const std::wstring extension = ExtensionOf(path);
    std::wstring lower = extension;
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    if (lower == L"bmp") {
        return Kind::Bitmap;
    }
    if (lower == L"ico") {
        return Kind::Icon;
    }
    if (lower == L"wmf") {
        return Kind::WindowsMetafile;
    }
    if (lower == L"emf") {
        return Kind::EnhancedMetafile;
    }
    throw Failure(L"Unknown picture file extension (." + extension + L")");
}

// The texts match those the decoders throw, so a file refused for its size reads the same as a
// damaged one. Both metafile kinds share the default.
const wchar_t* InvalidText(Kind kind) {
    switch (kind) {
    case Kind::Bitmap:
        return L"Bitmap image is not valid";
    case Kind::Icon:
        return L"Icon image is not valid";
    default:
        return L"Metafile is not valid";
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path, Kind kind) {
    const Failure cannotOpen(L"Cannot open file " + path);
    // A folder does not open without backup semantics, so it fails here as a missing file does.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        throw cannotOpen;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw cannotOpen;
    }
    // Tested before the buffer is allocated. The limit also keeps the byte counts below within a
    // DWORD, as ReadFile needs.
    if (size.QuadPart > kLargestFile) {
        throw Failure(InvalidText(kind));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    // ReadFile may deliver less than was asked for, so reading goes on from `done`. An empty file
    // skips the loop and yields no bytes.
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            throw cannotOpen;
        }
        // Success with zero bytes is the end of the file; without the break the loop would not
        // end.
        if (read == 0) {
            bytes.resize(done); // the file shrank meanwhile
            break;
        }
        done += read;
    }
    return bytes;
}

} // namespace

Picture::Picture() = default;
// Defaulted here, where Content is complete, because unique_ptr has to delete it. Moving leaves
// the source with a null `content_`, so it counts as empty.
Picture::~Picture() = default;
Picture::Picture(Picture&& other) noexcept = default;
Picture& Picture::operator=(Picture&& other) noexcept = default;
Picture::Picture(std::unique_ptr<Content> content) : content_(std::move(content)) {}

Picture Picture::FromFile(const std::wstring& path) {
    // The kind comes first, so an unknown extension is reported even when the file does not exist.
    const Kind kind = KindOf(path);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kind);
    auto content = std::make_unique<Content>();
    switch (kind) {
    case Kind::Bitmap:
        content->decoded = DecodeBitmapFile(bytes);
        break;
    case Kind::Icon:
        content->decoded = DecodeIconFile(bytes);
        break;
    case Kind::WindowsMetafile:
        content->decoded = DecodeWindowsMetafile(bytes);
        break;
    case Kind::EnhancedMetafile:
        content->decoded = DecodeEnhancedMetafile(bytes);
        break;
    }
    return Picture(std::move(content));
}

Picture Picture::FromBitmapResource(HINSTANCE module, int id) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2)); // RT_BITMAP
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        throw Failure(L"Bitmap resource " + numbertext::Decimal(id) + L" is missing");
    }
    // The view points into the module's own resource data, which is not freed here; the decoder
    // copies the pixels out of it.
    const ByteView dib(static_cast<const std::uint8_t*>(data), SizeofResource(module, resource));
    auto content = std::make_unique<Content>();
    content->decoded = DecodePackedBitmap(dib);
    return Picture(std::move(content));
}

bool Picture::Empty() const {
    return !content_;
}

SIZE Picture::Size() const {
    if (!content_) {
        return SIZE{0, 0};
    }
    return std::visit([](const auto& decoded) { return decoded.size; }, content_->decoded);
}

void Picture::Draw(HDC dc, int x, int y) const {
    const SIZE size = Size();
    Draw(dc, RECT{x, y, x + size.cx, y + size.cy});
}

void Picture::Draw(HDC dc, const RECT& target) const {
    if (!content_) {
        return;
    }
    const SIZE size = Size();
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (const auto* bitmap = std::get_if<DecodedBitmap>(&content_->decoded)) {
        MemoryDc source(dc);
        if (source.dc == nullptr) {
            return;
        }
        const HGDIOBJ previous = SelectObject(source.dc, bitmap->handle.get());
        // Alpha is tested before the own-size case because BitBlt would overwrite the target
        // instead of blending. The constant alpha of 255 leaves the pixels' own alpha in sole
        // effect.
        if (bitmap->alpha) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(dc, target.left, target.top, width, height, source.dc, 0, 0, size.cx, size.cy, blend);
        } else if (width == size.cx && height == size.cy) {
            BitBlt(dc, target.left, target.top, width, height, source.dc, 0, 0, SRCCOPY);
        } else {
            // Halftone stretching needs the brush origin set after the mode. Both belong to the
            // caller's context and are put back afterwards.
            const int mode = SetStretchBltMode(dc, HALFTONE);
            POINT origin{};
            SetBrushOrgEx(dc, 0, 0, &origin);
            StretchBlt(dc, target.left, target.top, width, height, source.dc, 0, 0, size.cx, size.cy,
                       SRCCOPY);
            SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
            SetStretchBltMode(dc, mode);
        }
        // The bitmap has to leave the memory context before that is deleted; a bitmap can be
        // selected into just one context at a time.
        SelectObject(source.dc, previous);
    } else if (const auto* icon = std::get_if<DecodedIcon>(&content_->decoded)) {
        DrawIconEx(dc, target.left, target.top, icon->handle.get(), width, height, 0, nullptr, DI_NORMAL);
    } else if (const auto* metafile = std::get_if<DecodedMetafile>(&content_->decoded)) {
        PlayEnhMetaFile(dc, metafile->handle.get(), &target);
    }
}

// The handle is valid until the picture is destroyed or assigned to; callers must not delete it.
HBITMAP Picture::Bitmap() const {
    if (!content_) {
        return nullptr;
    }
    const auto* bitmap = std::get_if<DecodedBitmap>(&content_->decoded);
    return bitmap != nullptr ? bitmap->handle.get() : nullptr;
}

bool Picture::HasAlpha() const {
    if (!content_) {
        return false;
    }
    const auto* bitmap = std::get_if<DecodedBitmap>(&content_->decoded);
    return bitmap != nullptr && bitmap->alpha;
}

} // namespace ui
