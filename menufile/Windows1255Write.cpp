// The encoding side of Windows1255, apart from the decoding side so that a program that only reads links
// none of it.
#include "menufile/Windows1255.h"

#include "menufile/UnencodableText.h"
#include "menufile/Windows1255Table.h"

#include <cstdint>

namespace windows1255 {

namespace {

constexpr std::size_t kNoByte = 256;

// The byte for a character, or kNoByte.
std::size_t ByteFor(wchar_t character) {
    const auto code = static_cast<std::uint32_t>(character);
    if (code < 0x80)
        return code;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == code)
            return 0x80 + i;
    }
    return kNoByte;
}

} // namespace

std::size_t FindUnencodable(std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ByteFor(text[i]) == kNoByte)
            return i;
    }
    return std::wstring_view::npos;
}

std::string Encode(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t byte = ByteFor(text[i]);
        if (byte == kNoByte) {
            char32_t character = static_cast<char32_t>(text[i]);
            // Name the whole character when a UTF-16 pair holds it.
            if (sizeof(wchar_t) == 2 && character >= 0xD800 && character <= 0xDBFF && i + 1 < text.size() &&
                text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                character =
                    0x10000 + ((character - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            throw UnencodableText(i, character);
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

} // namespace windows1255
