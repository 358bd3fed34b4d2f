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

// Where a started program writes: to files, as when a script redirects it, or to the console's screen.
enum class Output { Files, Console };

// A started trellis-cli.exe on a console this process makes, through which Ctrl+C can be sent to it.
class CliProcess {
public:
    CliProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
               const std::filesystem::path& folder, Output output = Output::Files);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // What the user's Ctrl+C does to the programs on the console.
    bool SendControlC() const;
    // Waits up to two minutes for the end, then ends it; the output as written to files.
    CliResult Wait();

private:
    std::filesystem::path out_;
    std::filesystem::path error_;
    PROCESS_INFORMATION process_{};
};

// `program` with `arguments`, started in `folder`; it must end within two minutes.
CliResult RunCli(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                 const std::filesystem::path& folder);

// One argument written so that the program's start-up code reads it back as it is.
std::wstring QuotedArgument(const std::wstring& argument);

std::wstring FromUtf8(const std::string& bytes);

// What the console's screen shows, rows ending in "\n", blanks at their ends dropped; and a blank screen.
std::wstring ConsoleScreenText();
void ClearConsoleScreen();

// A file's bytes; empty when there is none.
std::string ReadBytes(const std::filesystem::path& file);

} // namespace clitest
