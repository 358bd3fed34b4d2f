#pragma once
// A project's values as `show` prints them: KEY=VALUE lines with the keys of `set`, or one JSON object.
#include "menufile/MenuFile.h"

#include <string>
#include <string_view>

namespace cli {

// "title=...", "logo=...", then slot1.caption to slot8.visible, each line ending in a line break.
std::wstring MenuLines(const menufile::Menu& menu);

// {"title": ..., "logo": ..., "slots": [8 x {"caption", "description", "action", "visible"}]}, ending in a
// line break.
std::wstring MenuJson(const menufile::Menu& menu);

// `text` as a JSON string, quotes included. Characters outside ASCII stay as they are (the output is
// UTF-8); control characters and lone surrogates are escaped so that the text stays valid.
std::wstring JsonString(std::wstring_view text);

} // namespace cli
