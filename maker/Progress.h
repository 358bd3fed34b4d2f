#pragma once
// The progress of a long task run from the editor: what is being done, a bar, the bytes done of the total,
// and Cancel (Esc, or closing the window). The task runs on this thread and reports here as its monitor;
// the window keeps answering through the messages each report and each question lets through.
#include "disc/Work.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/PushButton.h"

#include <cstdint>
#include <string>

class TProgressForm : public ui::Form, public disc::Monitor {
public:
    TProgressForm(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TProgressForm() override;

    ui::Label& TaskLabel() const { return Get<ui::Label>(L"TaskLabel"); }
    ui::ProgressBar& ProgressBar1() const { return Get<ui::ProgressBar>(L"ProgressBar1"); }
    ui::Label& BytesLabel() const { return Get<ui::Label>(L"BytesLabel"); }
    ui::PushButton& CancelButton() const { return Get<ui::PushButton>(L"CancelButton"); }

    // Shows the window for `task` with nothing done yet, its owner disabled as under a modal window.
    void Begin(const std::wstring& task);
    // Hides it and gives the owner back.
    void End();

    void Report(const disc::Progress& progress) override;
    bool StopRequested() override;

    // Asks the task to stop at its next question.
    void CancelButtonClick(ui::Control& Sender);

private:
    // Dispatches what waits for the windows, at most once per short while, so that a task reporting
    // often is not slowed by it.
    void LetMessagesThrough();

    bool stopRequested_ = false;
    std::uint64_t lastPump_ = 0;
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
