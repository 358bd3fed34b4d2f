#pragma once
// UTF-16 bytes to and from the platform's wide strings (UTF-16 on Windows, UTF-32 elsewhere), and lengths
// counted as the Windows profile functions count them: in UTF-16 units.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

enum class ByteOrder { LittleEndian, BigEndian };

// An unpaired surrogate and an odd last byte each become U+FFFD. `firstBroken`, when given, gets the index
// in the text of the first such U+FFFD, or npos when the bytes were whole.
std::wstring Decode(std::string_view bytes, ByteOrder order, std::size_t* firstBroken = nullptr);

// Little-endian bytes. Throws UnencodableText at an unpaired surrogate.
std::string EncodeLittleEndian(std::wstring_view text);

// The number of UTF-16 units the text takes.
std::size_t Length(std::wstring_view text);

// The longest start of the text that takes at most `units` UTF-16 units; never ends inside a pair.
std::wstring_view Cut(std::wstring_view text, std::size_t units);

} // namespace utf16
