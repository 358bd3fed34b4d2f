/*
 * Converts wide strings to UTF-16 units and back where wchar_t is wider than a unit; elsewhere the
 * inline versions in the header serve and nothing is compiled here.
 */
#include "base/Utf16Units.h"

namespace utf16 {

#if WCHAR_MAX > 0xFFFF

Text Units(std::wstring_view text) {
    Text units;
    // A first estimate: the text grows past it by one unit for each pair.
    units.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code > 0x10FFFF) {
            units += static_cast<Unit>(0xFFFD);
        } else if (code > 0xFFFF) {
            units += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<Unit>(code);
        }
    }
    return units;
}

std::wstring Wide(TextView text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length is checked before the next unit is read, so a high surrogate at the end stays
        // alone.
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            wide += static_cast<wchar_t>(Joined(text[i], text[i + 1]));
            ++i;
        } else {
            wide += static_cast<wchar_t>(text[i]);
        }
    }
    return wide;
}

#endif

} // namespace utf16
