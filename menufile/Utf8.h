#pragma once
// UTF-8 to and from the platform's wide strings (UTF-16 on Windows, UTF-32 elsewhere).
#include <string>
#include <string_view>

namespace utf8 {

// Malformed bytes each become U+FFFD.
std::wstring Decode(std::string_view bytes);

// Throws UnencodableText at an unpaired surrogate.
std::string Encode(std::wstring_view text);

// The bytes without a multi-byte sequence that a cut left incomplete at their end.
std::string_view WithoutIncompleteTail(std::string_view bytes);

} // namespace utf8
