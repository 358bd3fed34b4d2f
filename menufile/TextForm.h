#pragma once
// The forms a profile file's text takes on disk: windows-1255 without a byte-order mark (what the programs
// have always written and what every older reader takes), UTF-16 with a mark (the Windows profile
// functions' own Unicode form), and UTF-8 with a mark (what editors save when asked for Unicode).
#include "base/Utf16Units.h"

#include <string>
#include <string_view>

namespace textform {

enum class Form { Windows1255, Utf8, Utf16 };

// The byte-order marks that tell the forms apart.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// What becomes of bytes that are not text of the form their mark claims.
enum class BrokenText {
    Refuse,  // Failure naming the file and the line
    Replace, // each broken sequence reads as U+FFFD
};

struct FileText {
    Form form;
    utf16::Text text; // without the mark
};

// A file that starts with FF FE is UTF-16 little-endian, FE FF big-endian, EF BB BF UTF-8; any other is
// windows-1255, where every byte is a character. `file` names the file in a Failure.
FileText Decode(std::string_view bytes, BrokenText broken, const std::wstring& file);

// The bytes of the text in the form, with its mark. Windows1255 throws UnencodableText for text the code
// page lacks, UTF-16 and UTF-8 for an unpaired surrogate.
std::string Encode(utf16::TextView text, Form form);

// Windows-1255 when the code page holds all of the text, so that a file it can hold keeps its bytes and
// every older reader; UTF-16 otherwise.
Form NarrowestForm(utf16::TextView text);

} // namespace textform
