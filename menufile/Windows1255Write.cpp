// The encoding side of Windows1255, apart from the decoding side so that a program that only reads links
// none of it.
#include "menufile/Windows1255.h"

#include "base/UnencodableText.h"
#include "menufile/Windows1255Table.h"

#include <cstdint>

namespace windows1255 {

namespace {

constexpr std::size_t kNoByte = 256;

// The byte for a character, or kNoByte.
std::size_t ByteFor(utf16::Unit character) {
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

std::size_t FindUnencodable(utf16::TextView text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ByteFor(text[i]) == kNoByte)
            return i;
    }
    return utf16::TextView::npos;
}

std::string Encode(utf16::TextView text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t byte = ByteFor(text[i]);
        if (byte == kNoByte) {
            char32_t character = text[i];
            // Name the whole character when a pair holds it.
            if (utf16::IsHigh(character) && i + 1 < text.size() && utf16::IsLow(text[i + 1]))
                character = utf16::Joined(character, text[i + 1]);
            throw UnencodableText(i, character);
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

} // namespace windows1255
