#pragma once
// Long work off the window's thread: the work runs on a thread of its own and touches no window; its log
// lines and progress are handed to the window's thread, which shows them, and its stop request is an
// atomic flag the window's thread sets.
#include "disc/Work.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

// The messages that carry the work's reports to the windows that show them: a log line, sent (lParam
// points at it until the window has added it), and news of progress, posted (the window takes the latest).
inline constexpr UINT kLogLineMessage = WM_APP + 40; // const std::wstring*
inline constexpr UINT kProgressMessage = WM_APP + 41;

// Runs `work` on a worker thread and returns once it has ended, throwing what it threw. Meanwhile this
// thread dispatches its messages (the dialog keys of our windows included), so that its windows paint,
// move and answer at once. A quit message asks the work to stop through `stop` and is posted again once
// the work has ended; the worker is always joined before this returns.
void RunOffThread(const std::function<void()>& work, const std::function<void()>& stop);

// A log whose lines the window `target` adds on its own thread (kLogLineMessage); each call waits until
// the line is shown.
class LogRelay : public disc::Log {
public:
    explicit LogRelay(HWND target) : target_(target) {}
    void AddLine(const std::wstring& line) override;

private:
    HWND target_;
};

// A monitor that hands each report to `report`, which must be safe to call from the worker, and whose
// stop request is `stop`, set on the window's thread.
class MonitorRelay : public disc::Monitor {
public:
    MonitorRelay(std::function<void(const disc::Progress&)> report, const std::atomic<bool>& stop)
        : report_(std::move(report)), stop_(stop) {}
    void Report(const disc::Progress& progress) override { report_(progress); }
    bool StopRequested() override { return stop_.load(); }

private:
    std::function<void(const disc::Progress&)> report_;
    const std::atomic<bool>& stop_;
};
