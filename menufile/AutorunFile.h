#pragma once
// The disc's Autorun.inf: the program folder's own file with the disc's name, its AutoPlay text and its
// icon set in [autorun], every other line kept as it is.
#include <string>
#include <string_view>

namespace menufile {

// As many characters of the title as Explorer shows of a disc's label (32), never half a surrogate pair.
std::wstring AutorunLabel(std::wstring_view title);

struct DiscAutorun {
    std::wstring title; // label= (cut by AutorunLabel) and action=; empty: the file's own lines stay
    std::wstring icon;  // icon=, a path on the disc
};

// The bytes of `source` (an Autorun.inf) with label=, action= and icon= of its [autorun] section set:
// a key the file holds gets the new value on its own line, a missing one a new line at the end of the
// section (a new section when there is none). Every other byte stays, in the form the menu file takes:
// UTF-8 stays UTF-8, any other is windows-1255 while all of its text fits, UTF-16 otherwise. Throws
// wholefile::ReadFailure, or Failure naming the file for text broken under its byte-order mark; a missing
// file reads as an empty one.
std::string DiscAutorunBytes(const std::wstring& source, const DiscAutorun& disc);

} // namespace menufile
