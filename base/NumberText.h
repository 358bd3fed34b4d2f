#pragma once
// Whole numbers as text for keys and messages. std::to_wstring and swprintf format through the C
// library's printf, which brings the whole formatted printer, floating point included, into every
// program that uses them; these need none of it.
#include <charconv>
#include <string>
#include <type_traits>

namespace numbertext {

// `value` in decimal digits, with a minus sign when negative.
template <typename Integer> std::wstring Decimal(Integer value) {
    static_assert(std::is_integral_v<Integer>);
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    return std::wstring(digits, result.ptr);
}

// `value` in upper-case hexadecimal digits, with leading zeros up to `width` digits.
inline std::wstring Hexadecimal(unsigned long value, std::size_t width) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, 16);
    std::wstring text(digits, result.ptr);
    for (wchar_t& digit : text) {
        if (digit >= L'a' && digit <= L'f') {
            digit = static_cast<wchar_t>(digit - L'a' + L'A');
        }
    }
    return text.size() < width ? std::wstring(width - text.size(), L'0') + text : text;
}

} // namespace numbertext
