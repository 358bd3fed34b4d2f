#pragma once
// The project the editor works on and its commands, with no window in it: the menu being edited, the
// project folder, the medium, what was last saved and where the last image went. The editor's windows show
// it and read their fields back into it once per command; what the commands ask goes through
// ui::CurrentDialogs(), and the long work through the host's Run.
#include "catalog/Assign.h"
#include "disc/Image.h"
#include "disc/Medium.h"
#include "disc/Project.h"
#include "disc/Work.h"
#include "menufile/MenuFile.h"
#include "places/Places.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the session's commands report and do their long work.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    // Empties and shows the log for a command's lines; EndLog follows however the command ends.
    virtual disc::Log& BeginLog() = 0;
    virtual void EndLog() = 0;
    // Runs `work` with the log and a monitor for its progress and stop (the task names it to the user),
    // and returns once it has ended, throwing what it threw.
    using Work = std::function<void(disc::Log&, disc::Monitor&)>;
    virtual void Run(const std::wstring& task, const Work& work) = 0;
};

// Writes a disc image: disc::MakeImage, unless a test puts another in its place.
using ImageMakerFunction = std::function<disc::ImageResult(const disc::Project&, const std::wstring&,
                                                           const disc::ImageOptions&, disc::Monitor*)>;

class EditorSession {
public:
    // New projects are made in the places' projects folder; the program folder holds what Build copies
    // onto every disc.
    explicit EditorSession(places::Places places);
    // The places of a program folder Trellis can write (ends with a backslash): everything in it.
    explicit EditorSession(const std::wstring& programFolder);

    const places::Places& Places() const noexcept { return places_; }
    const std::wstring& ProgramFolder() const noexcept { return places_.programFolder; }
    // The project folder, without a trailing backslash; empty while there is none.
    const std::wstring& Folder() const noexcept { return folder_; }
    // The project's name: the last part of its folder.
    const std::wstring& Name() const noexcept { return name_; }
    bool HasProject() const noexcept { return !folder_.empty(); }
    // The menu being edited: the editor's fields are read into it before each command.
    menufile::Menu& Menu() noexcept { return menu_; }
    const menufile::Menu& Menu() const noexcept { return menu_; }
    disc::Project Project() const { return {folder_, menu_}; }
    disc::Medium Medium() const noexcept { return medium_; }
    // Whether every disc image of the project carries UDF, even when no file needs it.
    bool Udf() const noexcept { return udf_; }
    // The last name given was refused: its folder holds another project.
    bool Refused() const noexcept { return refused_; }
    // Whether the menu changed since the project was last opened, made or saved.
    bool Modified() const { return HasProject() && menu_ != savedMenu_; }

    ImageMakerFunction ImageMaker = disc::MakeImage;
    // The window the commands' questions belong to; null for none.
    void SetDialogOwner(HWND owner) noexcept { owner_ = owner; }

    // New (the menu kept, the new project's own medium) and Save As (the medium kept): `name` becomes the
    // project `<projects folder><name>`, or for Save As the folder of that name beside the project, made
    // at the first save. A name whose folder exists is refused with a message, and false is returned; so
    // is an empty name, silently.
    bool New(const std::wstring& name);
    bool SaveAs(const std::wstring& name);
    // New in a folder of the user's choice, the one that holds `menuFile` (the menu file as the user
    // named it there): the folder must exist and take files. One that holds a project already is
    // refused with a message, and false is returned; the session stays as it was.
    bool NewInFolder(const std::wstring& menuFile);
    // Opens the project whose folder holds `menuFile`, where it is: its menu file, when there is one
    // (sources that moved with the project found where they are now), its medium and UDF choice are
    // read before anything changes, and it goes first in the recent projects. A file in a root folder
    // names no project. Throws Failure naming the file when its folder cannot be written.
    void Open(const std::wstring& menuFile);
    // The recent projects, newest first, and Open of the one at `index`; a project that is gone is taken
    // off the list and Failure names it.
    std::vector<std::wstring> RecentProjects() const;
    void OpenRecent(std::size_t index);
    // The project's medium and UDF choice, written at once when its folder exists, else at the first save.
    void ChooseMedium(disc::Medium medium);
    void ChooseUdf(bool udf);
    // Throws Failure naming the folder when a project that was opened or saved lost its folder meanwhile.
    void CheckStillThere() const;

    // The project a command that saves works on, once it may go on: there is one, a refused one may be
    // replaced (the user is asked), and every value fits the menu file (else a Failure names it).
    std::optional<disc::Project> ReadyToSave();
    // Save, Build and Make Disc Image, each logging into the host's log; Build and the image run in the
    // host's Run. Build returns whether the disc is complete; false also when nothing was done.
    void Save(SessionHost& host);
    bool Build(SessionHost& host);
    void MakeImage(SessionHost& host);
    // Assign: consecutive slots from `firstSlot` filled from the checked rows of the catalog in
    // `catalogHome`; rows passed over are named in a warning.
    void Assign(const std::vector<catalog::CatalogRow>& rows, int firstSlot, const std::wstring& catalogHome);

private:
    // `folder` is the project folder `name` gives.
    bool TakeName(const std::wstring& name, const std::wstring& folder, bool keepMedium);
    void SetFolder(std::wstring folder);
    // The save itself, into a log already open.
    void SaveInto(const disc::Project& project, disc::Log& log);
    // Save, the check and the copy, into a log already open; true when the disc is complete.
    bool BuildInto(const disc::Project& project, SessionHost& host, disc::Log& log);

    places::Places places_;
    HWND owner_ = nullptr;
    std::wstring folder_;
    std::wstring name_;
    menufile::Menu menu_;
    menufile::Menu savedMenu_;
    bool refused_ = false;
    disc::Medium medium_ = disc::kDefaultMedium;
    bool udf_ = false;
    // The medium was chosen for a project folder not yet made: the first save writes it.
    bool mediumUnwritten_ = false;
    // The project folder was there when opened or saved: it must still be there for the next command.
    bool folderKnown_ = false;
    // The project is in the recent projects already.
    bool inRecent_ = false;
    // Where the last disc image was written.
    std::wstring lastImageFolder_;
};

// The folder part of `path` as Open takes the project name from it: without the file name, the
// trailing backslash (a root keeps it) and a drive's letter and colon.
std::wstring OpenedFolderPart(const std::wstring& path);

// The name of the folder that directly holds the file `path`; empty for a file in a root folder.
std::wstring ProjectNameFromOpenedFile(const std::wstring& path);
