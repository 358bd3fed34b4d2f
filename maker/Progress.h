#pragma once
// The progress of a long task run from the editor: what is being done, a bar, the bytes done of the total,
// and Cancel (Esc, or closing the window). The task runs on a worker thread (maker/Worker.h): its reports
// arrive as posted messages, and its stop request is the flag this window sets.
#include "disc/Work.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/PushButton.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class TProgressForm : public ui::Form {
public:
    TProgressForm(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TProgressForm() override;

    ui::Label& TaskLabel() const { return Get<ui::Label>(L"TaskLabel"); }
    ui::ProgressBar& ProgressBar1() const { return Get<ui::ProgressBar>(L"ProgressBar1"); }
    ui::Label& BytesLabel() const { return Get<ui::Label>(L"BytesLabel"); }
    // The files done of the total, for work that counts them; empty for other work.
    ui::Label& FilesLabel() const { return Get<ui::Label>(L"FilesLabel"); }
    ui::PushButton& CancelButton() const { return Get<ui::PushButton>(L"CancelButton"); }

    // Shows the window for `task` with nothing done yet, its owner disabled as under a modal window.
    void Begin(const std::wstring& task);
    // Hides it and gives the owner back.
    void End();

    // Shows what is done: the bar and the bytes line, each redrawn only when what it shows changes.
    void ShowProgress(const disc::Progress& progress);
    // Takes the latest report from the task's thread, to be shown when the window is next free; reports
    // that come faster than it shows them give way to the newest.
    void PostProgress(const disc::Progress& progress);
    // The stop request, which the task reads from its own thread.
    const std::atomic<bool>& StopFlag() const noexcept { return stopRequested_; }
    void RequestStop() noexcept { stopRequested_ = true; }

    // Asks the task to stop at its next question.
    void CancelButtonClick(ui::Control& Sender);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::atomic<bool> stopRequested_ = false;
    std::mutex latestGuard_;
    disc::Progress latest_;
    // A kProgressMessage is on its way: the next report only replaces the latest.
    std::atomic<bool> progressPosted_ = false;
    // What the bar shows, in tenths of a percent.
    std::uint64_t shownShare_ = 0;
};

// Shows the progress window for the life of a task, however the task ends.
class ProgressShowing {
public:
    ProgressShowing(TProgressForm& form, const std::wstring& task) : form_(form) { form_.Begin(task); }
    ~ProgressShowing() { form_.End(); }
    ProgressShowing(const ProgressShowing&) = delete;
    ProgressShowing& operator=(const ProgressShowing&) = delete;

private:
    TProgressForm& form_;
};

// "123.4 of 650.0 MB": what is done of the total in megabytes (2^20 bytes, as the system shows file
// sizes), rounded down to a tenth; without a total, what is done alone.
std::wstring BytesDoneText(std::uint64_t done, std::uint64_t total);

// "12 of 5000 files"; empty without a total.
std::wstring FilesDoneText(std::uint64_t done, std::uint64_t total);
