/*
 * Turns the raw bytes of a profile file into UTF-16 text, choosing the decoder by the mark at
 * their start. The UTF-8 and UTF-16 paths end in Checked, which either turns the place of the
 * first broken sequence into a Failure with a line number or lets the replaced text through.
 * Windows-1255 has a character for every byte, so that path skips the check.
 */
#include "menufile/TextForm.h"

#include "base/Failure.h"
#include "base/NumberText.h"
#include "base/Utf8.h"
#include "menufile/Utf16.h"
#include "menufile/Windows1255.h"

namespace textform {

namespace {

// The line `position` of the text lies on, counted from 1 with every line end the profile rules know.
std::size_t LineOf(utf16::TextView text, std::size_t position) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

FileText Checked(Form form, utf16::Text text, std::size_t firstBroken, BrokenText broken,
                 const std::wstring& file, std::wstring_view what) {
    if (firstBroken != utf16::Text::npos && broken == BrokenText::Refuse)
        throw Failure(L"Unable to read " + file + L": line " +
                      numbertext::Decimal(LineOf(text, firstBroken)) + L" is not " + std::wstring(what) +
                      L" text, as the file's first bytes say it is");
    return {form, std::move(text)};
}

} // namespace

FileText Decode(std::string_view bytes, BrokenText broken, const std::wstring& file) {
    // An index into the decoded text, not into the bytes, which is why LineOf walks the text. It
    // stays npos when nothing is broken.
    std::size_t firstBroken = utf16::Text::npos;
    if (bytes.starts_with(kUtf8Mark)) {
        utf16::Text text = utf8::Decode(bytes.substr(kUtf8Mark.size()), &firstBroken);
        return Checked(Form::Utf8, std::move(text), firstBroken, broken, file, L"UTF-8");
    }
    if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        const auto order = bytes.starts_with(kUtf16LittleMark) ? utf16::ByteOrder::LittleEndian
                                                               : utf16::ByteOrder::BigEndian;
        // Both UTF-16 marks are two bytes long, so the little-endian mark's size skips either of
        // them.
        utf16::Text text = utf16::Decode(bytes.substr(kUtf16LittleMark.size()), order, &firstBroken);
        return Checked(Form::Utf16, std::move(text), firstBroken, broken, file, L"UTF-16");
    }
    return {Form::Windows1255, windows1255::Decode(bytes)};
}

} // namespace textform
