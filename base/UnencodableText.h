#pragma once
// Text that cannot be stored as asked: a character that the file's code page lacks, or one that would
// break the line structure of a profile file.
#include "base/Failure.h"

#include <cstddef>
#include <string>
#include <string_view>

class UnencodableText : public Failure {
public:
    UnencodableText(std::size_t position, char32_t character);

    // Index of the offending character in the text given, in UTF-16 units.
    std::size_t Position() const noexcept { return position_; }
    char32_t Character() const noexcept { return character_; }

    // "the character "中" (U+4E2D)", "a line break (U+000A)": for messages that name the field as well.
    static std::wstring DescribeCharacter(char32_t character);

private:
    std::size_t position_;
    char32_t character_;
};
