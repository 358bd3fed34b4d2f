// Build: the menu file and then everything else that goes on the disc, assembled in the project folder.
#include "maker/Program.h"
#include "maker/main.h"

#include "disc/Build.h"

void TTrellisForm::BuildProject(ui::Control&) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    LogWork work(program_.LogForm);
    BuildDisc(*project);
}

bool TTrellisForm::BuildDisc(const disc::Project& project) {
    TLogForm& log = program_.LogForm;
    SaveMenuFile(project);
    log.Button1().SetEnabled(false);
    log.Show();
    return CopyBuildFiles(project);
}

bool TTrellisForm::CopyBuildFiles(const disc::Project& project) {
    // The log shows what the check found; a build it stopped ends there.
    return disc::CheckBeforeCopy(project, programFolder_, disc::ReadProjectMedium(project),
                                 program_.LogForm) &&
           disc::CopyBuildFiles(project, programFolder_, program_.LogForm);
}
