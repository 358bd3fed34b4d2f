// Build: the menu file and then everything else that goes on the disc, assembled in the project folder.
#include "maker/Program.h"
#include "maker/main.h"

#include "disc/Build.h"

void TTrellisForm::BuildProject(ui::Control&) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    TLogForm& log = program_.LogForm;
    LogWork work(log);
    SaveMenuFile(*project);
    log.Button1().SetEnabled(false);
    log.Show();
    CopyBuildFiles(*project);
}

void TTrellisForm::CopyBuildFiles(const disc::Project& project) {
    // The log shows what the check found; a build it stopped ends there.
    if (disc::CheckBeforeCopy(project, programFolder_, disc::ReadProjectMedium(project), program_.LogForm)) {
        disc::CopyBuildFiles(project, programFolder_, program_.LogForm);
    }
}
