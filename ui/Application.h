#pragma once
// Facts about the running program that both programs derive the same way.
#include <string>

namespace ui {

// Full path of the running executable, as the system reports it.
std::wstring ExecutablePath();

// The folder of the running executable, with a trailing backslash.
std::wstring ProgramFolder();

// The executable's file name cut at its first dot, the rest after the first letter in lower case.
std::wstring ApplicationTitle();

} // namespace ui
