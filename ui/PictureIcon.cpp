#include "menufile/Failure.h"
#include "ui/PictureDecoding.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace ui::picture_decoding {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Invalid() {
    throw Failure(L"Icon image is not valid");
}

struct Candidate {
    ByteView image;
    LONG width = 0;
    LONG height = 0;
    unsigned bits = 0;
};

std::size_t Stride(std::size_t width, unsigned bits) {
    return (width * bits + 31) / 32 * 4;
}

std::uint32_t BigEndian32(ByteView b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// The size and depth an entry's image really has, when its content holds together.
std::optional<Candidate> Inspect(ByteView image) {
    Candidate c{image};
    if (image.size() >= 24 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
        c.width = static_cast<LONG>(BigEndian32(image, 16));
        c.height = static_cast<LONG>(BigEndian32(image, 20));
        c.bits = 32;
        return (c.width > 0 && c.height > 0 && c.width <= 1024 && c.height <= 1024) ? std::optional(c)
                                                                                    : std::nullopt;
    }
    ByteReader in(image);
    if (in.U32(0) != sizeof(BITMAPINFOHEADER)) {
        return std::nullopt;
    }
    const std::int32_t width = in.I32(4);
    const std::int32_t doubleHeight = in.I32(8); // the colour image above the transparency mask
    const unsigned bits = in.U16(14);
    const std::uint32_t compression = in.U32(16);
    const std::uint32_t coloursUsed = in.U32(32);
    if (!in.Ok() || width <= 0 || width > 1024 || doubleHeight <= 0 || doubleHeight > 2048 ||
        doubleHeight % 2 != 0 || compression != BI_RGB) {
        return std::nullopt;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return std::nullopt;
    }
    const std::size_t rows = static_cast<std::size_t>(doubleHeight / 2);
    const std::size_t palette =
        4 * (bits <= 8 ? (coloursUsed != 0 ? coloursUsed : (1U << bits)) : coloursUsed);
    const std::size_t needed = sizeof(BITMAPINFOHEADER) + palette +
                               Stride(static_cast<std::size_t>(width), bits) * rows +
                               Stride(static_cast<std::size_t>(width), 1) * rows;
    if (coloursUsed > 256 || needed > image.size()) {
        return std::nullopt;
    }
    c.width = width;
    c.height = static_cast<LONG>(rows);
    c.bits = bits;
    return c;
}

bool Better(const Candidate& a, const Candidate& b) {
    const long long areaA = static_cast<long long>(a.width) * a.height;
    const long long areaB = static_cast<long long>(b.width) * b.height;
    return areaA != areaB ? areaA > areaB : a.bits > b.bits;
}

} // namespace

DecodedIcon DecodeIconFile(ByteView file) {
    ByteReader in(file);
    const unsigned reserved = in.U16(0);
    const unsigned type = in.U16(2);
    const std::size_t count = in.U16(4);
    if (!in.Ok() || reserved != 0 || type != 1 || count == 0 ||
        !in.Has(kDirectoryHeader, count * kDirectoryEntry)) {
        Invalid();
    }
    std::optional<Candidate> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kDirectoryHeader + i * kDirectoryEntry;
        const std::uint32_t bytes = in.U32(entry + 8);
        const std::uint32_t offset = in.U32(entry + 12);
        if (!in.Has(offset, bytes)) {
            Invalid();
        }
        // An image of a form we do not know is passed over; another entry may do.
        const auto candidate = Inspect(file.subspan(offset, bytes));
        if (candidate && (!best || Better(*candidate, *best))) {
            best = candidate;
        }
    }
    if (!best) {
        Invalid();
    }
    // The const_cast is for the API's signature only: it does not write to the bytes.
    IconHandle icon(CreateIconFromResourceEx(const_cast<PBYTE>(best->image.data()),
                                             static_cast<DWORD>(best->image.size()), TRUE, 0x00030000,
                                             best->width, best->height, LR_DEFAULTCOLOR));
    if (!icon) {
        Invalid();
    }
    return DecodedIcon{std::move(icon), SIZE{best->width, best->height}};
}

} // namespace ui::picture_decoding
