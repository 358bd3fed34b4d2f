#include "menufile/ProfileFile.h"

#include "menufile/UnencodableText.h"
#include "menufile/Utf8.h"
#include "menufile/WholeFile.h"
#include "menufile/Windows1255.h"

namespace profile {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWith(std::string_view bytes, std::string_view start) {
    return bytes.substr(0, start.size()) == start;
}

bool IsUtf16(std::string_view bytes) {
    return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

} // namespace

ProfileFile::ProfileFile(std::wstring file, bool exists, std::string preamble, std::string bytes)
    : file_(std::move(file)), exists_(exists), preamble_(std::move(preamble)), text_(std::move(bytes)) {}

ProfileFile ProfileFile::Load(const std::wstring& file) {
    std::optional<std::string> bytes = wholefile::Read(file);
    if (!bytes)
        return ProfileFile(file, false, {}, {});
    if (IsUtf16(*bytes))
        throw Failure(L"Unable to read " + file +
                      L": it is saved as Unicode (UTF-16) text. Save it as ANSI text");
    if (StartsWith(*bytes, kUtf8Mark))
        return ProfileFile(file, true, std::string(kUtf8Mark), bytes->substr(kUtf8Mark.size()));
    return ProfileFile(file, true, {}, std::move(*bytes));
}

std::string ProfileFile::Encode(std::wstring_view text) const {
    return preamble_.empty() ? windows1255::Encode(text) : utf8::Encode(text);
}

std::wstring ProfileFile::Decode(std::string_view bytes) const {
    return preamble_.empty() ? windows1255::Decode(bytes) : utf8::Decode(bytes);
}

std::wstring ProfileFile::ReadString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue) const {
    const std::optional<std::string> value = text_.Read(Encode(section), Encode(key));
    if (!value)
        return std::wstring(defaultValue);
    if (!preamble_.empty() && value->size() == ProfileText::kMaxValueRead)
        return Decode(utf8::WithoutIncompleteTail(*value));
    return Decode(*value);
}

void ProfileFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const std::size_t forbidden = value.find_first_of(std::wstring_view(L"\r\n\0", 3));
    if (forbidden != std::wstring_view::npos)
        throw UnencodableText(forbidden, static_cast<char32_t>(value[forbidden]));
    const std::string encoded = Encode(value);
    // The next read would give back less, and the save after it would store the cut value.
    const std::size_t readLength = ProfileText::ReadLength(encoded);
    if (readLength > ProfileText::kMaxValueRead)
        throw OverlongValue(readLength, !preamble_.empty());
    text_.Write(Encode(section), Encode(key), encoded);
}

namespace {
std::wstring Excess(std::size_t length, bool utf8, std::wstring_view file) {
    return std::to_wstring(length) + (utf8 ? L" bytes of UTF-8 text" : L" characters") + L", more than the " +
           std::to_wstring(ProfileText::kMaxValueRead) + L" the " + std::wstring(file) + L" can give back";
}
} // namespace

OverlongValue::OverlongValue(std::size_t length, bool utf8)
    : Failure(L"The text holds " + Excess(length, utf8, L"file") + L"."), length_(length), utf8_(utf8) {}

std::wstring OverlongValue::Describe(std::wstring_view file) const {
    return Excess(length_, utf8_, file);
}

void ProfileFile::Save() const {
    wholefile::Replace(file_, Bytes());
}

ProfileFile ProfileFile::LoadForWriting(const std::wstring& file) {
    try {
        return Load(file);
    } catch (const wholefile::ReadFailure&) {
        throw wholefile::WriteFailure(file);
    }
}

void WriteProfileStrings(const std::wstring& file, std::span<const ProfileEntry> entries) {
    ProfileFile profile = ProfileFile::LoadForWriting(file);
    for (const ProfileEntry& entry : entries)
        profile.WriteString(entry.section, entry.key, entry.value);
    profile.Save();
}

} // namespace profile
