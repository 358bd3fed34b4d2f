#include "menufile/Utf16.h"

#include "menufile/Utf16Units.h"

namespace utf16 {

namespace {

// The UTF-16 units a wide character takes: 2 for a code point past the Basic Multilingual Plane where a
// wide character holds one whole.
std::size_t UnitsOf(wchar_t c) {
    const char32_t code = static_cast<char32_t>(c);
    return !kWideIsUtf16 && code > 0xFFFF ? 2 : 1;
}

} // namespace

std::wstring Decode(std::string_view bytes, ByteOrder order, std::size_t* firstBroken) {
    std::wstring text;
    text.reserve(bytes.size() / 2 + 1);
    std::size_t broken = std::wstring::npos;
    const auto replace = [&] {
        if (broken == std::wstring::npos)
            broken = text.size();
        text += static_cast<wchar_t>(0xFFFD);
    };
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return order == ByteOrder::LittleEndian ? first | (second << 8) : (first << 8) | second;
    };
    const std::size_t whole = bytes.size() - bytes.size() % 2;
    for (std::size_t i = 0; i < whole; i += 2) {
        const char32_t unit = unitAt(i);
        if (IsHigh(unit) && i + 2 < whole && IsLow(unitAt(i + 2))) {
            const char32_t low = unitAt(i + 2);
            if (kWideIsUtf16) {
                text += static_cast<wchar_t>(unit);
                text += static_cast<wchar_t>(low);
            } else {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            }
            i += 2;
        } else if (IsHigh(unit) || IsLow(unit)) {
            replace();
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    if (whole != bytes.size())
        replace();
    if (firstBroken)
        *firstBroken = broken;
    return text;
}

std::size_t Length(std::wstring_view text) {
    std::size_t units = 0;
    for (const wchar_t c : text)
        units += UnitsOf(c);
    return units;
}

std::wstring_view Cut(std::wstring_view text, std::size_t units) {
    std::size_t taken = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const std::size_t size = UnitsOf(text[i]);
        if (taken + size > units)
            break;
        taken += size;
    }
    // A high surrogate whose low half the cut left behind goes too.
    if (kWideIsUtf16 && i < text.size() && i > 0 && IsHigh(static_cast<char32_t>(text[i - 1])) &&
        IsLow(static_cast<char32_t>(text[i])))
        --i;
    return text.substr(0, i);
}

} // namespace utf16
