// Runs one Build for bench/build/run.sh and prints the time the Build took inside the process:
//   bench_build <program folder> <project name> <action file of slot 1> ... <action file of slot 8>
// The maker is made over the program folder as the program makes it; the project is created with New
// and every slot is filled through its "Action" button and ticked before "Build" is clicked and timed.
#include "maker/Program.h"
#include "ui/Dialogs.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

// Answers the maker's dialogs as the user of the benchmark would: the project's name in the name prompt,
// the queued files in the file-open dialog. Any message is a failure (a refused name, an error box).
class AnsweringDialogs final : public ui::Dialogs {
public:
    explicit AnsweringDialogs(std::wstring projectName) : projectName_(std::move(projectName)) {}

    std::deque<std::wstring> files;
    std::vector<std::wstring> messages;

    int ShowMessage(HWND, const std::wstring& text, const std::wstring&, UINT) override {
        messages.push_back(text);
        return IDOK;
    }

    std::optional<bool> AnswerOpenFile(HWND, ui::OpenFileRequest& request) override {
        if (files.empty()) {
            return false;
        }
        request.fileName = files.front();
        files.pop_front();
        return true;
    }

    int ShowModal(ui::Form& form, int) override {
        if (form.Caption() != L"New Project") {
            return IDCANCEL;
        }
        form.Get<ui::Edit>(L"Edit1").SetText(projectName_);
        return IDYES;
    }

private:
    std::wstring projectName_;
};

void HandlePendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int Fail(const std::wstring& why) {
    std::fwprintf(stderr, L"bench_build: %ls\n", why.c_str());
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 + TTrellisForm::kSlotCount) {
        return Fail(L"usage: bench_build <program folder> <project name> <8 action files>");
    }
    std::wstring programFolder = argv[1];
    if (programFolder.empty() || programFolder.back() != L'\\') {
        programFolder += L'\\';
    }
    const std::wstring projectName = argv[2];

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    AnsweringDialogs dialogs(projectName);
    ui::SetDialogsForTesting(&dialogs);
    int status = 0;
    {
        TrellisProgram program(programFolder, nullptr);
        TTrellisForm& editor = program.TrellisForm;
        editor.Show();
        SendMessageW(editor.Handle(), WM_COMMAND, MAKEWPARAM(editor.MenuItem(L"New1").Id(), 0), 0);
        if (editor.ProjectName != projectName || !editor.Panel1().Enabled()) {
            status = Fail(L"New did not make the project " + projectName + L" (is its folder still there?)");
        }
        for (int slot = 1; status == 0 && slot <= TTrellisForm::kSlotCount; ++slot) {
            editor.SlotCaptionEdit(slot).SetText(L"Slot " + std::to_wstring(slot));
            dialogs.files.push_back(argv[2 + slot]);
            editor.SlotActionButton(slot).Click();
            editor.SlotVisibleBox(slot).SetChecked(true);
        }
        HandlePendingMessages();

        LARGE_INTEGER frequency;
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        if (status == 0) {
            editor.Get<ui::PushButton>(L"Button10").Click();
        }
        QueryPerformanceCounter(&end);

        const ui::ListBox& log = program.LogForm.LogListBox();
        if (status == 0 && (log.Count() == 0 || log.Item(log.Count() - 1) != L" # Done.")) {
            status = Fail(L"the build did not run to its end");
        }
        for (const std::wstring& message : dialogs.messages) {
            status = Fail(L"the maker said: " + message);
        }
        if (status == 0) {
            std::wprintf(L"%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                        static_cast<double>(frequency.QuadPart));
        }
    }
    ui::SetDialogsForTesting(nullptr);
    return status;
}
