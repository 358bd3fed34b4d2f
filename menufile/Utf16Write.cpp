// The encoding side of Utf16, apart from the decoding side so that a program that only reads links none
// of it.
#include "menufile/Utf16.h"

#include "base/UnencodableText.h"

namespace utf16 {

namespace {

void AppendUnit(std::string& bytes, char32_t unit) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

} // namespace

std::string EncodeLittleEndian(TextView text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUnit(bytes, unit);
            AppendUnit(bytes, text[++i]);
        } else if (IsHigh(unit) || IsLow(unit)) {
            throw UnencodableText(i, unit);
        } else {
            AppendUnit(bytes, unit);
        }
    }
    return bytes;
}

} // namespace utf16
