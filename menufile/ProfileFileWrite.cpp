// The writing side of ProfileFile, apart from the reading side so that a program that only reads links
// none of it.
#include "menufile/ProfileFile.h"

#include "base/NumberText.h"
#include "base/UnencodableText.h"
#include "base/Utf8.h"
#include "base/WholeFile.h"
#include "menufile/Utf16.h"

namespace profile {

// A key with an empty value counts as held, since Read gives nullopt only when the key is not
// found.
bool ProfileFile::Holds(std::wstring_view section, std::wstring_view key) const {
    return text_.Read(utf8::Encode(utf16::Units(section)), utf8::Encode(utf16::Units(key))).has_value();
}

void ProfileFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const auto units = utf16::Units(value);
    // The length 3 is passed below because NUL is one of the characters searched for and would
    // otherwise end the set.
    constexpr utf16::Unit kLineBreaksAndNul[] = {'\r', '\n', '\0'};
    const std::size_t forbidden = utf16::TextView(units).find_first_of(utf16::TextView(kLineBreaksAndNul, 3));
    if (forbidden != utf16::TextView::npos)
        throw UnencodableText(forbidden, units[forbidden]);
    const std::string encoded = utf8::Encode(units);
    // The next read would give back less, and the save after it would store the cut value.
    const bool utf8File = form_ == textform::Form::Utf8;
    // Measured as Read will return it, without outer blanks and one pair of quotes: 2047 letters
    // inside quotes are 2049 characters here and still pass.
    const std::string_view asRead = ProfileText::Unwrapped(encoded);
    const std::size_t readLength = utf8File ? asRead.size() : utf8::Decode(asRead).size();
    if (readLength > kMaxValueRead)
        throw OverlongValue(readLength, utf8File);
    // Reached only when the checks above have passed, so a refused value leaves the text as it
    // was.
    text_.Write(utf8::Encode(utf16::Units(section)), utf8::Encode(utf16::Units(key)), encoded);
}

namespace {
std::wstring Excess(std::size_t length, std::size_t limit, bool utf8, std::wstring_view file) {
    return numbertext::Decimal(length) + (utf8 ? L" bytes of UTF-8 text" : L" characters") +
           L", more than the " + numbertext::Decimal(limit) + L" the " + std::wstring(file) +
           L" can give back";
}
} // namespace

OverlongValue::OverlongValue(std::size_t length, bool utf8)
    : Failure(L"The text holds " + Excess(length, ProfileFile::kMaxValueRead, utf8, L"file") + L"."),
      length_(length), utf8_(utf8) {}

std::wstring OverlongValue::Describe(std::wstring_view file, std::size_t before) const {
    // The same prefix comes off both figures, so the excess stays true: a length of 2052 with 7
    // before it reads as 2045, more than 2040. `before` must not exceed the length or the limit,
    // as the subtraction is unsigned.
    return Excess(length_ - before, ProfileFile::kMaxValueRead - before, utf8_, file);
}

// The form is chosen from the whole text at the time of saving, so one value can move the file
// from windows-1255 to UTF-16, and removing it can move the file back.
std::string ProfileFile::Bytes() const {
    const utf16::Text text = utf8::Decode(text_.Bytes());
    return textform::Encode(text, form_ == textform::Form::Utf8 ? form_ : textform::NarrowestForm(text));
}

void ProfileFile::Save() const {
    wholefile::Replace(file_, Bytes());
}

ProfileFile ProfileFile::LoadForWriting(const std::wstring& file) {
    try {
        // Loads with BrokenText::Refuse, the default: saving text with replaced characters would
        // destroy what the file held. That Failure passes through; only ReadFailure is translated.
        return Load(file);
    } catch (const wholefile::ReadFailure&) {
        throw wholefile::WriteFailure(file);
    }
}

void WriteProfileStrings(const std::wstring& file, std::span<const ProfileEntry> entries) {
    ProfileFile profile = ProfileFile::LoadForWriting(file);
    // An entry that is refused throws before Save, so none of the entries reaches the disk.
    for (const ProfileEntry& entry : entries)
        profile.WriteString(entry.section, entry.key, entry.value);
    profile.Save();
}

} // namespace profile
