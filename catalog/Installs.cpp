/*
 * Shows the catalog as a list with check boxes and lets the user add and remove installs. Describe
 * lays out the window and ties its events to the handlers. FormShow refills the list from the
 * catalog file, and both Add and Remove end by calling it, so the rows follow what is on disk.
 * Assign and Close have no handler, only a modal result; the ticked rows are handed out through
 * Rows.
 */
#include "catalog/Installs.h"

#include "catalog/CatalogFile.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <utility>

namespace {

using ui::Anchors;
using ui::Colour;
using ui::ControlDescription;
using ui::ControlKind;

constexpr Anchors kLeftBottom{true, false, false, true};
constexpr Anchors kRightBottom{false, false, true, true};
constexpr const wchar_t* kAddCaption = L"Add";

// The bottom buttons share one top and size and differ in their left edge: Close, Add and Remove
// start at 5, 85 and 165, which leaves 5 pixels between them.
ControlDescription Button(std::wstring name, std::wstring caption, int left, Anchors anchors, int tabOrder) {
    return {.name = std::move(name),
            .kind = ControlKind::PushButton,
            .bounds = {left, 405, 75, 25},
            .anchors = anchors,
            .caption = std::move(caption),
            .tabOrder = tabOrder};
}

} // namespace

TInstallsForm::TInstallsForm(std::wstring catalogHome, ui::FileOpenDialog& InstOpenDialog, HWND owner,
                             HINSTANCE instance)
    : ui::Form(owner, instance), catalogHome_(std::move(catalogHome)), instOpenDialog_(InstOpenDialog) {
    // Runs in the body, after the members are set, because the handlers Describe installs capture
    // `this` and use catalogHome_ and instOpenDialog_.
    Build(Describe());
}

TInstallsForm::~TInstallsForm() {
    // The handlers belong to this class: no event may reach them once it starts to go.
    Destroy();
}

// The outer size follows from the client size: 729 + 2 * 4 = 737 wide and 436 + 19 + 2 * 4 = 463
// high.
ui::WindowDescription TInstallsForm::Describe() {
    // The design's outer size with a sizing frame of 4 pixels and a caption of 19 around its client area.
    ui::WindowDescription window{
        .caption = L"Available Installs",
        .clientSize = {729, 436},
        .outerSize = ui::Extent{737, 463},
        .placement = ui::Placement::ScreenCentre,
        .colour = Colour::Named(L"clBtnFace"),
        .font = {L"Arial", 15, FW_BOLD, HEBREW_CHARSET, Colour::Named(L"clWindowText")},
        .onShow = [this](ui::Control& sender) { FormShow(sender); }};
    auto& controls = window.controls;
    // The column order is a contract with FormShow and Rows: the folder is the row's caption, the
    // description sub-item 0 and the action sub-item 1. Change all three together.
    controls.push_back({.name = L"TheListView",
                        .kind = ControlKind::ListView,
                        .align = ui::Align::Top,
                        .bounds = {0, 0, 729, 396},
                        .anchors = Anchors::All(),
                        .colour = Colour::Named(L"clInfoBk"),
                        .tabOrder = 0,
                        .columns = {L"Folder", L"Description", L"Action"}});
    // Ends at 651 + 75 = 726, 3 pixels short of the client edge, and its right anchor keeps that
    // distance when the window is resized.
    ControlDescription assign = Button(L"Button1", L"Assign", 651, kRightBottom, 1);
    assign.modalResult = IDOK;
    controls.push_back(std::move(assign));
    ControlDescription close = Button(L"Button2", L"Close", 5, kLeftBottom, 2);
    close.modalResult = IDCANCEL;
    controls.push_back(std::move(close));
    ControlDescription add = Button(L"AddBtn", kAddCaption, 85, kLeftBottom, 3);
    add.events.onClick = [this](ui::Control& sender) { AddBtnClick(sender); };
    controls.push_back(std::move(add));
    ControlDescription remove = Button(L"RemoveBtn", L"Remove", 165, kLeftBottom, 4);
    remove.events.onClick = [this](ui::Control& sender) { RemoveBtnClick(sender); };
    controls.push_back(std::move(remove));
    // Between Remove and Assign, shown while the catalog is empty.
    controls.push_back(
        {.name = L"EmptyHintLabel",
         .kind = ControlKind::Label,
         .bounds = {248, 410, 395, 17},
         .anchors = {true, false, true, true},
         .caption = std::wstring(L"Empty: choose ") + kAddCaption + L" to copy an install folder here.",
         .font = ui::FontDescription{L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, Colour::Named(L"clWindowText")},
         .visible = false});
    return window;
}

// Returns unchecked rows too, in list order; AssignRows does the skipping.
std::vector<catalog::CatalogRow> TInstallsForm::Rows() const {
    std::vector<catalog::CatalogRow> rows;
    const ui::ListView& list = TheListView();
    const int count = list.RowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ui::ListViewRow row = list.Row(i);
        // `row` is a local object, so its strings can be moved out. Sub-item 0 goes to the
        // description and 1 to the action, as FormShow put them in.
        rows.push_back({row.checked, std::move(row.caption), std::move(row.subItems.at(0)),
                        std::move(row.subItems.at(1))});
    }
    return rows;
}

void TInstallsForm::FormShow(ui::Control&) {
    // Emptied first, and Add and Remove held off, so that a catalog file that cannot be read leaves no
    // rows of an earlier showing and offers no command that would fail on it.
    TheListView().Clear();
    EmptyHintLabel().SetVisible(false);
    AddBtn().SetEnabled(false);
    RemoveBtn().SetEnabled(false);
    std::vector<ui::ListViewRow> rows;
    // When this throws, the lines below do not run: the list stays empty, both buttons stay off
    // and the hint stays hidden, so an unreadable catalog is not presented as an empty one.
    for (catalog::CatalogEntry& entry : catalog::ReadCatalog(catalogHome_)) {
        // Every row starts unchecked, so ticks are lost whenever the list is refilled.
        rows.push_back(
            {false, std::move(entry.folder), {std::move(entry.description), std::move(entry.action)}});
    }
    TheListView().Fill(rows);
    EmptyHintLabel().SetVisible(rows.empty());
    AddBtn().SetEnabled(true);
    RemoveBtn().SetEnabled(true);
}

void TInstallsForm::AddBtnClick(ui::Control& Sender) {
    instOpenDialog_.Title = L"Add to the Trellis's list";
    // The dialog is held by reference and belongs to the caller, so filter, folder and file name
    // are set anew each time and nothing from an earlier use shows.
    instOpenDialog_.Filter.clear();
    instOpenDialog_.InitialDir = catalogHome_;
    instOpenDialog_.FileName.clear();
    if (!instOpenDialog_.Execute(Handle())) {
        return;
    }
    ui::Dialogs& dialogs = ui::CurrentDialogs();
    catalog::NewInstall install{.chosenFile = instOpenDialog_.FileName};
    install.folderName = dialogs.InputBox(Handle(), L"Add", L"Folder's name", L"");
    // Refused before anything else is asked, copied or deleted: an empty name would make the catalog
    // folder itself the one that is cleared.
    if (const std::optional<std::wstring> problem = catalog::FolderNameProblem(install.folderName)) {
        dialogs.ShowMessage(Handle(), *problem, ui::ApplicationTitle(), MB_OK | MB_ICONWARNING);
        return;
    }
    // The folder name is offered as the default description.
    install.description = dialogs.InputBox(Handle(), L"Add", L"Description", install.folderName);
    // A Failure thrown here skips the refresh. The returned flag is not used: without a catalog
    // file the folder is copied, but the refilled list shows no new row.
    catalog::AddInstall(catalogHome_, install);
    FormShow(Sender);
}

void TInstallsForm::RemoveBtnClick(ui::Control& Sender) {
    if (ui::CurrentDialogs().ShowMessage(Handle(), L"Are you sure you want to remove the Checked items?",
                                         L"Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const ui::ListView& list = TheListView();
    std::vector<bool> checked;
    // Flag i must stand for entry i, since RemoveEntries works by number. This holds while the
    // list keeps the order in which FormShow filled it, so unchecked rows need a flag as well.
    for (int i = 0; i < list.RowCount(); ++i) {
        checked.push_back(list.Checked(i));
    }
    // False means nothing was changed, because no rows were shown or the catalog file is gone, and
    // the list is then left as it is.
    if (catalog::RemoveEntries(catalogHome_, checked)) {
        FormShow(Sender);
    }
}
