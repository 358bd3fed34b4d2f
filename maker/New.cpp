/*
 * Describes a small fixed prompt with one text field and two buttons, then has the base form build
 * it. The form object outlives a showing, so the show event runs FormShow to clear what was typed
 * before. The buttons carry the modal results by which a caller tells a name to be used from a
 * cancelled prompt.
 */
#include "maker/New.h"

namespace {
const ui::Colour kInk = ui::Colour::Named(L"clWindowText");
const ui::FontDescription kPromptFont{L"Arial", 17, FW_BOLD, HEBREW_CHARSET, kInk};
const ui::FontDescription kButtonFont{L"Arial", 13, FW_BOLD, HEBREW_CHARSET, kInk};
} // namespace

TNewForm::TNewForm(HWND owner, HINSTANCE instance) : ui::Form(owner, instance) {
    using ui::ControlKind;
    ui::WindowDescription window{.caption = L"New Project",
                                 .clientSize = {321, 95},
                                 .border = ui::Border::ToolWindow,
                                 .placement = ui::Placement::OwnerCentre,
                                 .onShow = [this](ui::Control& sender) { FormShow(sender); }};
    window.font = kPromptFont;
    window.controls.push_back({.name = L"Label1",
                               .kind = ControlKind::Label,
                               .bounds = {0, 0, 0, 0},
                               .caption = L"Name of New Project :",
                               .autoSize = true});
    // The name is also the key by which Edit1() finds this field, so the two must change together.
    window.controls.push_back({.name = L"Edit1",
                               .kind = ControlKind::Edit,
                               .bounds = {0, 25, 321, 27},
                               .font = kPromptFont,
                               .colour = ui::Colour::Rgb(0xF0, 0xFB, 0xFF)});
    // Enter gives IDYES and Esc gives IDNO. The button ends exactly at the client area's corner:
    // 230 + 91 = 321 and 70 + 25 = 95.
    window.controls.push_back({.name = L"BitBtn2",
                               .kind = ControlKind::PushButton,
                               .bounds = {230, 70, 91, 25},
                               .caption = L"Ent - Create",
                               .font = kButtonFont,
                               .defaultButton = true,
                               .modalResult = IDYES});
    window.controls.push_back({.name = L"BitBtn1",
                               .kind = ControlKind::PushButton,
                               .bounds = {0, 70, 91, 25},
                               .caption = L"Esc - Cancel",
                               .font = kButtonFont,
                               .cancelButton = true,
                               .modalResult = IDNO});
    // Comes last, once the description holds its font, controls and show handler.
    Build(window);
}

TNewForm::~TNewForm() {
    Destroy();
}

void TNewForm::FormShow(ui::Control&) {
    Edit1().SetText(L"");
}
