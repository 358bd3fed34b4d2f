// The editor's Project menu: New, Save As, Open and Save, handed to the session with the editor's fields
// read into it first and shown again after.
#include "maker/Program.h"
#include "maker/main.h"

#include "menufile/MenuFile.h"
#include "ui/Dialogs.h"

#include <windows.h>

// Shared by New and Save As. Returns true only when the session has taken the name; a cancelled
// prompt or an empty name leaves the session untouched.
bool TTrellisForm::AskForProjectName(const std::wstring& caption, bool saveAs) {
    if (saveAs && !session_.HasProject()) {
        return false;
    }
    TNewForm& prompt = program_.NewForm;
    prompt.SetCaption(caption);
    if (ui::CurrentDialogs().ShowModal(prompt) != IDYES) {
        return false;
    }
    const std::wstring name = prompt.Edit1().Text();
    if (name.empty()) {
        return false;
    }
    // Must come before the session's call, which takes the menu as the saved state: text read
    // later would count as a change.
    ReadFields();
    const bool taken = saveAs ? session_.SaveAs(name) : session_.New(name);
    // Shown after a refusal too, because the session has moved to the refused folder and name by
    // then.
    ShowCaption();
    if (taken) {
        ShowMedium();
        EnableEditor();
        FocusTitle();
        return true;
    }
    if (session_.Refused()) {
        DisableEditor();
    }
    return false;
}

void TTrellisForm::New1Click(ui::Control&) {
    AskForProjectName(L"New Project", false);
}

void TTrellisForm::SaveAsProject(ui::Control&) {
    AskForProjectName(L"Save As...", true);
}

void TTrellisForm::NewInFolder1Click(ui::Control&) {
    ui::SaveFileRequest request{.title = L"New Project in Folder",
                                .filter = L"Lum Files|*.lum",
                                .initialFolder = session_.Places().projectsFolder,
                                .fileName = std::wstring(menufile::kMenuFileName),
                                .defaultExtension = L"lum"};
    if (!ui::CurrentDialogs().SaveFile(Handle(), request)) {
        return;
    }
    ReadFields();
    // On false the session is as it was, so nothing needs showing again.
    if (session_.NewInFolder(request.fileName)) {
        ShowCaption();
        ShowMedium();
        EnableEditor();
        FocusTitle();
    }
}

void TTrellisForm::Open1Click(ui::Control&) {
    ui::FileOpenDialog& dialog = program_.InstDataModule.InstOpenDialog;
    // The dialog belongs to the module and outlives this call, so its settings are made anew each
    // time.
    dialog.Title = L"Open Project";
    dialog.Filter = L"Lum Files|*.lum";
    dialog.InitialDir = session_.Places().projectsFolder;
    if (!dialog.Execute(Handle())) {
        return;
    }
    OpenWith([&] { session_.Open(dialog.FileName); });
}

void TTrellisForm::OpenRecentProject(std::size_t index) {
    OpenWith([&] { session_.OpenRecent(index); });
}

// The fields are read first because an open that finds no menu file keeps the current menu, and
// ShowSession would then bring back older text.
void TTrellisForm::OpenWith(const std::function<void()>& open) {
    ReadFields();
    try {
        open();
    } catch (...) {
        // A recent project that is gone has left the list: the menu shows that before the message.
        ShowRecentProjects();
        throw;
    }
    ShowRecentProjects();
    ShowSession();
    EnableEditor();
    FocusTitle();
}

void TTrellisForm::SaveProject(ui::Control&) {
    ReadFields();
    session_.Save(*this);
    // The first save of a new project adds it to the list.
    ShowRecentProjects();
}
