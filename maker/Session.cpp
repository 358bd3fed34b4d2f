/*
 * Keeps one project's state and runs the commands that change, save, build and image it. New, Save
 * As, New in Folder and Open settle the folder and the flags that later commands go by: refused_,
 * folderKnown_, inRecent_ and mediumUnwritten_. Save, Build and MakeImage all pass through
 * ReadyToSave, then open the log, then go through SaveInto, so whatever is built or imaged has
 * just been saved. They work on the copy of the project that ReadyToSave returns.
 */
#include "maker/Session.h"

#include "base/Failure.h"
#include "base/PathText.h"
#include "disc/Build.h"
#include "disc/ProjectPlace.h"
#include "foldertree/General.h"
#include "places/RecentProjects.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <cstdint>

namespace {

// Ends the host's log however a command ends.
class LogScope {
public:
    // If BeginLog throws, the object was never made and EndLog is not called.
    explicit LogScope(SessionHost& host) : host_(host), log_(host.BeginLog()) {}
    ~LogScope() { host_.EndLog(); }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;
    disc::Log& Log() const noexcept { return log_; }

private:
    SessionHost& host_;
    disc::Log& log_;
};

} // namespace

// C:\Projects\Demo\menu.lum gives \Projects\Demo, and C:\menu.lum gives a lone backslash. A bare
// file name has no separator and gives an empty string.
std::wstring OpenedFolderPart(const std::wstring& path) {
    std::wstring folder;
    const std::size_t last = path.find_last_of(L"\\:");
    if (last != std::wstring::npos) {
        std::size_t end = last + 1;
        // A root keeps its backslash; any other folder loses it.
        if (path[last] == L'\\' && last > 0 && path[last - 1] != L'\\' && path[last - 1] != L':') {
            end = last;
        }
        folder = path.substr(0, end);
    }
    if (folder.size() >= 2 && folder[1] == L':') {
        folder.erase(0, 2);
    }
    return folder;
}

// Walks to the last backslash of the folder part. Positions count from 1, so a hit is also the
// zero-based index of the character after it: in \Projects\Demo the last hit is 10, and substr(10)
// gives Demo.
std::wstring ProjectNameFromOpenedFile(const std::wstring& path) {
    const std::wstring folder = OpenedFolderPart(path);
    // The first character is always a backslash: the search starts after it.
    std::int32_t position = 1;
    for (std::int32_t hit = foldertree::PosFrom(folder, '\\', 2); hit != 0;
         hit = foldertree::PosFrom(folder, '\\', static_cast<std::uint16_t>(hit + 1))) {
        position = hit;
    }
    // Nothing follows the last backslash, as in a root, or the folder part is empty.
    if (static_cast<std::size_t>(position) >= folder.size()) {
        return {};
    }
    return folder.substr(static_cast<std::size_t>(position));
}

EditorSession::EditorSession(places::Places places) : places_(std::move(places)) {}

EditorSession::EditorSession(const std::wstring& programFolder)
    : EditorSession(places::FindPlaces(programFolder, {})) {}

// Folder and name change only here, so they stay in step. An empty folder empties both, and
// HasProject is then false.
void EditorSession::SetFolder(std::wstring folder) {
    folder_ = folder.empty() ? std::wstring() : disc::ProjectFolderSpelling(folder);
    name_ = folder_.empty() ? std::wstring() : pathtext::FileNamePart(folder_);
}

// The folder is set before it is tested, so a refused name remains the session's project with
// refused_ set, and ReadyToSave asks before replacing anything. The saved menu, medium and UDF
// choice change only once the name is accepted. An empty name returns before any change.
bool EditorSession::TakeName(const std::wstring& name, const std::wstring& folder, bool keepMedium) {
    if (name.empty()) {
        return false;
    }
    SetFolder(folder);
    refused_ = disc::FolderExists(folder_);
    // The folder is not made yet, or not this project's: CheckStillThere must not insist on it.
    folderKnown_ = false;
    inRecent_ = false;
    if (refused_) {
        ui::CurrentDialogs().ShowMessage(owner_, L"Project Allready Exists!!", ui::ApplicationTitle(), MB_OK);
        return false;
    }
    // The menu carried over counts as unchanged until it is edited.
    savedMenu_ = menu_;
    if (keepMedium) {
        // The new folder is made by the first save, which keeps the medium in it.
        mediumUnwritten_ = true;
    } else {
        // The project starts with what is read for its own folder, not with the last project's
        // choices.
        medium_ = disc::ReadProjectMedium(Project());
        udf_ = disc::ReadProjectUdf(Project());
        mediumUnwritten_ = false;
    }
    return true;
}

bool EditorSession::New(const std::wstring& name) {
    return TakeName(name, places::NewProjectFolder(places_, name), false);
}

bool EditorSession::SaveAs(const std::wstring& name) {
    // Beside the project it came from.
    return HasProject() && TakeName(name, pathtext::FolderPart(folder_) + name, true);
}

// Every check comes before SetFolder, so a throw or a refusal changes nothing. Here the folder is
// expected to exist, so the menu file, not the folder, shows that a project is already there.
bool EditorSession::NewInFolder(const std::wstring& menuFile) {
    if (ProjectNameFromOpenedFile(menuFile).empty()) {
        throw Failure(L"A project needs a folder of its own, not the root of a drive: " + menuFile + L".");
    }
    disc::CheckProjectCanBeWritten(menuFile);
    const std::wstring folder = disc::ProjectFolderOfMenuFile(menuFile);
    if (disc::FileExists(disc::Project{folder, {}}.MenuFile())) {
        ui::CurrentDialogs().ShowMessage(owner_, L"Project Allready Exists!!", ui::ApplicationTitle(), MB_OK);
        return false;
    }
    SetFolder(folder);
    refused_ = false;
    // The folder exists already, so it must still be there at the first save.
    folderKnown_ = true;
    inRecent_ = false;
    savedMenu_ = menu_;
    medium_ = disc::ReadProjectMedium(Project());
    udf_ = disc::ReadProjectUdf(Project());
    mediumUnwritten_ = false;
    return true;
}

void EditorSession::Open(const std::wstring& menuFile) {
    const bool inRoot = ProjectNameFromOpenedFile(menuFile).empty();
    // Read before anything changes: a menu file that cannot be read leaves the session as it was.
    std::wstring folder;
    // Stays empty for a root folder or a folder without a menu file; the menu being edited is then
    // kept.
    std::optional<menufile::Menu> menu;
    // The current choices are the starting values, so a file in a root folder leaves them as they
    // are.
    disc::Medium medium = medium_;
    bool udf = udf_;
    if (!inRoot) {
        disc::CheckProjectCanBeWritten(menuFile);
        folder = disc::ProjectFolderOfMenuFile(menuFile);
        disc::Project project = disc::LoadProject(folder);
        if (disc::FileExists(project.MenuFile())) {
            menu = std::move(project.menu);
        }
        medium = disc::ReadProjectMedium(project);
        udf = disc::ReadProjectUdf(project);
    }
    // From here the session changes. For a root the folder is empty, which leaves the session
    // without a project.
    SetFolder(folder);
    refused_ = false;
    if (menu) {
        menu_ = *std::move(menu);
    }
    medium_ = medium;
    udf_ = udf;
    mediumUnwritten_ = false;
    // Must follow the new menu's assignment, or the opened project would count as modified at
    // once.
    savedMenu_ = menu_;
    folderKnown_ = !inRoot;
    inRecent_ = !inRoot;
    if (inRecent_) {
        places::AddRecentProject(places_.settingsFile, folder_);
    }
}

std::vector<std::wstring> EditorSession::RecentProjects() const {
    return places::ReadRecentProjects(places_.settingsFile);
}

void EditorSession::OpenRecent(std::size_t index) {
    // Open expects a menu file's path, so the listed folder is turned into one. A project that is
    // gone throws before Open is entered.
    Open(disc::Project{places::RecentProjectToOpen(places_.settingsFile, index), {}}.MenuFile());
}

void EditorSession::CheckStillThere() const {
    if (folderKnown_) {
        disc::CheckProjectStillThere(Project());
    }
}

void EditorSession::ChooseMedium(disc::Medium medium) {
    // Before the project's first save there is no folder to keep it in yet.
    mediumUnwritten_ = !HasProject() || !disc::FolderExists(folder_);
    if (!mediumUnwritten_) {
        // Written before medium_ is set: if the write throws, medium_ keeps its former value.
        disc::WriteProjectMedium(Project(), medium);
    }
    medium_ = medium;
}

// No flag is kept for an unwritten choice: SaveInto compares udf_ with what the folder says.
void EditorSession::ChooseUdf(bool udf) {
    // As the medium: the first save keeps it when there is no folder yet.
    const bool unwritten = !HasProject() || !disc::FolderExists(folder_);
    if (!unwritten) {
        disc::WriteProjectUdf(Project(), udf);
    }
    udf_ = udf;
}

// Returns nothing when there is no project or the user declines, and throws when the folder is
// gone or a value does not fit. Callers open the log only afterwards, so a command that goes no
// further leaves the old log standing.
std::optional<disc::Project> EditorSession::ReadyToSave() {
    if (!HasProject()) {
        return std::nullopt;
    }
    CheckStillThere();
    if (refused_) {
        // The project is someone's own: the user is asked first.
        const std::wstring question = L"The project \"" + name_ +
                                      L"\" already exists. Save the editor's content into it, replacing "
                                      L"its menu file?";
        // No is the default button, so a stray Enter replaces nothing.
        if (ui::CurrentDialogs().ShowMessage(owner_, question, ui::ApplicationTitle(),
                                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return std::nullopt;
        }
    }
    disc::Project project = Project();
    // Text the file cannot hold is named before the log opens or anything is made.
    menufile::CheckMenuValues(project.menu, project.MenuFile());
    return project;
}

// SaveProject goes first because the medium and the UDF choice are written into the folder it
// makes. If it throws, savedMenu_ is untouched and the menu still counts as modified.
void EditorSession::SaveInto(const disc::Project& project, disc::Log& log) {
    disc::SaveProject(project, log);
    savedMenu_ = project.menu;
    if (mediumUnwritten_) {
        disc::WriteProjectMedium(project, medium_);
        // Cleared only after the write, so a write that failed is tried again at the next save.
        mediumUnwritten_ = false;
    }
    if (udf_ && !disc::ReadProjectUdf(project)) {
        // Chosen before the folder was there, or taken along by Save As.
        disc::WriteProjectUdf(project, true);
    }
    folderKnown_ = true;
    // Adds the project once; later saves leave the list alone.
    if (!inRecent_) {
        places::AddRecentProject(places_.settingsFile, project.folder);
        inRecent_ = true;
    }
}

void EditorSession::Save(SessionHost& host) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    const LogScope log(host);
    SaveInto(*project, log.Log());
}

// The save runs before the host's Run, so the work finds the medium in the project folder. Run
// returns only when the work has ended, which is why the work can set the local `complete`.
// Failures other than a stop pass on to the caller.
bool EditorSession::BuildInto(const disc::Project& project, SessionHost& host, disc::Log& log) {
    SaveInto(project, log);
    bool complete = false;
    try {
        host.Run(L"Building the disc...", [&](disc::Log& workLog, disc::Monitor& monitor) {
            // The log shows what the check found; a build it stopped ends there.
            complete = disc::CheckBeforeCopy(project, places_.programFolder, disc::ReadProjectMedium(project),
                                             workLog) &&
                       disc::CopyBuildFiles(project, places_.programFolder, workLog, &monitor);
        });
    } catch (const disc::Stopped&) {
        // The user's own choice: the copy has said so in the log, and no error box follows.
        return false;
    }
    return complete;
}

bool EditorSession::Build(SessionHost& host) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return false;
    }
    const LogScope log(host);
    return BuildInto(*project, host, log.Log());
}

void EditorSession::MakeImage(SessionHost& host) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    const LogScope scope(host);
    disc::Log& log = scope.Log();
    // The image is made from the files just built, so an incomplete or stopped build ends here,
    // before the user is asked for a file name.
    if (!BuildInto(*project, host, log)) {
        log.AddErrorLine(L" # The disc is incomplete: no image was made.");
        return;
    }
    ui::SaveFileRequest request{.title = L"Make Disc Image",
                                .filter = L"Disc images (*.iso)|*.iso",
                                .initialFolder =
                                    lastImageFolder_.empty() ? places_.projectsFolder : lastImageFolder_,
                                .fileName = name_ + L".iso",
                                .defaultExtension = L"iso"};
    if (!ui::CurrentDialogs().SaveFile(owner_, request)) {
        return;
    }
    // Kept as soon as a name is chosen, so the next dialog starts there even if this image is
    // stopped.
    lastImageFolder_ = pathtext::FolderPart(request.fileName);
    // The same options serve the writing and the log lines after it. Medium and UDF come from the
    // project folder, where the save has just put them.
    const disc::ImageOptions options{.label = {},
                                     .medium = disc::ReadProjectMedium(*project),
                                     .created = {},
                                     .udf = disc::ReadProjectUdf(*project)};
    disc::ImageResult result;
    try {
        host.Run(L"Writing the disc image...", [&](disc::Log&, disc::Monitor& monitor) {
            result = ImageMaker(*project, request.fileName, options, &monitor);
        });
    } catch (const disc::Stopped&) {
        log.AddLine(L" # Stopped: no disc image was written.");
        return;
    }
    // Reached only when the image was written; a stop has returned and a failure has thrown.
    disc::LogImage(result, options, log);
}

// Fills the slots of menu_ directly and leaves savedMenu_ alone, so Modified sees the change. The
// warning comes after the other rows are already in place.
void EditorSession::Assign(const std::vector<catalog::CatalogRow>& rows, int firstSlot,
                           const std::wstring& catalogHome) {
    const std::wstring passedOver = catalog::AssignToMenu(rows, firstSlot, catalogHome, menu_);
    if (!passedOver.empty()) {
        ui::CurrentDialogs().ShowMessage(owner_, passedOver, ui::ApplicationTitle(), MB_OK | MB_ICONWARNING);
    }
}
