#pragma once
// What the decoding and the encoding side of Utf16 both know of UTF-16 units.
namespace utf16 {

// Whether a wide character is a UTF-16 unit (Windows) rather than a whole code point (elsewhere).
inline constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

inline bool IsHigh(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLow(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace utf16
