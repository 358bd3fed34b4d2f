#pragma once
// The settings of one slot beyond its file: the command line, administrator rights, a web address
// instead of the file, and closing the menu after the start; each explained in one line.
#include "menufile/MenuFile.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"

class TSlotSettingsForm : public ui::Form {
public:
    TSlotSettingsForm(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TSlotSettingsForm() override;

    // Shows `start` as the settings of slot `slot` (1 to 8).
    void Show(int slot, const menufile::SlotStart& start);
    // The settings as the window holds them now.
    menufile::SlotStart Start() const;

    ui::Edit& ArgumentsEdit() const { return Get<ui::Edit>(L"ArgumentsEdit"); }
    ui::CheckBox& AdminBox() const { return Get<ui::CheckBox>(L"AdminBox"); }
    ui::Edit& WebAddressEdit() const { return Get<ui::Edit>(L"WebAddressEdit"); }
    ui::CheckBox& CloseBox() const { return Get<ui::CheckBox>(L"CloseBox"); }

    // OK: closes only with settings the menu would start; otherwise the failure names the field.
    void OkButtonClick(ui::Control& Sender);

private:
    int slot_ = 1;
};

// Shows the window over `owner` for slot `slot`; true, with `start` changed, after OK.
bool EditSlotSettings(HWND owner, int slot, menufile::SlotStart& start);
