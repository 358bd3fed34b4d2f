// The maker's side of the preview: the runtime's menu window over the project folder, shown from the
// editor's "Preview" command.
#include "maker/Program.h"
#include "maker/main.h"

#include "base/PathText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <windows.h>

void TTrellisForm::Preview1Click(ui::Control& Sender) {
    if (!session_.HasProject()) {
        return;
    }
    // A project folder gone meanwhile is named, not offered for a save that would make it empty.
    session_.CheckStillThere();
    if (!FolderExists(ProjectFolder())) {
        const int answer = ui::CurrentDialogs().ShowMessage(
            Handle(), L"Project not saved! Do you wish to save & build it in order to preview?",
            ui::ApplicationTitle(), MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            return;
        }
        // A save or build that fails ends here, in the one error box, with no preview of a missing disc.
        // The build saves first, as Save would.
        BuildProject(Sender);
        if (!FolderExists(ProjectFolder())) {
            return;
        }
    }
    TMainForm& preview = program_.MainForm;
    preview.SetMenuFolder(pathtext::WithTrailingBackslash(ProjectFolder()));
    ui::CurrentDialogs().ShowModal(preview, SW_SHOWMAXIMIZED);
}
