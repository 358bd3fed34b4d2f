#pragma once
// The editor window: the menu title and eight slot rows, whose controls hold the project's data, the
// buttons and menus of the maker's commands, and those commands.
#include "disc/Image.h"
#include "disc/Medium.h"
#include "disc/Project.h"
#include "menufile/MenuFile.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/PushButton.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TrellisProgram;
class TLogForm;

class TTrellisForm : public ui::Form {
public:
    static constexpr int kSlotCount = disc::kSlotCount;

    // `programFolder` ends with a backslash; projects are its sub-folders. The windows of the start
    // other than this one are reached through `program` once it is complete.
    TTrellisForm(TrellisProgram& program, std::wstring programFolder, HWND owner,
                 HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TTrellisForm() override;

    // The current project's name; empty while there is none.
    std::wstring ProjectName;
    // The full path of the logo picture.
    std::wstring LogoFile;
    // Each slot's start settings (maker/SlotSettings.cpp) and the disc's icon (Options), kept with the menu.
    std::array<menufile::SlotStart, kSlotCount> SlotStarts;
    std::wstring DiscIconFile;
    // The slot (1 to 8) last targeted by a per-slot command, 0 for none.
    std::uint8_t SlotIndex = 0;
    // The project the preview window reads, set at each "Preview".
    std::wstring PreviewProject;
    // Writes a disc image: disc::MakeImage, unless a test puts another in its place.
    std::function<disc::ImageResult(const disc::Project&, const std::wstring&, const disc::ImageOptions&,
                                    disc::Monitor*)>
        ImageMaker = disc::MakeImage;

    const std::wstring& ProgramFolder() const noexcept { return programFolder_; }
    // The project folder, without a trailing backslash, and its menu file.
    std::wstring ProjectFolder() const { return programFolder_ + ProjectName; }
    std::wstring MenuFilePath() const;
    // The menu file of the project `name`.
    std::wstring MenuFilePathOf(const std::wstring& name) const;
    // The project as the editor shows it now.
    menufile::Menu EditorMenu() const;
    disc::Project EditorProject() const;
    // Whether the editor holds changes since the project was last opened, made or saved.
    bool Modified() const;

    // The controls the commands work with; per-slot controls are found by composing their names.
    ui::Panel& Panel1() const { return Get<ui::Panel>(L"Panel1"); }
    ui::Edit& TitleEdit() const { return Get<ui::Edit>(L"TitleEdit"); }
    ui::Edit& SlotCaptionEdit(int slot) const;        // Edit<N>
    ui::Edit& SlotDescriptionEdit(int slot) const;    // Edit<N>Des
    ui::PushButton& SlotActionButton(int slot) const; // Button<N>, whose tooltip shows the action file
    ui::CheckBox& SlotVisibleBox(int slot) const;     // CheckBox<N>

    // Event handlers.
    void FormShow(ui::Control& Sender);
    void InstActionOpen(ui::Control& Sender);
    void Edit1ContextPopup(ui::Control& Sender);
    void ClearButton1Click(ui::Control& Sender);
    void SlotSettings1Click(ui::Control& Sender);
    void BringOptions(ui::Control& Sender);
    void About1Click(ui::Control& Sender);
    void Button12Click(ui::Control& Sender);
    void Exit1Click(ui::Control& Sender);
    void New1Click(ui::Control& Sender);
    void SaveAsProject(ui::Control& Sender);
    void Open1Click(ui::Control& Sender);
    void SaveProject(ui::Control& Sender);
    void BuildProject(ui::Control& Sender);
    void MakeDiscImage1Click(ui::Control& Sender);
    // A "Disc Medium" item: the project's medium, kept in its file at once when the project folder
    // exists, else at the first save.
    void ChooseMedium(disc::Medium medium);
    void Preview1Click(ui::Control& Sender);
    void Installs1Click(ui::Control& Sender);
    void InsertFromInstalls1Click(ui::Control& Sender);
    // Before the editor closes: unsaved changes are offered for saving; false keeps it open.
    bool FormCloseQuery();

    // Operations.
    void EnableEditor() { SetEditorEnabled(true); }
    void DisableEditor() { SetEditorEnabled(false); }
    // A project just made or opened is typed into from its title on.
    void FocusTitle() { SetFocus(TitleEdit().Handle()); }
    void TakeTheIndex(const ui::Control& Sender);
    // Sets ProjectName; true when no folder of that name is in the program folder.
    bool SetProjectName(const std::wstring& name);
    // Creates the project folder when missing and writes the menu file, logging each step. The caller
    // has emptied and shown the log.
    void SaveMenuFile(const disc::Project& project);
    // Reads the project's menu file into the editor; nothing changes when there is none.
    void LoadProject();
    // The action file of a slot (1 to 8), kept by the editor and shown as the slot's "Action" tooltip.
    const std::wstring& SlotAction(int slot) const {
        return actionFiles_[static_cast<std::size_t>(slot - 1)];
    }
    void SetSlotAction(int slot, std::wstring path);
    // Shows `menu` in the editor's fields.
    void ShowMenu(const menufile::Menu& menu);
    // The medium the project is made for, as its menu shows it.
    disc::Medium ProjectMedium() const noexcept { return medium_; }

private:
    ui::WindowDescription Describe();
    void SetEditorEnabled(bool enabled);
    // Save and the five copy stages, as Build runs them into the log its caller shows; true when the disc
    // is complete.
    bool BuildDisc(const disc::Project& project);
    // The five copy stages of Build; true when the disc is complete.
    bool CopyBuildFiles(const disc::Project& project);
    // Takes `medium` as the project's medium the editor shows, checked in the "Disc Medium" menu.
    void ShowMedium(disc::Medium medium);
    // Shows the catalog window and, after "Assign", fills consecutive slots from `firstSlot` with its
    // checked rows.
    void AssignFromInstalls(int firstSlot);
    // New and Save As: a name for the editor's content. Save As keeps the medium for the new project; New
    // takes the new project's own.
    void AskForProjectName(const std::wstring& caption, bool keepMedium);
    // Whether a Save may write now: after a refused name it asks first, the project being someone's own.
    bool MayReplaceRefusedProject();
    // The project a command that saves works on, once it may go on: there is a project, a refused one may
    // be replaced, and every value fits the menu file (a value that does not is named in a Failure).
    std::optional<disc::Project> ReadyToSave();
    // Takes the editor's content as what the project file now holds.
    void MarkSaved();

    TrellisProgram& program_;
    std::wstring programFolder_;
    // The last name given was refused: its folder holds another project.
    bool refused_ = false;
    std::array<std::wstring, kSlotCount> actionFiles_;
    // The editor's content when the project was last opened, made or saved.
    menufile::Menu savedMenu_;
    disc::Medium medium_ = disc::kDefaultMedium;
    // The medium was chosen for a project folder not yet made: the first save writes it.
    bool mediumUnwritten_ = false;
    // Where the last disc image was written.
    std::wstring lastImageFolder_;
};

using disc::FileExists;
using disc::FolderExists;

// Empties and shows the log with its "Close" disabled for the work of a Save or Build, and enables
// "Close" again when the work ends, however it ends.
class LogWork {
public:
    explicit LogWork(TLogForm& log);
    ~LogWork();
    LogWork(const LogWork&) = delete;
    LogWork& operator=(const LogWork&) = delete;

private:
    TLogForm& log_;
};

// The folder part of `path` as Open takes the project name from it: without the file name, the
// trailing backslash (a root keeps it) and a drive's letter and colon.
std::wstring OpenedFolderPart(const std::wstring& path);

// The name of the folder that directly holds the file `path`; empty for a file in a root folder.
std::wstring ProjectNameFromOpenedFile(const std::wstring& path);
