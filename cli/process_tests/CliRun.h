#pragma once
// trellis-cli.exe run as a script runs it: real arguments, its standard output and error captured in
// files, its exit code.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

struct CliResult {
    DWORD exitCode = STILL_ACTIVE;
    std::string out; // the bytes as written
    std::string error;

    // The output as UTF-8 text read back, and split at CR LF.
    std::wstring OutText() const;
    std::wstring ErrorText() const;
    std::vector<std::wstring> OutLines() const;
};

// `program` with `arguments`, started in `folder`; it must end within two minutes.
CliResult RunCli(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                 const std::filesystem::path& folder);

// One argument written so that the program's start-up code reads it back as it is.
std::wstring QuotedArgument(const std::wstring& argument);

std::wstring FromUtf8(const std::string& bytes);

// A file's bytes; empty when there is none.
std::string ReadBytes(const std::filesystem::path& file);

} // namespace clitest
