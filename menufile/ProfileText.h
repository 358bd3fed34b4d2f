#pragma once
// The bytes of a profile (INI) file, read and changed by the rules of the Windows profile functions.
//
// Section and key names match without regard to ASCII case, blanks around them dropped; a section name ends
// at its first ']' (a header without one still counts). A line whose first non-blank is ';' is a comment; a
// line without '=' is no key. The first matching section and, inside it, the first matching key win. LF, CR
// and CR LF all end a line.
//
// A write changes only what it must: the value after the key's '=', or one new line at the end of the
// section (after its last key), or a new section at the end of the file. New lines end with CR LF; every
// other byte stays as it was.
//
// The bytes are any text whose line ends, blanks, quotes and the characters of the syntax are ASCII, as
// in windows-1255 and UTF-8. The cut of a long value happens in the file's own units, so ProfileFile
// makes it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string bytes) : bytes_(std::move(bytes)) {}

    // The key's value with blanks around it dropped, then one enclosing pair of matching quotes; nullopt
    // when the section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Writes the value exactly as given. Throws std::invalid_argument for a name that would not read back
    // as itself (empty, a ']' in a section, a '=' in a key, ...) or a value holding a line break or NUL.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    const std::string& Bytes() const noexcept { return bytes_; }

    // The position of the first byte a value may not hold (CR, LF, NUL), or npos.
    static std::size_t FindForbiddenValueByte(std::string_view value);

    // The value as a read gives it back after a write of the raw value.
    static std::string_view Unwrapped(std::string_view rawValue);

private:
    std::string bytes_;
};

} // namespace profile
