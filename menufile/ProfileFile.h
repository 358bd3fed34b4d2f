#pragma once
// A profile (INI) file on disk: loaded once, read and changed in memory, saved in one safe step.
//
// The file's text may take any of the forms of TextForm. A file marked as UTF-8 stays UTF-8. Any other is
// saved as windows-1255, byte for byte as the programs have always written it, while the code page holds
// all of its text, and as UTF-16 with a mark once it holds anything else.
#include "base/Failure.h"
#include "menufile/ProfileText.h"
#include "menufile/TextForm.h"

#include <span>
#include <string>
#include <string_view>

namespace profile {

class ProfileFile {
public:
    // A value arrives through a buffer of 2048 units of the file's text (UTF-16 units; bytes in a UTF-8
    // file), so at most this many of them.
    static constexpr std::size_t kMaxValueRead = 2047;

    // A missing file loads as an empty one. Throws wholefile::ReadFailure; with BrokenText::Refuse, Failure
    // for bytes that are not the text their mark claims.
    static ProfileFile Load(const std::wstring& file,
                            textform::BrokenText broken = textform::BrokenText::Refuse);

    // Load for a caller that means to save: a file that is there but cannot be read gives
    // wholefile::WriteFailure, since it could not be written either.
    static ProfileFile LoadForWriting(const std::wstring& file);

    // A new file that is on no disk: for checking what a write would refuse. Saving it fails with
    // wholefile::WriteFailure.
    static ProfileFile Blank() { return ProfileFile({}, false, textform::Form::Windows1255, {}); }

    bool Exists() const noexcept { return exists_; }

    // The value up to its first NUL, as the profile functions' callers see it, or the default when the
    // section or the key is missing.
    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view defaultValue) const;

    // Whether the section holds the key, whatever its value. For writers (ProfileFileWrite.cpp).
    bool Holds(std::wstring_view section, std::wstring_view key) const;

    // Throws UnencodableText, changing nothing, for a value the file cannot hold: a line break, NUL or an
    // unpaired surrogate; OverlongValue for one that a read would give back cut.
    void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    // Throws wholefile::WriteFailure; the file on disk is then as it was.
    void Save() const;

    // What Save writes.
    std::string Bytes() const;

private:
    ProfileFile(std::wstring file, bool exists, textform::Form form, utf16::TextView text);

    std::wstring file_;
    bool exists_;
    // As loaded; only Utf8 is kept on saving.
    textform::Form form_;
    // The text as UTF-8, whatever the form on disk: its syntax is ASCII in every form.
    ProfileText text_;
};

// A value longer than a read gives back (ProfileFile::kMaxValueRead units): it would come back cut.
class OverlongValue : public Failure {
public:
    // `length` as a read would count it: UTF-16 units, bytes in a UTF-8 file.
    OverlongValue(std::size_t length, bool utf8);

    // "3000 characters, more than the 2047 the menu file can give back", for `file` "menu file": for
    // messages that name the field as well. `before`: the length of ASCII text the value starts with that
    // the user did not give, counted out of both figures.
    std::wstring Describe(std::wstring_view file, std::size_t before = 0) const;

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
