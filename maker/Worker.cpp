/*
 * Runs work on a second thread while the calling thread pumps messages, then joins it and rethrows
 * its exception. Both sides meet at one event, which the worker sets last. The failure is written
 * before that and read only after the join, so it needs no lock. LogRelay sends its lines
 * synchronously, so the waiting thread must keep taking sent messages until the end.
 */
#include "maker/Worker.h"

#include "ui/Form.h"

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// Whether the work has ended: set by the worker as its very last act.
class EndSignal {
public:
    // Manual reset, so the event stays set after the pump's wait has seen it. With auto reset,
    // ~JoinedWorker would find it clear, call stop and wait forever.
    EndSignal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (event_ == nullptr) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        }
    }
    ~EndSignal() { CloseHandle(event_); }
    EndSignal(const EndSignal&) = delete;
    EndSignal& operator=(const EndSignal&) = delete;
    HANDLE Handle() const noexcept { return event_; }
    void Set() const noexcept { SetEvent(event_); }

private:
    HANDLE event_;
};

// Joins the worker however this thread leaves: a worker still running is asked to stop, and the
// reports it hands over meanwhile are taken, so that it can reach its end.
class JoinedWorker {
public:
    JoinedWorker(std::thread worker, const EndSignal& end, const std::function<void()>& stop)
        : worker_(std::move(worker)), end_(end), stop_(stop) {}
    ~JoinedWorker() {
        if (WaitForSingleObject(end_.Handle(), 0) != WAIT_OBJECT_0) {
            stop_();
            HANDLE end = end_.Handle();
            while (MsgWaitForMultipleObjects(1, &end, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
                MSG message;
                // Peeking delivers pending sent messages even though nothing is removed. Without
                // it, a worker blocked in SendMessageW could never reach its end.
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
        }
        worker_.join();
    }
    JoinedWorker(const JoinedWorker&) = delete;
    JoinedWorker& operator=(const JoinedWorker&) = delete;

private:
    std::thread worker_;
    // Held by reference, like the stop function: both must outlive this object, which is why
    // RunOffThread declares the event before it.
    const EndSignal& end_;
    const std::function<void()>& stop_;
};

} // namespace

void RunOffThread(const std::function<void()>& work, const std::function<void()>& stop) {
    EndSignal end;
    std::exception_ptr failure;
    std::optional<int> quit;
    {
        JoinedWorker worker(std::thread([&] {
                                try {
                                    work();
                                } catch (...) {
                                    failure = std::current_exception();
                                }
                                end.Set();
                            }),
                            end, stop);
        HANDLE handle = end.Handle();
        // MWMO_INPUTAVAILABLE also wakes the wait for input that an earlier peek saw but left
        // queued.
        while (MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
               WAIT_OBJECT_0) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    // The program is ending: it ends once the work has stopped.
                    quit = static_cast<int>(message.wParam);
                    stop();
                    // Pumping goes on after a quit, since the worker may still be sending lines.
                    continue;
                }
                if (!ui::HandleDialogKeys(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        }
    }
    // PM_REMOVE took the quit message, so it is posted again for the outer loop, and before the
    // rethrow, which would otherwise lose it.
    if (quit) {
        PostQuitMessage(*quit);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void LogRelay::AddLine(const std::wstring& line) {
    SendMessageW(target_, kLogLineMessage, 0, reinterpret_cast<LPARAM>(&line));
}
