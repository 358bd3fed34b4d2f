#pragma once
// What a slot may start, shared by everything that takes a slot's settings (the editor, the command line,
// the check) and the menu that starts them: one rule, so that the menu never starts what they refuse.
#include "menufile/MenuFile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace menufile {

// The place of the first control character (U+0000 to U+001F, U+007F to U+009F, line breaks included),
// or npos.
std::size_t FindControlCharacter(std::wstring_view text);

// Whether the text starts, in any letter case, with one of the schemes a slot may open (https://, http://,
// mailto:) and has more after it.
bool HasOpenableScheme(std::wstring_view address);

// A web address the menu opens: an openable scheme and no control character.
bool IsOpenableWebAddress(std::wstring_view address);

// Whether the menu starts the slot's settings at all: its arguments hold no control character, and a web
// address, when it has one, is openable.
bool IsStartable(const SlotStart& start);

// The arguments with every %DISC% replaced by `discRoot` (the disc's root folder, no trailing backslash).
std::wstring WithDiscFolder(std::wstring_view arguments, std::wstring_view discRoot);

} // namespace menufile
