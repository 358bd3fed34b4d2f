#pragma once
// A profile (INI) file on disk: loaded once, read and changed in memory, saved in one safe step.
//
// Text is single-byte windows-1255. A file that starts with a UTF-8 byte-order mark is read and written as
// UTF-8 and keeps its mark. A file that starts with a UTF-16 byte-order mark is refused with a Failure.
#include "menufile/Failure.h"
#include "menufile/ProfileText.h"

#include <span>
#include <string>
#include <string_view>

namespace profile {

class ProfileFile {
public:
    // A missing file loads as an empty one. Throws wholefile::ReadFailure, or Failure for UTF-16 text.
    static ProfileFile Load(const std::wstring& file);

    // Load for a caller that means to save: a file that is there but cannot be read gives
    // wholefile::WriteFailure, since it could not be written either.
    static ProfileFile LoadForWriting(const std::wstring& file);

    // A new windows-1255 file that is on no disk: for checking what a write would refuse. Saving it
    // fails with wholefile::WriteFailure.
    static ProfileFile Blank() { return ProfileFile({}, false, {}, {}); }

    bool Exists() const noexcept { return exists_; }

    // The value, or the default when the section or the key is missing.
    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view defaultValue) const;

    // Throws UnencodableText, changing nothing, for a value the file cannot hold: a character outside
    // its code page, a line break or NUL; OverlongValue for one that a read would give back cut.
    void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    // Throws wholefile::WriteFailure; the file on disk is then as it was.
    void Save() const;

    std::string Bytes() const { return preamble_ + text_.Bytes(); }

private:
    ProfileFile(std::wstring file, bool exists, std::string preamble, std::string bytes);
    std::string Encode(std::wstring_view text) const;
    std::wstring Decode(std::string_view bytes) const;

    std::wstring file_;
    bool exists_;
    std::string preamble_; // a UTF-8 byte-order mark, or nothing
    ProfileText text_;
};

// A value longer than a read gives back (ProfileText::kMaxValueRead bytes): it would come back cut.
class OverlongValue : public Failure {
public:
    // `length` as a read would count it: bytes of the file's text, UTF-8 in a file marked so.
    OverlongValue(std::size_t length, bool utf8);

    // "3000 characters, more than the 2047 the menu file can give back", for `file` "menu file": for
    // messages that name the field as well.
    std::wstring Describe(std::wstring_view file) const;

private:
    std::size_t length_;
    bool utf8_;
};

struct ProfileEntry {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// The writes in their order, as one replacement of the file: the same bytes as writing them one by one.
void WriteProfileStrings(const std::wstring& file, std::span<const ProfileEntry> entries);

} // namespace profile
