/*
 * Words the message for a character that cannot be stored, naming line breaks, lone surrogates and
 * control characters by their code alone and showing any other character beside its code.
 */
#include "base/UnencodableText.h"

#include "base/NumberText.h"
#include "base/Utf16Units.h"

namespace {

std::wstring CodePointText(char32_t character) {
    return L"U+" + numbertext::Hexadecimal(character, 4);
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

// The index counts from 0 and the message from 1, so index 4 reads as position 5.
UnencodableText::UnencodableText(std::size_t position, char32_t character)
    : Failure(L"The text holds " + DescribeCharacter(character) + L" at position " +
              numbertext::Decimal(position + 1) + L", which cannot be stored in the file."),
      position_(position), character_(character) {}

std::wstring UnencodableText::DescribeCharacter(char32_t character) {
    const std::wstring code = CodePointText(character);
    // This comes before the control test, whose range holds both of these characters too.
    if (character == U'\r' || character == U'\n')
        return L"a line break (" + code + L")";
    if (IsSurrogate(character))
        return L"the unpaired surrogate " + code;
    if (IsControl(character))
        return L"the control character " + code;
    utf16::Text glyph;
    // U+1F600 leaves v = 0xF600, which gives the pair D83D DE00; Wide then turns it into what
    // wchar_t holds.
    if (character > 0xFFFF) {
        const char32_t v = character - 0x10000;
        glyph += static_cast<utf16::Unit>(0xD800 + (v >> 10));
        glyph += static_cast<utf16::Unit>(0xDC00 + (v & 0x3FF));
    } else {
        glyph += static_cast<utf16::Unit>(character);
    }
    return L"the character \"" + utf16::Wide(std::move(glyph)) + L"\" (" + code + L")";
}
