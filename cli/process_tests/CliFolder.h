#pragma once
// A program folder as users get it, trellis-cli.exe beside installer.exe, Wiz and Autorun.inf, in the
// temporary folder; it is also the current folder of every run.
#include "cli/process_tests/CliRun.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

class CliFolder {
public:
    explicit CliFolder(const std::wstring& stem);

    std::filesystem::path Path(const std::wstring& relative = {}) const { return folder_.Path() / relative; }
    // The full path of `relative`, as the program spells it.
    std::wstring Full(const std::wstring& relative) const { return Path(relative).wstring(); }
    void Write(const std::wstring& relative, const std::string& bytes) const;
    // `count` files of `size` bytes in the folder `relative`, named file0.dat, file1.dat, ...
    void WriteFiles(const std::wstring& relative, int count, std::size_t size) const;

    CliResult Cli(const std::vector<std::wstring>& arguments, Output output = Output::Files) const;
    CliProcess Start(const std::vector<std::wstring>& arguments, Output output = Output::Files) const;

private:
    harness::TemporaryFolder folder_;
};

} // namespace clitest
