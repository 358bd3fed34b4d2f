#pragma once
// The editor window: the view of an EditorSession. It shows the session's menu in its title and eight
// slot rows, reads them back into the session once per command, and hands its buttons and menus to the
// session's commands; the long ones run off this thread (maker/Worker.h) under the progress window.
#include "maker/Session.h"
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

class TTrellisForm : public ui::Form, private SessionHost {
    // First, for the views of it below.
    EditorSession session_;

public:
    static constexpr int kSlotCount = disc::kSlotCount;

    // New projects are made in the places' projects folder. The windows of the start other than this one
    // are reached through `program` once it is complete.
    TTrellisForm(TrellisProgram& program, const places::Places& places, HWND owner,
                 HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TTrellisForm() override;

    // The session the editor shows.
    EditorSession& Session() noexcept { return session_; }
    // The current project's name; empty while there is none.
    const std::wstring& ProjectName = session_.Name();
    // The full path of the logo picture.
    const std::wstring& LogoFile = session_.Menu().logoPath;
    // The slot (1 to 8) last targeted by a per-slot command, 0 for none.
    std::uint8_t SlotIndex = 0;
    // Writes a disc image: disc::MakeImage, unless a test puts another in its place.
    ImageMakerFunction& ImageMaker = session_.ImageMaker;

    const std::wstring& ProgramFolder() const noexcept { return session_.ProgramFolder(); }
    // The project folder, without a trailing backslash; empty while there is none.
    const std::wstring& ProjectFolder() const noexcept { return session_.Folder(); }
    // The project as the editor shows it now.
    menufile::Menu EditorMenu() const;
    // Whether the editor holds changes since the project was last opened, made or saved.
    bool Modified();
    // Whether a Build or an image is being made now.
    bool Working() const noexcept { return working_; }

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
    // The "UDF for Every Image" item, kept as the medium is.
    void ChooseUdf(bool udf);
    // "New in Folder...": a project in a folder of the user's choice, named in the file-save dialog.
    void NewInFolder1Click(ui::Control& Sender);
    // A "Recent Projects" item: the project at `index` of the list, newest first.
    void OpenRecentProject(std::size_t index);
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
    // The action file of a slot (1 to 8), kept in the session and shown as the slot's "Action" tooltip.
    const std::wstring& SlotAction(int slot) const {
        return session_.Menu().slots[static_cast<std::size_t>(slot - 1)].actionPath;
    }
    void SetSlotAction(int slot, std::wstring path);
    // Shows the session's menu and medium in the editor's fields and menu.
    void ShowSession();
    // The medium the project is made for, as its menu shows it.
    disc::Medium ProjectMedium() const noexcept { return session_.Medium(); }

private:
    ui::WindowDescription Describe();
    void SetEditorEnabled(bool enabled);
    // Reads the editor's fields into the session's menu.
    void ReadFields();
    // Shows the session's medium, checked in the "Disc Medium" menu.
    void ShowMedium();
    // The caption names the open project: "Demo - Trellis".
    void ShowCaption();
    // The "Recent Projects" sub-menu lists the recent projects as the settings file holds them.
    void ShowRecentProjects();
    // Shows the catalog window and, after "Assign", fills consecutive slots from `firstSlot` with its
    // checked rows.
    void AssignFromInstalls(int firstSlot);
    // New and Save As: the name prompt under `caption`; true once the session took the name.
    bool AskForProjectName(const std::wstring& caption, bool saveAs);
    // Open and Open of a recent project: `open` with the fields read first, the project shown after, and
    // the recent list shown again however it ended.
    void OpenWith(const std::function<void()>& open);
    // Runs a command that may do long work: the fields read first, and a close asked for meanwhile done
    // once it has ended.
    void RunWorkCommand(const std::function<void()>& command);

    // SessionHost: the log window, and work on a worker thread under the progress window.
    disc::Log& BeginLog() override;
    void EndLog() override;
    void Run(const std::wstring& task, const Work& work) override;

    TrellisProgram& program_;
    bool working_ = false;
    // The user closed the editor during the work and agreed to stop it: the editor closes once it ends.
    bool closeAfterWork_ = false;
};

using disc::FileExists;
using disc::FolderExists;
