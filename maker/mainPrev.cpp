// The maker's side of the preview: the runtime's menu window over a project folder, shown from the
// editor's "Preview" command.
#include "maker/Program.h"
#include "maker/main.h"

#include "menufile/PathText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/StandardError.h"

#include <windows.h>

void TTrellisForm::Preview1Click(ui::Control& Sender) {
    if (!FolderExists(ProjectFolder())) {
        const int answer = ui::CurrentDialogs().ShowMessage(
            Handle(), L"Project not saved! Do you wish to save & build it in order to preview?",
            ui::ApplicationTitle(), MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            return;
        }
        // Each runs through the standard error box on its own: a failed save still lets the build and the
        // preview go on, as their outcome is not looked at.
        ui::RunHandler(Handle(), [&] { SaveProject(Sender); });
        ui::RunHandler(Handle(), [&] { BuildProject(Sender); });
    }
    PreviewProject = ProjectName;
    TMainForm& preview = program_.MainForm;
    preview.SetMenuFolder(pathtext::WithTrailingBackslash(programFolder_ + PreviewProject));
    preview.SetRequestOwner(Handle());
    ui::CurrentDialogs().ShowModal(preview, SW_SHOWMAXIMIZED);
}
