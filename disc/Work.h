#pragma once
// Where the disc commands report: the log lines a user reads, and the progress of long copies with a
// way to stop them. The editor's log window is one log, a console another. Both are called on the thread
// that runs the work, which need not be the one that shows them.
#include "base/Failure.h"

#include <cstdint>
#include <string>

namespace disc {

class Log {
public:
    virtual ~Log() = default;
    // One line, as the log window shows it ("." and " # Done." included).
    virtual void AddLine(const std::wstring& line) = 0;
    // A line that reports an error: something the disc lacks. Shown as any other line unless the log
    // keeps errors apart.
    virtual void AddErrorLine(const std::wstring& line) { AddLine(line); }
};

struct Progress {
    std::uint64_t filesDone = 0;
    std::uint64_t filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
};

// Told of every file a build deals with, and every few megabytes inside a large one, with the files and
// bytes done out of the total; asked each time whether the user wants the work stopped, so that a stop
// takes effect within a moment even in the middle of a file of gigabytes.
class Monitor {
public:
    virtual ~Monitor() = default;
    virtual void Report(const Progress&) {}
    // Whether anyone sees the reports: only then does a build count beforehand what it will copy.
    virtual bool ShowsProgress() { return true; }
    virtual bool StopRequested() { return false; }
};

// Raised when a Monitor asked for the work to stop; what the work left half done is removed first.
class Stopped : public Failure {
public:
    Stopped() : Failure(L"The build was stopped.") {}
    // For work other than a build.
    explicit Stopped(std::wstring text) : Failure(std::move(text)) {}
};

} // namespace disc
