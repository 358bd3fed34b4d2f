/*
 * Turns UTF-8 bytes into UTF-16 units and back. The two directions treat bad input differently:
 * decoding puts U+FFFD in its place and goes on, while encoding throws at the first unpaired
 * surrogate. The lead byte gives a sequence its length, both when decoding and when looking for a
 * sequence cut off at the end. Nothing is remembered between calls, so an incomplete tail that is
 * not removed first decodes as U+FFFD.
 */
#include "base/Utf8.h"

#include "base/UnencodableText.h"

namespace utf8 {

namespace {

using utf16::Text;
using utf16::TextView;
using utf16::Unit;

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte opens, 0 for a byte that opens none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only open overlong forms of ASCII, so they count as opening nothing, like a
    // stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

void Append(Text& text, char32_t code) {
    if (code > 0xFFFF) {
        code -= 0x10000;
        text += static_cast<Unit>(0xD800 + (code >> 10));
        text += static_cast<Unit>(0xDC00 + (code & 0x3FF));
    } else {
        text += static_cast<Unit>(code);
    }
}

} // namespace

Text Decode(std::string_view bytes, std::size_t* firstBroken) {
    if (firstBroken)
        *firstBroken = Text::npos;
    Text text;
    // Enough for any input, since no byte yields more than one unit: even four bytes become only a
    // pair.
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = SequenceLength(lead);
        if (length == 1) {
            text += static_cast<Unit>(lead);
            ++i;
            continue;
        }
        // The second byte's range also rules out overlong forms, surrogates and code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // E4 B8 AD builds up as 0x4, 0x138, 0x4E2D.
        char32_t code = lead & (0xFF >> (length + 1));
        std::size_t taken = 1;
        for (; length != 0 && taken < length && i + taken < bytes.size(); ++taken) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            if (taken == 1 ? (next < low || next > high) : !IsContinuation(next))
                break;
            code = (code << 6) | (next & 0x3F);
        }
        // The lead and the continuation bytes accepted so far share one U+FFFD, and decoding
        // resumes at the byte that did not fit: E4 B8 41 gives U+FFFD and "A". Since taken is at
        // least 1, the loop moves on.
        if (length == 0 || taken != length) {
            if (firstBroken && *firstBroken == Text::npos)
                *firstBroken = text.size();
            Append(text, kReplacement);
            i += taken;
            continue;
        }
        Append(text, code);
        i += length;
    }
    return text;
}

std::string Encode(TextView text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (utf16::IsHigh(code) && i + 1 < text.size() && utf16::IsLow(text[i + 1])) {
            // The increment steps over the low half, which the loop would otherwise meet again as
            // an unpaired surrogate.
            code = utf16::Joined(code, text[++i]);
        } else if (utf16::IsHigh(code) || utf16::IsLow(code)) {
            throw UnencodableText(i, code);
        }
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

std::string_view WithoutIncompleteTail(std::string_view bytes) {
    // A sequence is at most 4 bytes, so its lead is among the last 3 bytes if it is cut.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (IsContinuation(byte))
            continue;
        const std::size_t length = SequenceLength(byte);
        // Here back is the number of bytes from the lead to the end. With E4 B8 at the end it is 2
        // against a length of 3, so both bytes go; a malformed end stays for Decode to replace.
        return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace utf8
