#pragma once
// The disc's own name and icon in Explorer and the AutoPlay prompt: its Autorun.inf and its icon file.
#include "disc/Project.h"

#include <optional>
#include <string>

namespace disc {

// The disc icon's place on the disc, relative to its root (the icon's file name); empty without one.
std::wstring DiscIconOnDisc(const Project& project);

// Why the project's disc icon cannot be the disc's (missing, too large, not an icon file), or nothing.
std::optional<std::wstring> DiscIconRefusal(const Project& project);

// Writes the project folder's Autorun.inf from the program folder's `source`, keeping its lines, with the
// menu title as label= (as far as Explorer shows it) and action=, and the disc icon (else installer.exe) as
// icon=. Throws Failure naming the file it could not read or write.
void WriteDiscAutorun(const Project& project, const std::wstring& source);

} // namespace disc
