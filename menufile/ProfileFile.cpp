/*
 * The reading side of ProfileFile. Load decodes the bytes of any supported form and keeps the text
 * as UTF-8 for ProfileText to search, while the original form is remembered. ReadString needs that
 * form, because it decides whether the length limit counts bytes or UTF-16 units.
 */
#include "menufile/ProfileFile.h"

#include "base/Utf8.h"
#include "base/WholeFile.h"
#include "menufile/Utf16.h"

#include <algorithm>

namespace profile {

ProfileFile::ProfileFile(std::wstring file, bool exists, textform::Form form, utf16::TextView text)
    : file_(std::move(file)), exists_(exists), form_(form), text_(utf8::Encode(text)) {}

ProfileFile ProfileFile::Load(const std::wstring& file, textform::BrokenText broken) {
    std::optional<std::string> bytes = wholefile::Read(file);
    if (!bytes)
        return ProfileFile(file, false, textform::Form::Windows1255, {});
    const textform::FileText text = textform::Decode(*bytes, broken, file);
    return ProfileFile(file, true, text.form, text.text);
}

std::wstring ProfileFile::ReadString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue) const {
    std::optional<std::string> value =
        text_.Read(utf8::Encode(utf16::Units(section)), utf8::Encode(utf16::Units(key)));
    if (!value)
        return std::wstring(defaultValue);
    // The profile functions' callers see the value up to its first NUL.
    value->resize(std::min(value->find('\0'), value->size()));
    // The byte limit can fall inside a character, so the broken end is dropped: 1024 Hebrew
    // letters are 2048 bytes, the cut at 2047 halves the last one, and 1023 come back. In the
    // other forms all 1024 do.
    if (form_ == textform::Form::Utf8)
        return utf16::Wide(
            utf8::Decode(utf8::WithoutIncompleteTail(std::string_view(*value).substr(0, kMaxValueRead))));
    return utf16::Wide(utf16::Cut(utf8::Decode(*value), kMaxValueRead));
}

} // namespace profile
