/*
 * Edits one slot's start settings in a modal window. EditSlotSettings creates the form, calls Show
 * to load the slot number and values, and runs it modally; the caller's SlotStart is overwritten
 * only after OK. In between, the controls themselves hold the values, and Start reads them afresh
 * for the check and again for the result. The menu handler at the end applies this to the selected
 * slot's entry in the session.
 */
#include "maker/SlotSettings.h"

#include "base/NumberText.h"
#include "maker/main.h"
#include "ui/Dialogs.h"

namespace {

const ui::Colour kInk = ui::Colour::Named(L"clWindowText");
const ui::Colour kNote = ui::Colour::Named(L"clGrayText");
// Design width of the client area; fields, notes and boxes start at 8 and span 420 - 16 = 404,
// which leaves 8 on the right as well.
constexpr int kWidth = 420;

// The width and height of 0 are placeholders: autoSize takes the size from the caption.
ui::ControlDescription Heading(std::wstring name, int top, std::wstring caption) {
    return {.name = std::move(name),
            .kind = ui::ControlKind::Label,
            .bounds = {8, top, 0, 0},
            .caption = std::move(caption),
            .autoSize = true};
}

// The one line under a setting that says what it does.
ui::ControlDescription Note(std::wstring name, int top, std::wstring caption) {
    return {.name = std::move(name),
            .kind = ui::ControlKind::Label,
            .bounds = {8, top, kWidth - 16, 18},
            .caption = std::move(caption),
            .font = ui::FontDescription{L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, kNote}};
}

ui::ControlDescription Field(std::wstring name, int top, int tab) {
    return {.name = std::move(name),
            .kind = ui::ControlKind::Edit,
            .bounds = {8, top, kWidth - 16, 24},
            .font = ui::FontDescription{L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, kInk},
            .tabOrder = tab};
}

ui::ControlDescription Box(std::wstring name, int top, std::wstring caption, int tab) {
    return {.name = std::move(name),
            .kind = ui::ControlKind::CheckBox,
            .bounds = {8, top, kWidth - 16, 20},
            .caption = std::move(caption),
            .tabOrder = tab};
}

} // namespace

TSlotSettingsForm::TSlotSettingsForm(HWND owner, HINSTANCE instance) : ui::Form(owner, instance) {
    // The buttons end at 236 + 24 = 260, so the height of 262 has no room for another row; adding
    // one means moving the buttons and raising this height.
    ui::WindowDescription window{.caption = L"Slot Settings",
                                 .clientSize = {kWidth, 262},
                                 .border = ui::Border::Single,
                                 .minimizeBox = false,
                                 .maximizeBox = false,
                                 .placement = ui::Placement::OwnerCentre};
    window.font = {L"Arial", 13, FW_BOLD, HEBREW_CHARSET, kInk};
    auto& controls = window.controls;
    // A text setting takes three rows: heading at 8, field from 26 to 50, note from 52 to 70, with
    // the next setting at 78. The letters marked by & (A, D, W, C) differ, so no two access keys
    // clash.
    controls.push_back(Heading(L"ArgumentsLabel", 8, L"&Arguments:"));
    controls.push_back(Field(L"ArgumentsEdit", 26, 0));
    controls.push_back(
        Note(L"ArgumentsNote", 52, L"Passed to the slot's file; %DISC% is the disc's root folder."));
    controls.push_back(Box(L"AdminBox", 78, L"Run as a&dministrator", 1));
    controls.push_back(
        Note(L"AdminNote", 98, L"Windows asks for administrator rights before the file starts."));
    controls.push_back(Heading(L"WebAddressLabel", 124, L"&Web address instead of a file:"));
    controls.push_back(Field(L"WebAddressEdit", 142, 2));
    controls.push_back(
        Note(L"WebAddressNote", 168, L"An https://, http:// or mailto: address; no folder is copied."));
    controls.push_back(Box(L"CloseBox", 194, L"&Close the menu after starting", 3));
    controls.push_back(Note(L"CloseNote", 214, L"The menu goes away once the slot has started."));
    // OK has a handler and no modalResult, because the values must pass a check before the window
    // may close. It spans 236 to 320 and Cancel 328 to 412, leaving gaps of 8.
    controls.push_back({.name = L"OkButton",
                        .kind = ui::ControlKind::PushButton,
                        .bounds = {kWidth - 184, 236, 84, 24},
                        .caption = L"OK",
                        .tabOrder = 4,
                        .defaultButton = true,
                        .events = {.onClick = [this](ui::Control& sender) { OkButtonClick(sender); }}});
    // Cancel ends with its modalResult alone, so refused values never keep the user from leaving.
    controls.push_back({.name = L"CancelButton",
                        .kind = ui::ControlKind::PushButton,
                        .bounds = {kWidth - 92, 236, 84, 24},
                        .caption = L"Cancel",
                        .tabOrder = 5,
                        .cancelButton = true,
                        .modalResult = IDCANCEL});
    Build(window);
}

TSlotSettingsForm::~TSlotSettingsForm() {
    Destroy();
}

// Loads the controls but does not run the window; that is left to ShowModal. The slot number is
// kept because OkButtonClick passes it to the check.
void TSlotSettingsForm::Show(int slot, const menufile::SlotStart& start) {
    slot_ = slot;
    SetCaption(L"Slot " + numbertext::Decimal(slot) + L" Settings");
    ArgumentsEdit().SetText(start.arguments);
    AdminBox().SetChecked(start.runAsAdministrator);
    WebAddressEdit().SetText(start.webAddress);
    CloseBox().SetChecked(start.closeMenu);
}

// Returns whatever is typed, checked or not; only after an IDOK have the values passed
// CheckSlotSettings.
menufile::SlotStart TSlotSettingsForm::Start() const {
    return {.arguments = ArgumentsEdit().Text(),
            .runAsAdministrator = AdminBox().Checked(),
            .webAddress = WebAddressEdit().Text(),
            .closeMenu = CloseBox().Checked()};
}

void TSlotSettingsForm::OkButtonClick(ui::Control&) {
    // A refused value reaches the standard error box, naming the field; the window stays for a fix.
    menufile::CheckSlotSettings(Start(), slot_);
    // Reached only if the check did not throw, so IDOK implies accepted settings.
    EndModal(IDOK);
}

bool EditSlotSettings(HWND owner, int slot, menufile::SlotStart& start) {
    TSlotSettingsForm form(owner);
    form.Show(slot, start);
    if (ui::CurrentDialogs().ShowModal(form) != IDOK) {
        return false;
    }
    // The modal loop has ended but the form lives until this function returns, so its controls can
    // still be read.
    start = form.Start();
    return true;
}

void TTrellisForm::SlotSettings1Click(ui::Control&) {
    // Slots count from 1 and the array from 0: slot 8 is starts[7]. An index of 0 would become -1
    // and, as size_t, a huge subscript, so the range is tested first.
    if (SlotIndex < 1 || SlotIndex > kSlotCount) {
        return;
    }
    // The fields are kept in the session, so that showing it again loses no typing.
    ReadFields();
    // The entry is passed by reference, so OK writes into it directly and the display is refreshed
    // afterwards; Cancel leaves it as it was.
    if (EditSlotSettings(Handle(), SlotIndex,
                         session_.Menu().starts[static_cast<std::size_t>(SlotIndex - 1)])) {
        ShowSession();
    }
}
