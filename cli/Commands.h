#pragma once
// The command line's commands over the disc core: new, show, set and build.
#include "cli/Console.h"

#include <string>
#include <vector>

namespace cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (the arguments after the program's name) and gives the exit code. Every failure
// ends here as one message on the error stream. `programFolder`, with a trailing backslash, holds what a
// build copies besides the slots: Wiz, installer.exe and Autorun.inf.
int Run(const std::vector<std::wstring>& arguments, Console& console, const std::wstring& programFolder);

} // namespace cli
