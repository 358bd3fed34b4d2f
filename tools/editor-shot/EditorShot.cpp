// Shows the maker's editor over a project, for screenshots: starts as Trellis does in the folder it is
// in, opens the project named on the command line as the Open command would, and writes the editor's
// place on the screen to editor-rect.txt beside itself.
#include "maker/Program.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "ui/Dialogs.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

// Answers the open dialog with the project's menu file; everything else as the system does.
class ProjectChooser : public ui::Dialogs {
public:
    explicit ProjectChooser(std::wstring file) : file_(std::move(file)) {}
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    }
    bool OpenFile(HWND, ui::OpenFileRequest& request) override {
        request.fileName = file_;
        return true;
    }

private:
    std::wstring file_;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const std::wstring folder = ui::ProgramFolder();
    ProjectChooser chooser(folder + commandLine + L"\\InstAP.Lum");
    ui::SetDialogsForTesting(&chooser);
    ui::ApplicationWindow application(L"Trellis");
    TrellisProgram program(folder, application.Handle());
    application.AttachMainWindow(program.TrellisForm.Handle());
    application.Show();
    program.TrellisForm.Show();
    program.TrellisForm.Open1Click(program.TrellisForm);

    RECT place{};
    GetWindowRect(program.TrellisForm.Handle(), &place);
    if (FILE* out = _wfopen((folder + L"editor-rect.txt").c_str(), L"w")) {
        std::fprintf(out, "%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                     place.bottom - place.top);
        std::fclose(out);
    }
    return application.Run();
}
