// Any bytes as a profile file, any names and value: reading never fails, and a write changes only the
// value it writes, which then reads back as the rules say. The same bytes as a file in any of its forms:
// the disc's reading gives text that can be written again, the maker's reading refuses exactly what is
// broken, and whole text comes back as the same bytes.
#include "base/Failure.h"
#include "base/Utf8.h"
#include "menufile/ProfileText.h"
#include "menufile/TextForm.h"
#include "menufile/Utf16.h"
#include "menufile/Windows1255.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A name the writer accepts: one that reads back as itself.
bool IsWritableName(const std::string& name, bool isKey) {
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()))
        return false;
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;
    if (isKey)
        return name.find('=') == std::string::npos && name.front() != ';' && name.front() != '[';
    return name.find(']') == std::string::npos;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Names as a lookup compares them: blanks around dropped, ASCII case ignored.
bool SameName(const std::string& request, const std::string& b) {
    const std::string a = TrimBlanks(request);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

void CheckForms(const std::string& bytes) {
    const textform::FileText disc = textform::Decode(bytes, textform::BrokenText::Replace, L"fuzz");
    // Nothing the disc reads is half a character: its text takes both encoders.
    const std::string asUtf8 = utf8::Encode(disc.text);
    Require(utf8::Decode(asUtf8) == disc.text);
    const std::string asUtf16 = textform::Encode(disc.text, textform::Form::Utf16);
    Require(textform::Decode(asUtf16, textform::BrokenText::Refuse, L"fuzz").text == disc.text);

    bool refused = false;
    try {
        const textform::FileText maker = textform::Decode(bytes, textform::BrokenText::Refuse, L"fuzz");
        Require(maker.form == disc.form && maker.text == disc.text);
        const bool bigEndian = bytes.starts_with("\xFE\xFF");
        if (!bigEndian)
            Require(textform::Encode(maker.text, maker.form) == bytes);
    } catch (const Failure&) {
        refused = true;
    }
    Require(!refused || disc.text.find(static_cast<utf16::Unit>(0xFFFD)) != utf16::Text::npos);

    // A value cut to the read limit never ends inside a pair.
    for (const std::size_t units :
         {std::size_t{0}, std::size_t{1}, disc.text.size() / 2, std::size_t{2047}}) {
        const utf16::TextView cut = utf16::Cut(disc.text, units);
        Require(cut.size() <= units);
        Require(utf16::TextView(disc.text).starts_with(cut));
        // Only what would split a pair is left off.
        Require(cut.size() == std::min(units, disc.text.size()) ||
                (cut.size() + 1 == units && utf16::IsHigh(disc.text[cut.size()]) &&
                 utf16::IsLow(disc.text[cut.size() + 1])));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(2200);
    const std::string otherSection = input.ConsumeRandomLengthString(24);
    const std::string otherKey = input.ConsumeRandomLengthString(24);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    // Every byte value survives the code page both ways.
    Require(windows1255::Encode(windows1255::Decode(bytes)) == bytes);
    CheckForms(bytes);

    profile::ProfileText text(bytes);
    const auto otherBefore = text.Read(otherSection, otherKey);
    (void)text.Read(section, key);

    if (!IsWritableName(section, false) || !IsWritableName(key, true) ||
        profile::ProfileText::FindForbiddenValueByte(value) != std::string::npos)
        return 0;

    text.Write(section, key, value);
    const std::string& after = text.Bytes();

    // The value reads back as a read of the raw value gives it: blanks and one pair of quotes dropped.
    const auto readBack = text.Read(section, key);
    Require(readBack.has_value() && *readBack == profile::ProfileText::Unwrapped(value));

    // Writing the same again changes nothing.
    profile::ProfileText again(after);
    again.Write(section, key, value);
    Require(again.Bytes() == after);

    // Another key reads as before, unless it is the one written.
    const bool sameEntry = SameName(otherSection, section) && SameName(otherKey, key);
    if (!sameEntry)
        Require(text.Read(otherSection, otherKey) == otherBefore);

    // The old bytes survive but for one stretch inside a line: the old value, or nothing where lines were
    // added.
    std::size_t prefix = 0;
    while (prefix < bytes.size() && prefix < after.size() && bytes[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < bytes.size() - prefix && suffix < after.size() - prefix &&
           bytes[bytes.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string removed = bytes.substr(prefix, bytes.size() - prefix - suffix);
    Require(removed.find_first_of("\r\n") == std::string::npos);
    return 0;
}
