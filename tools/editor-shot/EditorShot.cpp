// Shows the maker's editor over a project, for screenshots: starts as Trellis does in the folder it is
// in, opens the project named on the command line as the Open command would, and writes the editor's
// place on the screen to editor-rect.txt beside itself. "<project> image" then makes the project's disc
// image as Project > Make Disc Image... does, into C:\Discs\<project>.iso, and writes the log
// window's place to log-rect.txt; "<project> slot" opens slot 1's settings window from its pop-up menu
// and "<project> options" the Options window, writing the window's place to dialog-rect.txt.
#include "maker/Program.h"
#include "maker/SlotSettings.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "ui/Dialogs.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void WritePlace(HWND window, const std::wstring& file);

// The modal window being shot and where its place goes, for the timer that writes it once it is up.
HWND shownDialog = nullptr;
std::wstring dialogPlaceFile;

// Answers the open dialog with the project's menu file; everything else as the system does.
class ProjectChooser : public ui::Dialogs {
public:
    int ShowModal(ui::Form& form, int showCommand) override {
        shownDialog = form.Handle();
        SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            WritePlace(shownDialog, dialogPlaceFile);
        });
        return ui::Dialogs::ShowModal(form, showCommand);
    }
    explicit ProjectChooser(std::wstring file) : file_(std::move(file)) {}
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    }
    std::optional<bool> AnswerOpenFile(HWND, ui::OpenFileRequest& request) override {
        request.fileName = file_;
        return true;
    }
    std::optional<bool> AnswerSaveFile(HWND, ui::SaveFileRequest& request) override {
        request.fileName = L"C:\\Discs\\" + request.fileName;
        return true;
    }

private:
    std::wstring file_;
};

void WritePlace(HWND window, const std::wstring& file) {
    RECT place{};
    GetWindowRect(window, &place);
    if (FILE* out = _wfopen(file.c_str(), L"w")) {
        std::fprintf(out, "%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                     place.bottom - place.top);
        std::fclose(out);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const std::wstring folder = ui::ProgramFolder();
    const std::wstring_view arguments(commandLine);
    const std::wstring project(arguments.substr(0, arguments.find(L' ')));
    const bool image = arguments.ends_with(L" image");
    dialogPlaceFile = folder + L"dialog-rect.txt";
    ProjectChooser chooser(folder + project + L"\\InstAP.Lum");
    ui::SetDialogsForTesting(&chooser);
    ui::ApplicationWindow application(L"Trellis");
    TrellisProgram program(folder, application.Handle());
    application.AttachMainWindow(program.TrellisForm.Handle());
    application.Show();
    program.TrellisForm.Show();
    program.TrellisForm.Open1Click(program.TrellisForm);
    WritePlace(program.TrellisForm.Handle(), folder + L"editor-rect.txt");
    if (arguments.ends_with(L" slot")) {
        program.TrellisForm.SlotIndex = 1;
        program.TrellisForm.SlotSettings1Click(program.TrellisForm);
    }
    if (arguments.ends_with(L" options")) {
        program.TrellisForm.BringOptions(program.TrellisForm);
    }
    if (image) {
        program.TrellisForm.MakeDiscImage1Click(program.TrellisForm);
        // The editor comes back to the front when the progress window goes; the picture is of the log.
        SetWindowPos(program.LogForm.Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        WritePlace(program.LogForm.Handle(), folder + L"log-rect.txt");
    }
    return application.Run();
}
