/*
 * Lays out a working program folder from the built executables and runs trellis-cli.exe in it. The
 * constructor copies the programs, tests then write their sources, and Cli or Start runs the copy
 * with this folder as the current one, so relative arguments refer to it.
 */
#include "cli/process_tests/CliFolder.h"

#include <fstream>

namespace clitest {

namespace fs = std::filesystem;

CliFolder::CliFolder(const std::wstring& stem) : folder_(stem) {
    fs::copy_file(harness::BuiltFile(TRELLIS_CLI_EXE), Path(L"trellis-cli.exe"));
    const fs::path installer = harness::BuiltFile(INSTALLER_EXE);
    fs::copy_file(installer, Path(L"installer.exe"));
    // Wiz and Autorun.inf must lie beside the built installer.exe; otherwise the copy throws.
    fs::copy(installer.parent_path() / L"Wiz", Path(L"Wiz"), fs::copy_options::recursive);
    fs::copy_file(installer.parent_path() / L"Autorun.inf", Path(L"Autorun.inf"));
}

void CliFolder::Write(const std::wstring& relative, const std::string& bytes) const {
    // An ofstream creates no folders, so the parent has to be there first.
    fs::create_directories(Path(relative).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << bytes;
}

void CliFolder::WriteFiles(const std::wstring& relative, int count, std::size_t size) const {
    const std::string bytes(size, 'x');
    fs::create_directories(Path(relative));
    for (int file = 0; file < count; ++file) {
        std::ofstream(Path(relative) / (L"file" + std::to_wstring(file) + L".dat"), std::ios::binary)
            << bytes;
    }
}

CliResult CliFolder::Cli(const std::vector<std::wstring>& arguments, Output output) const {
    return Start(arguments, output).Wait();
}

CliProcess CliFolder::Start(const std::vector<std::wstring>& arguments, Output output) const {
    return CliProcess(Path(L"trellis-cli.exe"), arguments, Path(), output);
}

} // namespace clitest
