// The project commands of the editor: New, Save As, Open and Save, and the mapping between the editor
// and the menu file.
#include "maker/Program.h"
#include "maker/main.h"

#include "foldertree/General.h"
#include "menufile/MenuFile.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <windows.h>

LogWork::LogWork(TLogForm& log) : log_(log) {
    log_.LogListBox().Clear();
    log_.Button1().SetEnabled(false);
    log_.Show();
}

LogWork::~LogWork() {
    log_.Button1().SetEnabled(true);
}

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

std::wstring ProjectNameFromOpenedFile(const std::wstring& path) {
    const std::wstring folder = OpenedFolderPart(path);
    // The first character is always a backslash: the search starts after it.
    std::int32_t position = 1;
    for (std::int32_t hit = foldertree::PosFrom(folder, '\\', 2); hit != 0;
         hit = foldertree::PosFrom(folder, '\\', static_cast<std::uint16_t>(hit + 1))) {
        position = hit;
    }
    if (static_cast<std::size_t>(position) >= folder.size()) {
        return {};
    }
    return folder.substr(static_cast<std::size_t>(position));
}

bool TTrellisForm::SetProjectName(const std::wstring& name) {
    ProjectName = name;
    return !FolderExists(ProjectFolder());
}

void TTrellisForm::AskForProjectName(const std::wstring& caption, bool keepMedium) {
    TNewForm& prompt = program_.NewForm;
    prompt.SetCaption(caption);
    if (ui::CurrentDialogs().ShowModal(prompt) != IDYES) {
        return;
    }
    const std::wstring name = prompt.Edit1().Text();
    if (name.empty()) {
        return;
    }
    if (SetProjectName(name)) {
        refused_ = false;
        MarkSaved();
        if (keepMedium) {
            // The new folder is made by the first save, which keeps the medium in it.
            mediumUnwritten_ = true;
        } else {
            ShowMedium(disc::ReadProjectMedium(EditorProject()));
            mediumUnwritten_ = false;
        }
        EnableEditor();
        FocusTitle();
    } else {
        refused_ = true;
        DisableEditor();
        ui::CurrentDialogs().ShowMessage(Handle(), L"Project Allready Exists!!", ui::ApplicationTitle(),
                                         MB_OK);
    }
}

void TTrellisForm::New1Click(ui::Control&) {
    AskForProjectName(L"New Project", false);
}

void TTrellisForm::SaveAsProject(ui::Control&) {
    if (ProjectName.empty()) {
        return;
    }
    AskForProjectName(L"Save As...", true);
}

void TTrellisForm::Open1Click(ui::Control&) {
    ui::FileOpenDialog& dialog = program_.InstDataModule.InstOpenDialog;
    dialog.Title = L"Open Project";
    dialog.Filter = L"Lum Files|*.lum";
    dialog.InitialDir = programFolder_;
    if (!dialog.Execute(Handle())) {
        return;
    }
    const std::wstring name = ProjectNameFromOpenedFile(dialog.FileName);
    // Read before anything changes: a menu file that cannot be read leaves the editor as it was.
    const std::optional<menufile::Menu> menu = menufile::ReadMakerMenu(MenuFilePathOf(name));
    const disc::Medium medium =
        disc::ReadProjectMedium({disc::ProjectFolderSpelling(programFolder_ + name), {}});
    ProjectName = name;
    refused_ = false;
    if (menu) {
        ShowMenu(*menu);
    }
    ShowMedium(medium);
    mediumUnwritten_ = false;
    MarkSaved();
    EnableEditor();
    FocusTitle();
}

bool TTrellisForm::MayReplaceRefusedProject() {
    if (!refused_) {
        return true;
    }
    const std::wstring question = L"The project \"" + ProjectName +
                                  L"\" already exists. Save the editor's content into it, replacing "
                                  L"its menu file?";
    return ui::CurrentDialogs().ShowMessage(Handle(), question, ui::ApplicationTitle(),
                                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

menufile::Menu TTrellisForm::EditorMenu() const {
    menufile::Menu menu;
    menu.title = TitleEdit().Text();
    menu.logoPath = LogoFile;
    menu.starts = SlotStarts;
    menu.discIconPath = DiscIconFile;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        menufile::MenuSlot& entry = menu.slots[static_cast<std::size_t>(slot - 1)];
        entry.caption = SlotCaptionEdit(slot).Text();
        entry.description = SlotDescriptionEdit(slot).Text();
        entry.actionPath = SlotAction(slot);
        entry.visible = SlotVisibleBox(slot).Checked();
    }
    return menu;
}

void TTrellisForm::MarkSaved() {
    savedMenu_ = EditorMenu();
}

bool TTrellisForm::Modified() const {
    return !ProjectName.empty() && EditorMenu() != savedMenu_;
}

bool TTrellisForm::FormCloseQuery() {
    if (!Modified()) {
        return true;
    }
    const int answer =
        ui::CurrentDialogs().ShowMessage(Handle(), L"Save changes to " + ProjectName + L"?",
                                         ui::ApplicationTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) {
        return true;
    }
    if (answer != IDYES) {
        return false;
    }
    SaveProject(*this);
    // A save that was declined or failed keeps the editor open with the edits.
    return !Modified();
}

disc::Project TTrellisForm::EditorProject() const {
    return {disc::ProjectFolderSpelling(ProjectFolder()), EditorMenu()};
}

std::optional<disc::Project> TTrellisForm::ReadyToSave() {
    if (ProjectName.empty() || !MayReplaceRefusedProject()) {
        return std::nullopt;
    }
    disc::Project project = EditorProject();
    // Text the file cannot hold is named before the log opens or anything is made.
    menufile::CheckMenuValues(project.menu, project.MenuFile());
    return project;
}

void TTrellisForm::SaveProject(ui::Control&) {
    const std::optional<disc::Project> project = ReadyToSave();
    if (!project) {
        return;
    }
    LogWork work(program_.LogForm);
    SaveMenuFile(*project);
}

void TTrellisForm::SaveMenuFile(const disc::Project& project) {
    disc::SaveProject(project, program_.LogForm);
    savedMenu_ = project.menu;
    if (mediumUnwritten_) {
        disc::WriteProjectMedium(project, medium_);
        mediumUnwritten_ = false;
    }
}

void TTrellisForm::LoadProject() {
    if (const std::optional<menufile::Menu> menu = menufile::ReadMakerMenu(MenuFilePath())) {
        ShowMenu(*menu);
    }
}

void TTrellisForm::ShowMenu(const menufile::Menu& menu) {
    TitleEdit().SetText(menu.title);
    LogoFile = menu.logoPath;
    program_.OptionsForm.DemoFileEdit().SetText(menu.logoPath);
    SlotStarts = menu.starts;
    DiscIconFile = menu.discIconPath;
    program_.OptionsForm.DiscIconEdit().SetText(menu.discIconPath);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const menufile::MenuSlot& entry = menu.slots[static_cast<std::size_t>(slot - 1)];
        SlotCaptionEdit(slot).SetText(entry.caption);
        SlotDescriptionEdit(slot).SetText(entry.description);
        SetSlotAction(slot, entry.actionPath);
        SlotVisibleBox(slot).SetChecked(entry.visible);
    }
}
