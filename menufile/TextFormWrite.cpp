// The writing side of TextForm, apart from the reading side so that a program that only reads links none
// of it.
#include "menufile/TextForm.h"

#include "base/Utf8.h"
#include "menufile/Utf16.h"
#include "menufile/Windows1255.h"

namespace textform {

std::string Encode(utf16::TextView text, Form form) {
    switch (form) {
    case Form::Utf8:
        return std::string(kUtf8Mark) + utf8::Encode(text);
    case Form::Utf16:
        return std::string(kUtf16LittleMark) + utf16::EncodeLittleEndian(text);
    case Form::Windows1255:
        break;
    }
    return windows1255::Encode(text);
}

Form NarrowestForm(utf16::TextView text) {
    return windows1255::FindUnencodable(text) == utf16::TextView::npos ? Form::Windows1255 : Form::Utf16;
}

} // namespace textform
