#pragma once
// The Hebrew ANSI code page of the menu file's text, converted without Windows calls.
//
// The bytes the code page leaves undefined map as Windows' own conversion maps them (0x81 to U+0081,
// 0xD9 to U+F88D, ...), so every byte value comes back unchanged after a decode and an encode.
#include "base/Utf16Units.h"

#include <string>
#include <string_view>

namespace windows1255 {

utf16::Text Decode(std::string_view bytes);

// Throws UnencodableText naming the first character the code page cannot hold; never substitutes '?'.
std::string Encode(utf16::TextView text);

// The index of the first character Encode would refuse, or npos.
std::size_t FindUnencodable(utf16::TextView text);

} // namespace windows1255
