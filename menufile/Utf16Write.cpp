// The encoding side of Utf16, apart from the decoding side so that a program that only reads links none
// of it.
#include "menufile/Utf16.h"

#include "menufile/UnencodableText.h"
#include "menufile/Utf16Units.h"

namespace utf16 {

namespace {

void AppendUnit(std::string& bytes, char32_t unit) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

} // namespace

std::string EncodeLittleEndian(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<char32_t>(text[i]);
        if (IsHigh(code) && kWideIsUtf16 && i + 1 < text.size() &&
            IsLow(static_cast<char32_t>(text[i + 1]))) {
            AppendUnit(bytes, code);
            AppendUnit(bytes, static_cast<char32_t>(text[++i]));
        } else if (IsHigh(code) || IsLow(code) || code > 0x10FFFF) {
            throw UnencodableText(i, code);
        } else if (code > 0xFFFF) {
            AppendUnit(bytes, 0xD800 + ((code - 0x10000) >> 10));
            AppendUnit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            AppendUnit(bytes, code);
        }
    }
    return bytes;
}

} // namespace utf16
