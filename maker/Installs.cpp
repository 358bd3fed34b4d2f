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
    const catalog::Assignment assignment = catalog::AssignRows(installs.Rows(), firstSlot, programFolder_);
    for (const catalog::SlotFill& fill : assignment.fills) {
        SlotCaptionEdit(fill.slot).SetText(fill.caption);
        SlotDescriptionEdit(fill.slot).SetText(fill.description);
        SetSlotAction(fill.slot, fill.hint);
        SlotVisibleBox(fill.slot).SetChecked(true);
    }
    if (!assignment.message.empty()) {
        ui::CurrentDialogs().ShowMessage(Handle(), assignment.message, ui::ApplicationTitle(),
                                         MB_OK | MB_ICONWARNING);
    }
}
