/*
 * Joins byte pairs into UTF-16 units in the given order, putting U+FFFD where the bytes are not
 * whole text, and shortens text without splitting a surrogate pair. Decoding never fails: the
 * caller learns of broken input only through firstBroken.
 */
#include "menufile/Utf16.h"

namespace utf16 {

Text Decode(std::string_view bytes, ByteOrder order, std::size_t* firstBroken) {
    Text text;
    text.reserve(bytes.size() / 2 + 1);
    std::size_t broken = Text::npos;
    const auto replace = [&] {
        // The index is taken before the U+FFFD is added, so it points at that character; later
        // ones leave it alone.
        if (broken == Text::npos)
            broken = text.size();
        text += static_cast<Unit>(0xFFFD);
    };
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return order == ByteOrder::LittleEndian ? first | (second << 8) : (first << 8) | second;
    };
    // The loop reads two bytes at a time, so an odd last byte stays out of it: 5 bytes give two
    // units and then one U+FFFD.
    const std::size_t whole = bytes.size() - bytes.size() % 2;
    for (std::size_t i = 0; i < whole; i += 2) {
        const char32_t unit = unitAt(i);
        // A high surrogate without its low half is replaced alone, and the unit after it is then
        // judged by itself.
        if (IsHigh(unit) && i + 2 < whole && IsLow(unitAt(i + 2))) {
            text += static_cast<Unit>(unit);
            text += static_cast<Unit>(unitAt(i + 2));
            i += 2;
        } else if (IsHigh(unit) || IsLow(unit)) {
            replace();
        } else {
            text += static_cast<Unit>(unit);
        }
    }
    if (whole != bytes.size())
        replace();
    if (firstBroken)
        *firstBroken = broken;
    return text;
}

TextView Cut(TextView text, std::size_t units) {
    std::size_t length = units < text.size() ? units : text.size();
    // A high surrogate whose low half the cut left behind goes too.
    if (length < text.size() && length > 0 && IsHigh(text[length - 1]) && IsLow(text[length]))
        --length;
    return text.substr(0, length);
}

} // namespace utf16
