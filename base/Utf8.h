#pragma once
// UTF-8 to and from UTF-16 units.
#include "base/Utf16Units.h"

#include <string>
#include <string_view>

namespace utf8 {

// Malformed bytes each become U+FFFD. `firstBroken`, when given, gets the index in the text of the first
// such U+FFFD, or npos when the bytes were whole.
utf16::Text Decode(std::string_view bytes, std::size_t* firstBroken = nullptr);

// Throws UnencodableText at an unpaired surrogate.
std::string Encode(utf16::TextView text);

// The bytes without a multi-byte sequence that a cut left incomplete at their end.
std::string_view WithoutIncompleteTail(std::string_view bytes);

} // namespace utf8
