/*
 * Starts a program with its output sent to files or to a console, waits for it and hands back its
 * exit code and bytes. CliProcess owns the process and its two capture files: the constructor
 * starts it, Wait collects the result and gives up the handles, and the destructor ends whatever
 * still runs and deletes the files. The remaining functions quote arguments, decode UTF-8 and read
 * or clear the console's screen.
 */
#include "cli/process_tests/CliRun.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace clitest {

namespace fs = std::filesystem;

namespace {

// An inheritable handle, closed with the object: a new file, or the console's screen.
class InheritedHandle {
public:
    // The TRUE makes the handle inheritable; without it the started program could not use it as a
    // standard stream.
    InheritedHandle(const wchar_t* path, DWORD access, DWORD disposition) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        handle_ = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("cannot open a standard stream for the program");
        }
    }
    ~InheritedHandle() { CloseHandle(handle_); }
    InheritedHandle(const InheritedHandle&) = delete;
    InheritedHandle& operator=(const InheritedHandle&) = delete;
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

InheritedHandle CaptureFile(const fs::path& path) {
    return InheritedHandle(path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
}

InheritedHandle ConsoleScreen() {
    return InheritedHandle(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
}

// TRUE means handled, so the default handler does not end the test process. Other events return
// FALSE and keep their usual effect.
BOOL WINAPI LetControlCPass(DWORD event) {
    return event == CTRL_C_EVENT;
}

// Empty lines in the middle are kept, and a last line without a line break counts too: "a", CR LF,
// CR LF, "b" gives "a", "", "b". A closing CR LF adds no empty line.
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
    // An empty argument has to be quoted, or it would vanish from the command line.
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
        // For a\\"b one backslash is waiting when the quote comes, so three are written and then
        // the quote. Before any other character the waiting ones are written unchanged.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

CliProcess::CliProcess(const fs::path& program, const std::vector<std::wstring>& arguments,
                       const fs::path& folder, Output output) {
    // The process id keeps test programs running side by side apart, the counter the runs within
    // one of them.
    static int runs = 0;
    const std::wstring stem =
        (fs::temp_directory_path() /
         (L"cli-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++runs)))
            .wstring();
    out_ = stem + L".out";
    error_ = stem + L".err";
    // The program shares a console of this process's own, through which Ctrl+C reaches it; the test
    // itself lets Ctrl+C pass by.
    static const bool console = [] {
        // A process can have only one console, so AllocConsole would fail while an inherited one
        // is attached. The static makes this happen once, at the first run.
        FreeConsole();
        SetConsoleCtrlHandler(&LetControlCPass, TRUE);
        return AllocConsole() != 0;
    }();
    (void)console;
    // These handles close when the constructor ends; the program keeps its inherited copies.
    const InheritedHandle out = output == Output::Files ? CaptureFile(out_) : ConsoleScreen();
    const InheritedHandle error = output == Output::Files ? CaptureFile(error_) : ConsoleScreen();
    std::wstring commandLine = QuotedArgument(program.wstring());
    for (const std::wstring& argument : arguments) {
        commandLine += L" " + QuotedArgument(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.Handle();
    startup.hStdError = error.Handle();
    // The command line is passed as a writable buffer because CreateProcessW may change it. Handle
    // inheritance must be on for the standard streams to arrive.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process_)) {
        throw std::runtime_error("trellis-cli.exe did not start");
    }
}

// The process handle is null once Wait has run. Otherwise the program is ended first, since its
// open capture files could not be deleted.
CliProcess::~CliProcess() {
    if (process_.hProcess != nullptr) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    std::error_code ignored;
    fs::remove(out_, ignored);
    fs::remove(error_, ignored);
}

bool CliProcess::SendControlC() const {
    // Group 0 reaches every process on the console, this one included, which is why
    // LetControlCPass is installed.
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
}

// Call it once: it closes the handles. After a timeout the exit code stays STILL_ACTIVE, and for
// console output both texts are empty.
CliResult CliProcess::Wait() {
    CliResult result;
    if (WaitForSingleObject(process_.hProcess, 120000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process_.hProcess, &result.exitCode);
    }
    // Matters only after a timeout; on a program that has ended it does nothing.
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    // Cleared so that the destructor does not close the handles again.
    process_ = PROCESS_INFORMATION{};
    result.out = ReadBytes(out_);
    result.error = ReadBytes(error_);
    return result;
}

CliResult RunCli(const fs::path& program, const std::vector<std::wstring>& arguments,
                 const fs::path& folder) {
    return CliProcess(program, arguments, folder).Wait();
}

std::wstring FromUtf8(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0) {
        // A visible marker instead of an exception, so that a comparison fails and shows the
        // reason.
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

// Reads the whole screen buffer, not just the visible window, through the console this process is
// attached to.
std::wstring ConsoleScreenText() {
    const InheritedHandle screen = ConsoleScreen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen.Handle(), &info);
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen.Handle(), row.data(), static_cast<DWORD>(row.size()), {0, y},
                                    &read);
        // Looks only at the cells just read, as the row buffer is reused.
        const std::size_t end = row.find_last_not_of(L' ', read == 0 ? 0 : read - 1);
        text += (end == std::wstring::npos ? std::wstring() : row.substr(0, end + 1)) + L"\n";
    }
    // On a blank screen nothing is found, and npos + 1 wraps to 0, which gives an empty text.
    return text.substr(0, text.find_last_not_of(L'\n') + 1);
}

void ClearConsoleScreen() {
    const InheritedHandle screen = ConsoleScreen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen.Handle(), &info);
    DWORD written = 0;
    FillConsoleOutputCharacterW(screen.Handle(), L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y),
                                {0, 0}, &written);
    // The next program then writes from the top left corner.
    SetConsoleCursorPosition(screen.Handle(), {0, 0});
}

} // namespace clitest
