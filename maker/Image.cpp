// Make Disc Image: the build, then the ISO image of the disc folder where the user chooses, with progress.
#include "maker/Program.h"
#include "maker/main.h"

#include "base/PathText.h"
#include "ui/Dialogs.h"

void TTrellisForm::MakeDiscImage1Click(ui::Control&) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    TLogForm& log = program_.LogForm;
    LogWork work(log);
    if (!BuildDisc(*project)) {
        log.AddErrorLine(L" # The disc is incomplete: no image was made.");
        return;
    }
    ui::SaveFileRequest request{.title = L"Make Disc Image",
                                .filter = L"Disc images (*.iso)|*.iso",
                                .initialFolder = lastImageFolder_.empty() ? programFolder_ : lastImageFolder_,
                                .fileName = ProjectName + L".iso",
                                .defaultExtension = L"iso"};
    if (!ui::CurrentDialogs().SaveFile(Handle(), request)) {
        return;
    }
    lastImageFolder_ = pathtext::FolderPart(request.fileName);
    const disc::ImageOptions options{.label = {}, .medium = disc::ReadProjectMedium(*project), .created = {}};
    disc::ImageResult result;
    try {
        ProgressShowing showing(program_.ProgressForm, L"Writing the disc image...");
        result = ImageMaker(*project, request.fileName, options, &program_.ProgressForm);
    } catch (const disc::Stopped&) {
        // The user's own choice: said in the log, not in an error box.
        log.AddLine(L" # Stopped: no disc image was written.");
        return;
    }
    disc::LogImage(result, options, log);
}
