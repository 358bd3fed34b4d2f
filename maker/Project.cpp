// The editor's Project menu: New, Save As, Open and Save, handed to the session with the editor's fields
// read into it first and shown again after.
#include "maker/Program.h"
#include "maker/main.h"

#include "ui/Dialogs.h"

#include <windows.h>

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
    ReadFields();
    if (saveAs ? session_.SaveAs(name) : session_.New(name)) {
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

void TTrellisForm::Open1Click(ui::Control&) {
    ui::FileOpenDialog& dialog = program_.InstDataModule.InstOpenDialog;
    dialog.Title = L"Open Project";
    dialog.Filter = L"Lum Files|*.lum";
    dialog.InitialDir = ProgramFolder();
    if (!dialog.Execute(Handle())) {
        return;
    }
    ReadFields();
    session_.Open(dialog.FileName);
    ShowSession();
    EnableEditor();
    FocusTitle();
}

void TTrellisForm::SaveProject(ui::Control&) {
    ReadFields();
    session_.Save(*this);
}
