/*
 * Turns each byte into exactly one UTF-16 unit, ASCII as itself and the rest through a table, so
 * no input fails and positions stay the same.
 */
#include "menufile/Windows1255.h"

#include "menufile/Windows1255Table.h"

namespace windows1255 {

utf16::Text Decode(std::string_view bytes) {
    utf16::Text text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += static_cast<utf16::Unit>(byte < 0x80 ? byte : kHighHalf[byte - 0x80]);
    }
    return text;
}

} // namespace windows1255
