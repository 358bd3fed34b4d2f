#include "cli/process_tests/CliRun.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace clitest {

namespace fs = std::filesystem;

namespace {

// An inheritable handle to a new file, closed with the object.
class CaptureFile {
public:
    explicit CaptureFile(const fs::path& path) : path_(path) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("cannot create a capture file");
        }
    }
    ~CaptureFile() { CloseHandle(handle_); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    HANDLE Handle() const { return handle_; }

private:
    fs::path path_;
    HANDLE handle_;
};

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(L"\r\n"); end != std::wstring::npos; end = text.find(L"\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

} // namespace

std::wstring CliResult::OutText() const {
    return FromUtf8(out);
}
std::wstring CliResult::ErrorText() const {
    return FromUtf8(error);
}
std::vector<std::wstring> CliResult::OutLines() const {
    return SplitLines(OutText());
}

std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\"") == std::wstring::npos) {
        return argument;
    }
    // Backslashes count only before a quote: doubled there, and one more escapes the quote.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

CliResult RunCli(const fs::path& program, const std::vector<std::wstring>& arguments,
                 const fs::path& folder) {
    static int runs = 0;
    const fs::path stem = fs::temp_directory_path() / (L"cli-run-" + std::to_wstring(GetCurrentProcessId()) +
                                                       L"-" + std::to_wstring(++runs));
    CliResult result;
    {
        CaptureFile out(stem.wstring() + L".out");
        CaptureFile error(stem.wstring() + L".err");
        std::wstring commandLine = QuotedArgument(program.wstring());
        for (const std::wstring& argument : arguments) {
            commandLine += L" " + QuotedArgument(argument);
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.Handle();
        startup.hStdError = error.Handle();
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                            nullptr, folder.c_str(), &startup, &process)) {
            throw std::runtime_error("trellis-cli.exe did not start");
        }
        if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &result.exitCode);
        } else {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 10000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    result.out = ReadBytes(stem.wstring() + L".out");
    result.error = ReadBytes(stem.wstring() + L".err");
    std::error_code ignored;
    fs::remove(stem.wstring() + L".out", ignored);
    fs::remove(stem.wstring() + L".err", ignored);
    return result;
}

std::wstring FromUtf8(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0) {
        return L"<not UTF-8>";
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace clitest
