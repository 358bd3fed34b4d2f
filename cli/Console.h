#pragma once
// The program's standard output and error: wide text to a console through WriteConsoleW, UTF-8 with
// CR LF line ends to a file or pipe. The error console can also carry one progress line.
#include <windows.h>

#include <string>
#include <string_view>

namespace cli {

class Console {
public:
    // The process's standard handles.
    Console();
    Console(HANDLE output, HANDLE error);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Text with "\n" line ends. A failed write to the output throws Failure: what a script reads would be
    // cut short. A failed write of an error is lost: there is nowhere left to tell.
    void Out(std::wstring_view text);
    void Error(std::wstring_view text);

    // Whether the error stream is a console, the only place progress is shown.
    bool ErrorIsConsole() const noexcept { return error_.console; }
    // Draws `line` over the progress line shown last; the next Out or Error clears it first.
    void Progress(std::wstring_view line);
    void ClearProgress();

private:
    struct Stream {
        HANDLE handle = nullptr;
        bool console = false;
    };
    static Stream StreamOf(HANDLE handle);
    static bool Write(const Stream& stream, std::wstring_view text);

    Stream output_;
    Stream error_;
    std::size_t progressLength_ = 0;
};

} // namespace cli
