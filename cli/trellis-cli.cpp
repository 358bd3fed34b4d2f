// trellis-cli.exe: the project commands from a script (see Commands.h).
#include "cli/Commands.h"

#include "base/PathText.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return pathtext::FolderPart(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    cli::Console console;
    return cli::Run(arguments, console, ProgramFolder());
}
