/*
 * Carries a worker thread's reports to a small window, and the user's wish to stop back to the
 * worker. PostProgress stores a report under latestGuard_ and keeps at most one message waiting;
 * OnMessage, on the window's thread, copies the report and hands it to ShowProgress. The other way
 * there is only the atomic stopRequested_. Begin and End bracket each task, and between them they
 * clear what the last one left: its stop request, its texts and its queued messages.
 */
#include "maker/Progress.h"

#include "maker/Worker.h"

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Whole megabytes and the remainder are turned into tenths apart, so the full byte count is not
// multiplied by ten and cannot overflow. 1572864 bytes give 1 * 10 + 524288 * 10 / 1048576 = 15,
// shown as 1.5.
std::wstring Megabytes(std::uint64_t bytes) {
    const std::uint64_t tenths = bytes / kMegabyte * 10 + bytes % kMegabyte * 10 / kMegabyte;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

} // namespace

std::wstring BytesDoneText(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return Megabytes(done) + L" MB";
    }
    return Megabytes(done) + L" of " + Megabytes(total) + L" MB";
}

std::wstring FilesDoneText(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return {};
    }
    return std::to_wstring(done) + L" of " + std::to_wstring(total) + (total == 1 ? L" file" : L" files");
}

TProgressForm::TProgressForm(HWND owner, HINSTANCE instance) : ui::Form(owner, instance) {
    using ui::ControlKind;
    ui::WindowDescription window{.caption = L"Trellis",
                                 .clientSize = {360, 112},
                                 .border = ui::Border::ToolWindow,
                                 .placement = ui::Placement::OwnerCentre,
                                 // Closing the window is Cancel; it goes once the task has stopped.
                                 .onCloseQuery = [this] {
                                     stopRequested_ = true;
                                     return false;
                                 }};
    window.font = {L"MS Sans Serif", 13, FW_NORMAL, DEFAULT_CHARSET, ui::Colour::Named(L"clWindowText")};
    window.controls.push_back(
        {.name = L"TaskLabel", .kind = ControlKind::Label, .bounds = {10, 10, 340, 16}});
    window.controls.push_back(
        {.name = L"ProgressBar1", .kind = ControlKind::ProgressBar, .bounds = {10, 32, 340, 20}});
    window.controls.push_back(
        {.name = L"BytesLabel", .kind = ControlKind::Label, .bounds = {10, 58, 340, 16}});
    window.controls.push_back(
        {.name = L"FilesLabel", .kind = ControlKind::Label, .bounds = {10, 84, 260, 16}});
    window.controls.push_back(
        {.name = L"CancelButton",
         .kind = ControlKind::PushButton,
         .bounds = {275, 80, 75, 25},
         .caption = L"Cancel",
         .cancelButton = true,
         .events = {.onClick = [this](ui::Control& sender) { CancelButtonClick(sender); }}});
    Build(window);
}

TProgressForm::~TProgressForm() {
    Destroy();
}

void TProgressForm::Begin(const std::wstring& task) {
    // A stop asked of the last task would otherwise end this one too.
    stopRequested_ = false;
    // Must agree with the bar, emptied below: ShowProgress leaves the bar alone while the share is
    // unchanged.
    shownShare_ = 0;
    TaskLabel().SetCaption(task);
    BytesLabel().SetCaption(L"");
    FilesLabel().SetCaption(L"");
    ProgressBar1().SetProgress(0, 0);
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) {
        EnableWindow(owner, FALSE);
    }
    Show();
}

void TProgressForm::End() {
    // The owner comes back before this window goes, so that it takes the activation.
    HWND owner = GetWindow(Handle(), GW_OWNER);
    if (owner) {
        EnableWindow(owner, TRUE);
    }
    Hide();
    // News of the task's last reports is no news for the next task.
    MSG stale;
    while (PeekMessageW(&stale, Handle(), kProgressMessage, kProgressMessage, PM_REMOVE)) {
    }
    // The message is gone from the queue; left true, the flag would keep PostProgress from posting
    // for the next task.
    progressPosted_ = false;
    if (owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
}

void TProgressForm::ShowProgress(const disc::Progress& progress) {
    // The work reports each file: the bar moves by tenths of a percent, and the texts are painted when the
    // window is next idle, so that thousands of small files are not slowed by their painting.
    const bool byBytes = progress.bytesTotal != 0 || progress.filesTotal == 0;
    const std::uint64_t done = byBytes ? progress.bytesDone : progress.filesDone;
    const std::uint64_t total = byBytes ? progress.bytesTotal : progress.filesTotal;
    // 0 without a total, and capped at 1000 when more is done than was announced. 1 of 3 gives
    // 333, and the bar next moves at 334.
    const std::uint64_t share = total == 0 ? 0 : (done >= total ? 1000 : done * 1000 / total);
    if (share != shownShare_) {
        shownShare_ = share;
        ProgressBar1().SetProgress(done, total);
    }
    const std::wstring bytes = BytesDoneText(progress.bytesDone, progress.bytesTotal);
    if (bytes != BytesLabel().Caption()) {
        BytesLabel().SetCaption(bytes);
    }
    const std::wstring files = FilesDoneText(progress.filesDone, progress.filesTotal);
    if (files != FilesLabel().Caption()) {
        FilesLabel().SetCaption(files);
    }
}

void TProgressForm::CancelButtonClick(ui::Control&) {
    stopRequested_ = true;
}

void TProgressForm::PostProgress(const disc::Progress& progress) {
    {
        const std::lock_guard<std::mutex> lock(latestGuard_);
        latest_ = progress;
    }
    // exchange tells whether a message was already waiting; if so, its handler picks up the report
    // just stored.
    if (!progressPosted_.exchange(true)) {
        PostMessageW(Handle(), kProgressMessage, 0, 0);
    }
}

LRESULT TProgressForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProgressMessage) {
        // Cleared before the copy: a report stored after the copy then posts a message of its own.
        // Cleared afterwards, the flag could swallow the last report and leave the window behind.
        progressPosted_ = false;
        disc::Progress latest;
        {
            const std::lock_guard<std::mutex> lock(latestGuard_);
            latest = latest_;
        }
        ShowProgress(latest);
        return 0;
    }
    return ui::Form::OnMessage(message, wParam, lParam);
}
