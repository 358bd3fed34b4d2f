/*
 * Lays out two rows, each a label, a path field and a "..." button, above a single closing button.
 * Each "..." button runs a chooser that sets up the borrowed file dialog, shows it over this
 * window and copies the chosen path into its row's field. The paths stay in the fields as text;
 * nothing here checks a typed path or opens the file.
 */
#include "maker/Options.h"

namespace {
const ui::Colour kInk = ui::Colour::Named(L"clWindowText");
} // namespace

// The dialog is held by reference, so it must outlive this form.
TOptionsForm::TOptionsForm(ui::FileOpenDialog& openDialog, HWND owner, HINSTANCE instance)
    : ui::Form(owner, instance), openDialog_(openDialog) {
    using ui::ControlKind;
    // The controls are placed for the client area that the window's outer size left in the designer.
    ui::WindowDescription window{
        .caption = L"Project Option",
        .clientSize = {310, 149},
        .outerSize = ui::Extent{318, 176},
        .border = ui::Border::Sizeable,
        .minimizeBox = false,
        .maximizeBox = true,
        .placement = ui::Placement::OwnerCentre,
    };
    // The bold window font serves the labels and buttons; the two path fields override it with a
    // normal weight.
    window.font = {L"Arial", 13, FW_BOLD, HEBREW_CHARSET, kInk};
    window.controls.push_back({.name = L"Label2",
                               .kind = ControlKind::Label,
                               .bounds = {0, 5, 0, 0},
                               .caption = L"Logo or Picture file:",
                               .autoSize = true});
    // DemoFileEdit() looks the field up by this name. It ends at -1 + 277 = 276, four units before
    // its "..." button at 280, and its anchors let it widen with the sizeable window.
    window.controls.push_back({.name = L"DemoFileEdit",
                               .kind = ControlKind::Edit,
                               .bounds = {-1, 25, 277, 24},
                               .anchors = ui::Anchors::LeftTopRight(),
                               .font = ui::FontDescription{L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, kInk},
                               .colour = ui::Colour::Rgb(0xF0, 0xCA, 0xA6)});
    window.controls.push_back({.name = L"Button2",
                               .kind = ControlKind::PushButton,
                               .bounds = {280, 25, 21, 25},
                               .anchors = {false, true, true, false},
                               .caption = L"...",
                               .events = {.onClick = [this](ui::Control& sender) { Button2Click(sender); }}});
    // The disc's own icon in Explorer and the AutoPlay prompt; empty: the installer's.
    window.controls.push_back({.name = L"DiscIconLabel",
                               .kind = ControlKind::Label,
                               .bounds = {0, 57, 0, 0},
                               .caption = L"Disc icon (.ico):",
                               .autoSize = true});
    // This row repeats the logo's row 52 units lower: the label goes from 5 to 57, the field and
    // button from 25 to 77.
    window.controls.push_back({.name = L"DiscIconEdit",
                               .kind = ControlKind::Edit,
                               .bounds = {-1, 77, 277, 24},
                               .anchors = ui::Anchors::LeftTopRight(),
                               .font = ui::FontDescription{L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, kInk},
                               .colour = ui::Colour::Rgb(0xF0, 0xCA, 0xA6)});
    window.controls.push_back(
        {.name = L"DiscIconButton",
         .kind = ControlKind::PushButton,
         .bounds = {280, 77, 21, 25},
         .anchors = {false, true, true, false},
         .caption = L"...",
         .events = {.onClick = [this](ui::Control& sender) { DiscIconButtonClick(sender); }}});
    // The only closing button, so Esc answers IDYES too: no button here gives a result that means
    // the edits were dropped.
    window.controls.push_back({.name = L"BitBtn2",
                               .kind = ControlKind::PushButton,
                               .bounds = {217, 118, 91, 25},
                               .anchors = {false, false, true, true},
                               .caption = L"Esc - OK",
                               .cancelButton = true,
                               .modalResult = IDYES});
    Build(window);
}

// The window is destroyed while this class's members still exist, since its click handlers hold
// this object's pointer.
TOptionsForm::~TOptionsForm() {
    Destroy();
}

// Title, filter and folder are set before each showing because the dialog is shared: otherwise it
// would open with whatever its last user left there.
void TOptionsForm::Button2Click(ui::Control&) {
    openDialog_.Title = L"Logo File";
    openDialog_.Filter = L"Bmp Files|*.bmp";
    openDialog_.InitialDir.clear();
    // When the dialog is cancelled the field keeps its earlier path.
    if (openDialog_.Execute(Handle())) {
        DemoFileEdit().SetText(openDialog_.FileName);
    }
}

// Differs from the logo chooser in the title, the filter and the field it fills.
void TOptionsForm::DiscIconButtonClick(ui::Control&) {
    openDialog_.Title = L"Disc Icon";
    openDialog_.Filter = L"Icon Files|*.ico";
    openDialog_.InitialDir.clear();
    if (openDialog_.Execute(Handle())) {
        DiscIconEdit().SetText(openDialog_.FileName);
    }
}
