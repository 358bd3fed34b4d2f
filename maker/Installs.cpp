// The editor's catalog commands: slots filled from the checked entries of the catalog window.
#include "maker/Program.h"
#include "maker/main.h"

#include "catalog/Assign.h"
#include "ui/Application.h"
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
    menufile::Menu menu = EditorMenu();
    const std::wstring passedOver =
        catalog::AssignToMenu(installs.Rows(), firstSlot, installs.CatalogHome(), menu);
    ShowMenu(menu);
    if (!passedOver.empty()) {
        ui::CurrentDialogs().ShowMessage(Handle(), passedOver, ui::ApplicationTitle(),
                                         MB_OK | MB_ICONWARNING);
    }
}
