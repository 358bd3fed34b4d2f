// The editor's catalog commands: slots filled from the checked entries of the catalog window.
#include "maker/Program.h"
#include "maker/main.h"

#include "ui/Dialogs.h"

void TTrellisForm::Installs1Click(ui::Control&) {
    AssignFromInstalls(1);
}

void TTrellisForm::InsertFromInstalls1Click(ui::Control&) {
    AssignFromInstalls(SlotIndex);
}

void TTrellisForm::AssignFromInstalls(int firstSlot) {
    TInstallsForm& installs = program_.InstallsForm;
    if (ui::CurrentDialogs().ShowModal(installs) != IDOK) {
        return;
    }
    ReadFields();
    session_.Assign(installs.Rows(), firstSlot, installs.CatalogHome());
    ShowSession();
}
