#pragma once
// UTF-16 code units, the text of every Windows program, on every platform: the text code works on these
// the same way natively, where wchar_t holds a whole code point, as on Windows, so that the tests and the
// fuzzers run the branches for surrogate pairs that the programs run.
#include <cwchar>
#include <string>
#include <string_view>

namespace utf16 {

#if WCHAR_MAX <= 0xFFFF
// wchar_t is a UTF-16 unit: the programs' wide strings are the units as they are, with no copy.
using Unit = wchar_t;
#else
using Unit = char16_t;
#endif
using Text = std::basic_string<Unit>;
using TextView = std::basic_string_view<Unit>;

inline bool IsHigh(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLow(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of a pair.
inline char32_t Joined(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The wide strings of the rest of the programs as units and back. Where wchar_t is a unit they are the
// same units; elsewhere a code point past U+FFFF becomes a pair (one past U+10FFFF, which no UTF-16 holds,
// U+FFFD), a wide character below U+10000 stays one unit, lone surrogates included, and a pair becomes its
// code point.
#if WCHAR_MAX <= 0xFFFF
inline TextView Units(std::wstring_view text) {
    return text;
}
inline std::wstring Wide(Text&& text) {
    return std::move(text);
}
inline std::wstring Wide(TextView text) {
    return std::wstring(text);
}
#else
Text Units(std::wstring_view text);
std::wstring Wide(TextView text);
#endif

} // namespace utf16
