#pragma once
// UTF-16 bytes to and from UTF-16 units, and lengths counted as the Windows profile functions count them:
// in UTF-16 units.
#include "base/Utf16Units.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

enum class ByteOrder { LittleEndian, BigEndian };

// An unpaired surrogate and an odd last byte each become U+FFFD. `firstBroken`, when given, gets the index
// in the text of the first such U+FFFD, or npos when the bytes were whole.
Text Decode(std::string_view bytes, ByteOrder order, std::size_t* firstBroken = nullptr);

// Little-endian bytes. Throws UnencodableText at an unpaired surrogate.
std::string EncodeLittleEndian(TextView text);

// The longest start of the text that takes at most `units` UTF-16 units; never ends inside a pair.
TextView Cut(TextView text, std::size_t units);

} // namespace utf16
