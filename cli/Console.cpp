/*
 * Writes wide text to the standard streams in the form each one takes, and keeps one progress line
 * on the error console. Each stream is classed once, at construction, and Write chooses between
 * console calls and UTF-8 bytes by that. Out and Error clear the progress line before they write,
 * using the length that Progress remembers.
 */
#include "cli/Console.h"

#include "foldertree/PlatformFailure.h"

#include <algorithm>
#include <string>

namespace cli {
namespace {

// WriteFile may take less than it is given, so the loop moves on by what was written. A write of
// zero bytes counts as failure, or the loop might not end.
bool WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 16));
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// UTF-8 with "\n" written as CR LF.
std::string Utf8Lines(std::wstring_view text) {
    std::wstring lines;
    lines.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\n') {
            lines += L'\r';
        }
        lines += c;
    }
    if (lines.empty()) {
        return {};
    }
    // The first call measures and the second fills. Empty text has returned already, because this
    // function treats a length of zero as an error.
    const int length = WideCharToMultiByte(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), bytes.data(), length,
                        nullptr, nullptr);
    return bytes;
}

} // namespace

Console::Console() : Console(GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)) {}

Console::Console(HANDLE output, HANDLE error) : output_(StreamOf(output)), error_(StreamOf(error)) {}

Console::Stream Console::StreamOf(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        handle = nullptr;
    }
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, so its success tells a console; the mode itself is
    // not used.
    return {handle, handle != nullptr && GetConsoleMode(handle, &mode) != 0};
}

bool Console::Write(const Stream& stream, std::wstring_view text) {
    if (stream.handle == nullptr) {
        // Started without the stream: nobody reads it.
        return true;
    }
    if (!stream.console) {
        const std::string bytes = Utf8Lines(text);
        return WriteAll(stream.handle, bytes.data(), bytes.size());
    }
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
        if (!WriteConsoleW(stream.handle, text.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

void Console::Out(std::wstring_view text) {
    ClearProgress();
    if (!Write(output_, text)) {
        throw Failure(L"Cannot write to the standard output: " +
                      foldertree::PlatformFailure(GetLastError()).Text());
    }
}

void Console::Error(std::wstring_view text) {
    ClearProgress();
    Write(error_, text);
}

void Console::Progress(std::wstring_view line) {
    if (!error_.console) {
        return;
    }
    std::wstring text = L"\r" + std::wstring(line);
    // Spaces cover the rest of a longer line before it: 40 characters after 46 get 6 spaces.
    if (line.size() < progressLength_) {
        text.append(progressLength_ - line.size(), L' ');
    }
    Write(error_, text);
    progressLength_ = line.size();
}

void Console::ClearProgress() {
    if (progressLength_ == 0) {
        return;
    }
    Write(error_, L"\r" + std::wstring(progressLength_, L' ') + L"\r");
    progressLength_ = 0;
}

} // namespace cli
