#include "maker/Progress.h"

#include "maker/Worker.h"

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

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
    stopRequested_ = false;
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
    if (owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
}

void TProgressForm::ShowProgress(const disc::Progress& progress) {
    const bool byBytes = progress.bytesTotal != 0 || progress.filesTotal == 0;
    if (byBytes) {
        ProgressBar1().SetProgress(progress.bytesDone, progress.bytesTotal);
    } else {
        ProgressBar1().SetProgress(progress.filesDone, progress.filesTotal);
    }
    const std::wstring bytes = BytesDoneText(progress.bytesDone, progress.bytesTotal);
    if (bytes != BytesLabel().Caption()) {
        BytesLabel().SetCaption(bytes);
        UpdateWindow(BytesLabel().Handle());
    }
    const std::wstring files = FilesDoneText(progress.filesDone, progress.filesTotal);
    if (files != FilesLabel().Caption()) {
        FilesLabel().SetCaption(files);
        UpdateWindow(FilesLabel().Handle());
    }
}

void TProgressForm::CancelButtonClick(ui::Control&) {
    stopRequested_ = true;
}

LRESULT TProgressForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProgressMessage) {
        ShowProgress(*reinterpret_cast<const disc::Progress*>(lParam));
        return 0;
    }
    return ui::Form::OnMessage(message, wParam, lParam);
}
