/*
 * Builds the editor window from one description and carries the project's data between its
 * controls and the session. ShowSession copies the session's menu into the fields and ReadFields
 * copies typed text back, so the order of the two matters. A slot's action file skips that path
 * and is written to the session at once. Per-slot commands depend on SlotIndex, which a click or a
 * context menu sets from the control it came from. Controls and menu items are looked up by name
 * at run time, so a name changed in Describe has to be changed wherever it is looked up.
 */
#include "maker/main.h"

#include "base/PathText.h"
#include "maker/Program.h"
#include "menufile/MenuFile.h"
#include "places/RecentProjects.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <array>
#include <vector>

namespace {

using ui::ControlDescription;
using ui::ControlKind;

struct SlotRowTops {
    int captionLabel;
    int captionEdit; // Edit<N> and Button<N>
    int checkBox;
    int descriptionLabel;
    int descriptionEdit;
};

// Row slot - 1 belongs to the slot. The distance from one caption edit to the next is 56 or 57, so
// the tops are listed rather than computed. A missing row would still compile: its tops would be
// zero and its controls would land at the top of the panel.
constexpr std::array<SlotRowTops, TTrellisForm::kSlotCount> kSlotRows{{
    {58, 51, 61, 85, 80},
    {114, 108, 117, 140, 136},
    {171, 164, 174, 195, 193},
    {227, 221, 230, 255, 249},
    {284, 278, 286, 310, 306},
    {340, 335, 342, 370, 362},
    {397, 391, 399, 425, 419},
    {453, 448, 455, 480, 475},
}};

// Tab positions inside the panel: the title, the slot edits in pairs, the check boxes, the buttons.
int CaptionEditTab(int slot) {
    // Slot 1 gives 1, slot 2 gives 3 and slot 8 gives 15; the even numbers between are for the
    // description edits and 0 is the title's. The end-to-end test takes the panel's edits in this
    // order.
    return 1 + 2 * (slot - 1);
}
int DescriptionEditTab(int slot) {
    return CaptionEditTab(slot) + 1;
}
int CheckBoxTab(int slot) {
    // Eight slots use 1 to 16 for edits, 17 to 24 for check boxes and 25 to 32 for buttons. The
    // offsets fit no more than eight: a ninth slot's caption edit would get 17, the number of slot
    // 1's check box.
    return 16 + slot;
}
int ActionButtonTab(int slot) {
    return 24 + slot;
}

// The items of "Disc Medium", one per medium.
struct MediumItem {
    const wchar_t* name;
    disc::Medium medium;
};
// Describe makes the menu items from this table and ShowMedium checks them from it, so a medium
// without a row would have no item and would leave all of these unchecked.
constexpr std::array<MediumItem, 4> kMediumItems{{{L"MediumCd1", disc::Medium::Cd},
                                                  {L"MediumDvd1", disc::Medium::Dvd},
                                                  {L"MediumDvdDl1", disc::Medium::DvdDual},
                                                  {L"MediumBd1", disc::Medium::BluRay}}};

// SlotName(L"Edit", 3, L"Des") gives "Edit3Des". Describe names the controls with it and the slot
// accessors find them with it, so both sides stay in step.
std::wstring SlotName(const wchar_t* prefix, int slot, const wchar_t* suffix = L"") {
    return prefix + std::to_wstring(slot) + suffix;
}

ControlDescription PanelLabel(std::wstring name, int top, std::wstring caption) {
    return {.name = std::move(name),
            .kind = ControlKind::Label,
            .parent = L"Panel1",
            .bounds = {5, top, 0, 0},
            .caption = std::move(caption),
            .autoSize = true};
}

// No parent is named, so the button sits on the window itself, at 510, below the panel that ends
// at 506. It is therefore not disabled along with the panel; SetEditorEnabled has to name it if it
// should be.
ControlDescription CommandButton(std::wstring name, int left, int width, std::wstring caption, int tab,
                                 ui::Handler onClick) {
    return {.name = std::move(name),
            .kind = ControlKind::PushButton,
            .bounds = {left, 510, width, 25},
            .caption = std::move(caption),
            .tabOrder = tab,
            .events = {.onClick = std::move(onClick)}};
}

} // namespace

TTrellisForm::TTrellisForm(TrellisProgram& program, const places::Places& places, HWND owner,
                           HINSTANCE instance)
    : ui::Form(owner, instance), session_(places), program_(program) {
    // Describe reads the session's medium and UDF choice, so session_ must already be constructed.
    // The dialog owner is set afterwards because the window handle comes from Build.
    Build(Describe());
    session_.SetDialogOwner(Handle());
}

TTrellisForm::~TTrellisForm() {
    // The handlers belong to this class: no event may reach them once it starts to go.
    Destroy();
}

ui::WindowDescription TTrellisForm::Describe() {
    // Turns a member function into an event handler. The inner lambda copies `this` and the method
    // pointer, because it is called long after Describe and its locals are gone.
    auto handler = [this](void (TTrellisForm::*method)(ui::Control&)) {
        return [this, method](ui::Control& sender) { (this->*method)(sender); };
    };
    auto mediumItems = [this] {
        std::vector<ui::MenuItemDescription> items;
        for (const MediumItem& item : kMediumItems) {
            items.push_back({.name = item.name,
                             .caption = disc::FactsOf(item.medium).title,
                             .onClick = [this, medium = item.medium](ui::Control&) { ChooseMedium(medium); },
                             .radio = true,
                             .checked = item.medium == session_.Medium()});
        }
        // Not a radio item but a switch of its own. The click passes the opposite of what the
        // session holds at that moment, not of the value captured when the menu was made.
        items.push_back({.name = L"Udf1",
                         .caption = L"&UDF for Every Image",
                         .onClick = [this](ui::Control&) { ChooseUdf(!session_.Udf()); },
                         .checked = session_.Udf()});
        return items;
    };
    // The end-to-end test reaches the menu bar by position, with "Build" as item 2 counted from 0,
    // so an item added or moved before it changes what that test chooses.
    ui::WindowDescription window{
        .caption = L"Trellis",
        .clientSize = {450, 534},
        .border = ui::Border::Single,
        .minimizeBox = true,
        .maximizeBox = false,
        .placement = ui::Placement::ScreenCentre,
        .colour = ui::Colour::Named(L"clGray"),
        .font = {L"MS Sans Serif", 13, FW_NORMAL, DEFAULT_CHARSET, ui::Colour::Named(L"clWindowText")},
        .destroyOnClose = true,
        .mainMenu =
            {
                {.name = L"File1",
                 .caption = L"&Project",
                 .items =
                     {{.name = L"New1", .caption = L"&New", .onClick = handler(&TTrellisForm::New1Click)},
                      {.name = L"NewInFolder1",
                       .caption = L"New in &Folder...",
                       .onClick = handler(&TTrellisForm::NewInFolder1Click)},
                      {.name = L"Open1", .caption = L"&Open", .onClick = handler(&TTrellisForm::Open1Click)},
                      // Filled at the start and after every command that opens or saves a project.
                      {.name = L"RecentProjects1",
                       .caption = L"&Recent Projects",
                       .enabled = false,
                       .items = {{.name = L"Recent1", .caption = L"1"}}},
                      {.name = L"Save2", .caption = L"&Save", .onClick = handler(&TTrellisForm::SaveProject)},
                      {.name = L"Save1",
                       .caption = L"Save &as..",
                       .onClick = handler(&TTrellisForm::SaveAsProject)},
                      {.name = L"DiscMedium1", .caption = L"&Disc Medium", .items = mediumItems()},
                      {.name = L"MakeDiscImage1",
                       .caption = L"Make Disc &Image...",
                       .onClick = handler(&TTrellisForm::MakeDiscImage1Click)},
                      {.name = L"Exit1",
                       .caption = L"E&xit",
                       .onClick = handler(&TTrellisForm::Exit1Click)}}},
                {.name = L"Options1",
                 .caption = L"&Options",
                 .onClick = handler(&TTrellisForm::BringOptions)},
                {.name = L"Build1", .caption = L"&Build", .onClick = handler(&TTrellisForm::BuildProject)},
                {.name = L"Preview1",
                 .caption = L"Pre&view",
                 .onClick = handler(&TTrellisForm::Preview1Click)},
                {.name = L"Installs1",
                 .caption = L"&Installs",
                 .onClick = handler(&TTrellisForm::Installs1Click)},
                {.name = L"Help1",
                 .caption = L"&Help",
                 .items = {{.name = L"About1",
                            .caption = L"&About",
                            .onClick = handler(&TTrellisForm::About1Click)}}},
            },
        .popupMenus = {{.name = L"ButtonsPopupMenu",
                        .items = {{.name = L"InsertFromInstalls1",
                                   .caption = L"Insert &From Installs",
                                   .onClick = handler(&TTrellisForm::InsertFromInstalls1Click)},
                                  {.name = L"ClearButton1",
                                   .caption = L"&Clear Button",
                                   .onClick = handler(&TTrellisForm::ClearButton1Click)},
                                  {.name = L"SlotSettings1",
                                   .caption = L"Slot &Settings...",
                                   .onClick = handler(&TTrellisForm::SlotSettings1Click)}}}},
        .onShow = handler(&TTrellisForm::FormShow),
        .onCloseQuery = [this] { return FormCloseQuery(); }};

    auto& controls = window.controls;
    // These tab numbers are shared with Panel1 but not with the controls inside it: "Save" is 0,
    // "Options" 1, "Exit" 2, the panel 3 and "Build" 4, while the title edit is 0 within the
    // panel.
    controls.push_back(CommandButton(L"Button12", 0, 95, L"E&xit", 2, handler(&TTrellisForm::Button12Click)));
    controls.push_back(
        CommandButton(L"Button9", 155, 96, L"Op&tions", 1, handler(&TTrellisForm::BringOptions)));
    controls.push_back(CommandButton(L"Button11", 256, 95, L"&Save", 0, handler(&TTrellisForm::SaveProject)));
    controls.push_back(
        CommandButton(L"Button10", 355, 96, L"B&uild", 4, handler(&TTrellisForm::BuildProject)));
    controls.push_back({.name = L"Panel1",
                        .kind = ControlKind::Panel,
                        .bounds = {0, 0, 451, 506},
                        .frame = ui::Frame::RaisedBevel,
                        .tabOrder = 3});
    controls.push_back(PanelLabel(L"TitleLabel", 16, L"Title Name :"));
    controls.push_back({.name = L"TitleEdit",
                        .kind = ControlKind::Edit,
                        .parent = L"Panel1",
                        .bounds = {96, 10, 225, 24},
                        .colour = ui::Colour::Rgb(0xC0, 0xDC, 0xC0),
                        .tabOrder = 0});

    // The popup's commands are not told which slot was meant, so this handler has to record it
    // first. It is attached to the two edits and the "Action" button of a slot, the same three
    // controls TakeTheIndex recognises.
    const ui::Handler popup = handler(&TTrellisForm::Edit1ContextPopup);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotRowTops& tops = kSlotRows[static_cast<std::size_t>(slot - 1)];
        controls.push_back(PanelLabel(SlotName(L"CaptionLabel", slot), tops.captionLabel,
                                      SlotName(L"Button ", slot, L" Text :")));
        controls.push_back({.name = SlotName(L"Edit", slot),
                            .kind = ControlKind::Edit,
                            .parent = L"Panel1",
                            .bounds = {96, tops.captionEdit, 225, 24},
                            .tabOrder = CaptionEditTab(slot),
                            .popupMenu = L"ButtonsPopupMenu",
                            .events = {.onContextPopup = popup}});
        // Shares its top with the caption edit and starts at 325, just past that edit's right end
        // at 321. Its own right end, 376, is also where the description edit ends (96 + 280).
        controls.push_back(
            {.name = SlotName(L"Button", slot),
             .kind = ControlKind::PushButton,
             .parent = L"Panel1",
             .bounds = {325, tops.captionEdit, 51, 25},
             .caption = L"Action",
             .showHint = true,
             .tabOrder = ActionButtonTab(slot),
             .popupMenu = L"ButtonsPopupMenu",
             .events = {.onClick = handler(&TTrellisForm::InstActionOpen), .onContextPopup = popup}});
        controls.push_back({.name = SlotName(L"CheckBox", slot),
                            .kind = ControlKind::CheckBox,
                            .parent = L"Panel1",
                            .bounds = {385, tops.checkBox, 61, 17},
                            .caption = L"Visible",
                            .tabOrder = CheckBoxTab(slot)});
        controls.push_back(
            PanelLabel(SlotName(L"DescriptionLabel", slot), tops.descriptionLabel, L"Desciption :"));
        controls.push_back({.name = SlotName(L"Edit", slot, L"Des"),
                            .kind = ControlKind::Edit,
                            .parent = L"Panel1",
                            .bounds = {96, tops.descriptionEdit, 280, 24},
                            .colour = ui::Colour::Rgb(0x80, 0x80, 0xC0),
                            .tabOrder = DescriptionEditTab(slot),
                            .popupMenu = L"ButtonsPopupMenu",
                            .events = {.onContextPopup = popup}});
    }
    return window;
}

// The slot must be 1 to 8, as Describe makes no controls for other numbers. The same holds for the
// three accessors below.
ui::Edit& TTrellisForm::SlotCaptionEdit(int slot) const {
    return Get<ui::Edit>(SlotName(L"Edit", slot));
}

ui::Edit& TTrellisForm::SlotDescriptionEdit(int slot) const {
    return Get<ui::Edit>(SlotName(L"Edit", slot, L"Des"));
}

ui::PushButton& TTrellisForm::SlotActionButton(int slot) const {
    return Get<ui::PushButton>(SlotName(L"Button", slot));
}

ui::CheckBox& TTrellisForm::SlotVisibleBox(int slot) const {
    return Get<ui::CheckBox>(SlotName(L"CheckBox", slot));
}

void TTrellisForm::FormShow(ui::Control&) {
    DisableEditor();
    ShowRecentProjects();
}

// Disabling Panel1 shuts off the title and all slot controls inside it. "Exit" and the items of
// the "Project" menu other than the two named here are left alone, so a project can still be made
// or opened while the editor is disabled.
void TTrellisForm::SetEditorEnabled(bool enabled) {
    for (const wchar_t* name : {L"Panel1", L"Button9", L"Button10", L"Button11"}) {
        Find(name)->SetEnabled(enabled);
    }
    for (const wchar_t* name :
         {L"Options1", L"Preview1", L"Installs1", L"Build1", L"DiscMedium1", L"MakeDiscImage1"}) {
        MenuItem(name).SetEnabled(enabled);
    }
}

void TTrellisForm::ShowMedium() {
    // Each item is set, not just the chosen one, so the mark of the earlier medium is cleared too.
    for (const MediumItem& item : kMediumItems) {
        MenuItem(item.name).SetChecked(item.medium == session_.Medium());
    }
    MenuItem(L"Udf1").SetChecked(session_.Udf());
}

void TTrellisForm::ChooseUdf(bool udf) {
    // The session takes the choice first; the menu is then drawn from what the session holds, not
    // from the argument.
    session_.ChooseUdf(udf);
    ShowMedium();
}

void TTrellisForm::ShowCaption() {
    SetCaption(places::CaptionFor(session_.Folder(), ui::ApplicationTitle()));
}

void TTrellisForm::ShowRecentProjects() {
    const std::vector<std::wstring> folders = session_.RecentProjects();
    std::vector<ui::MenuItemDescription> items;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Names count from 1 and the handler's index from 0, so "Recent1" opens project 0. The
        // handler keeps a position, not a folder: if the list changes and the menu is not rebuilt,
        // an item can open another project than its caption says.
        items.push_back({.name = L"Recent" + std::to_wstring(i + 1),
                         .caption = places::RecentItemCaption(i, folders[i]),
                         .onClick = [this, i](ui::Control&) { OpenRecentProject(i); }});
    }
    ReplaceMenuItems(L"RecentProjects1", items);
}

void TTrellisForm::ChooseMedium(disc::Medium medium) {
    session_.ChooseMedium(medium);
    ShowMedium();
}

// Finds the slot by comparing the sender's address with the slot's controls, so the description
// edit "Edit3Des" gives 3. Any other sender, a "Visible" box included, leaves 0, which the
// per-slot commands here take as nothing to do.
void TTrellisForm::TakeTheIndex(const ui::Control& Sender) {
    SlotIndex = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (&Sender == &SlotActionButton(slot) || &Sender == &SlotCaptionEdit(slot) ||
            &Sender == &SlotDescriptionEdit(slot)) {
            SlotIndex = static_cast<std::uint8_t>(slot);
            return;
        }
    }
}

void TTrellisForm::InstActionOpen(ui::Control& Sender) {
    TakeTheIndex(Sender);
    if (SlotIndex == 0) {
        return;
    }
    // The dialog belongs to the data module, not to this form, so title, filter and starting
    // folder are set before each use instead of keeping what an earlier use left.
    ui::FileOpenDialog& dialog = program_.InstDataModule.InstOpenDialog;
    dialog.Title = SlotCaptionEdit(SlotIndex).Text();
    dialog.Filter.clear();
    dialog.InitialDir = pathtext::FolderPart(SlotAction(SlotIndex));
    // A cancelled dialog leaves the slot's action file as it was.
    if (dialog.Execute(Handle())) {
        SetSlotAction(SlotIndex, dialog.FileName);
    }
}

void TTrellisForm::SetSlotAction(int slot, std::wstring path) {
    // The tooltip is set first because the next statement moves `path` away. The slot is not
    // checked here: it must be 1 to 8, stored at index slot - 1.
    SlotActionButton(slot).SetHint(path);
    session_.Menu().slots[static_cast<std::size_t>(slot - 1)].actionPath = std::move(path);
}

void TTrellisForm::Edit1ContextPopup(ui::Control& Sender) {
    TakeTheIndex(Sender);
}

void TTrellisForm::ClearButton1Click(ui::Control&) {
    // SlotIndex is 0 until a slot has been targeted, and index -1 below would lie outside the
    // arrays.
    if (SlotIndex < 1 || SlotIndex > kSlotCount) {
        return;
    }
    // The texts and the check box are cleared in the controls alone and reach the session with the
    // next ReadFields. The action file and the start entry have no field that is read back, so
    // they are cleared in the session directly.
    SlotCaptionEdit(SlotIndex).SetText(L"");
    SlotDescriptionEdit(SlotIndex).SetText(L"");
    SetSlotAction(SlotIndex, L"");
    SlotVisibleBox(SlotIndex).SetChecked(false);
    session_.Menu().starts[static_cast<std::size_t>(SlotIndex - 1)] = {};
}

void TTrellisForm::BringOptions(ui::Control&) {
    // Nothing is loaded into the form first: ShowSession has already put the session's two paths
    // in its edits, so closing it without typing writes the same values back.
    ui::CurrentDialogs().ShowModal(program_.OptionsForm);
    // However it closed: the path is taken as typed, unchecked.
    session_.Menu().logoPath = program_.OptionsForm.DemoFileEdit().Text();
    session_.Menu().discIconPath = program_.OptionsForm.DiscIconEdit().Text();
}

void TTrellisForm::About1Click(ui::Control&) {
    program_.InstDataModule.InstAboutDlg.Execute(Instance());
}

void TTrellisForm::Button12Click(ui::Control&) {
    // The question about unsaved changes is not asked here but in FormCloseQuery, which Describe
    // sets as the window's close query.
    Close();
}

void TTrellisForm::Exit1Click(ui::Control&) {
    Close();
}

menufile::Menu TTrellisForm::EditorMenu() const {
    // Starts from a copy of the session's menu so that what has no field in this window, such as
    // action files, start entries and the logo and icon paths, is carried over. The fields then
    // overwrite title, captions, descriptions and visibility.
    menufile::Menu menu = session_.Menu();
    menu.title = TitleEdit().Text();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        menufile::MenuSlot& entry = menu.slots[static_cast<std::size_t>(slot - 1)];
        entry.caption = SlotCaptionEdit(slot).Text();
        entry.description = SlotDescriptionEdit(slot).Text();
        entry.visible = SlotVisibleBox(slot).Checked();
    }
    return menu;
}

void TTrellisForm::ReadFields() {
    session_.Menu() = EditorMenu();
}

// Has to run after the session's menu is replaced and before the next ReadFields; otherwise the
// old texts still in the fields would be written over the new project.
void TTrellisForm::ShowSession() {
    const menufile::Menu& menu = session_.Menu();
    TitleEdit().SetText(menu.title);
    program_.OptionsForm.DemoFileEdit().SetText(menu.logoPath);
    program_.OptionsForm.DiscIconEdit().SetText(menu.discIconPath);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const menufile::MenuSlot& entry = menu.slots[static_cast<std::size_t>(slot - 1)];
        SlotCaptionEdit(slot).SetText(entry.caption);
        SlotDescriptionEdit(slot).SetText(entry.description);
        SlotActionButton(slot).SetHint(entry.actionPath);
        SlotVisibleBox(slot).SetChecked(entry.visible);
    }
    ShowMedium();
    ShowCaption();
}

bool TTrellisForm::Modified() {
    // The session cannot see what has been typed, so the fields are read into it before it is
    // asked. The call therefore changes the session's menu and is not a mere query.
    ReadFields();
    return session_.Modified();
}

bool TTrellisForm::FormCloseQuery() {
    // Tested before Modified(), so a close asked for during the work does not rewrite the
    // session's menu from the fields.
    if (working_) {
        // "No" is the default button, so pressing Enter does not stop the work.
        const int answer = ui::CurrentDialogs().ShowMessage(
            Handle(), L"Trellis is still at work. Stop the work and close Trellis?", ui::ApplicationTitle(),
            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer == IDYES) {
            // The editor closes once the work has stopped.
            closeAfterWork_ = true;
            program_.ProgressForm.RequestStop();
        }
        // Even after "Yes" the window stays for now, since the stop has only been requested.
        return false;
    }
    if (!Modified()) {
        return true;
    }
    const int answer =
        ui::CurrentDialogs().ShowMessage(Handle(), L"Save changes to " + ProjectName + L"?",
                                         ui::ApplicationTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // "No" closes and drops the edits; an answer that is neither "Yes" nor "No", such as "Cancel",
    // keeps the editor open.
    if (answer == IDNO) {
        return true;
    }
    if (answer != IDYES) {
        return false;
    }
    // SaveProject returns no result, so whether it worked is read from Modified() afterwards.
    SaveProject(*this);
    // A save that was declined or failed keeps the editor open with the edits.
    return !Modified();
}
