/*
 * Builds the menu window from a list of control descriptions and fills it from the menu file when
 * the window is shown. The constructor hands the list from Describe to Build; the show handler
 * then loads the pictures and reads the menu into menu_, from which the captions, hints and starts
 * are taken. Slots count from 1 and are found through their button's name, while the arrays behind
 * them count from 0. Pointing at a slot or focusing it copies its stored description to the bar,
 * and a click hands its start to the starter and may close the window.
 */
#include "runtime/main.h"

#include "base/NumberText.h"
#include "base/PathText.h"
#include "menufile/MenuFile.h"
#include "menufile/SlotStart.h"
#include "resources/ResourceIds.h"
#include "ui/StandardError.h"

#include <utility>

namespace {

using ui::Align;
using ui::Anchors;
using ui::Colour;
using ui::ControlDescription;
using ui::ControlKind;
using ui::FontDescription;

const FontDescription kBarFont{L"Arial", 30, FW_BOLD, HEBREW_CHARSET, Colour::Named(L"clWindowText")};
const FontDescription kButtonFont{L"Arial", 17, FW_BOLD, HEBREW_CHARSET, Colour::Named(L"clWindowText")};

// Tops of the slot buttons in the column, slot 1 first.
constexpr std::array<int, TMainForm::kSlotCount> kSlotTops{5, 48, 90, 133, 175, 218, 260, 303};
constexpr int kButtonWidth = 287;
constexpr int kButtonHeight = 36;

// Describe names the buttons with this and SlotButton finds them by it, so both must keep using
// it. Slot 3 gives "Button3".
std::wstring SlotButtonName(int slot) {
    return L"Button" + numbertext::Decimal(slot);
}

ControlDescription FilledPanel(std::wstring name, std::wstring parent, int bitmap) {
    return {.name = std::move(name),
            .kind = ControlKind::Panel,
            .parent = std::move(parent),
            .align = Align::Client,
            .frame = ui::Frame::LoweredBevel,
            .pattern = bitmap};
}

ControlDescription BarLabel(std::wstring name, std::wstring parent, std::wstring caption) {
    return {.name = std::move(name),
            .kind = ControlKind::Label,
            .parent = std::move(parent),
            .align = Align::Client,
            .caption = std::move(caption),
            .font = kBarFont,
            .textAlign = ui::TextAlign::Centre,
            .textLayout = ui::TextLayout::Centre};
}

// The parent is fixed to the column's filled panel. A button at left 3 ends at 3 + 287 = 290,
// within the column's 293.
ControlDescription MenuButton(std::wstring name, int left, int top, Anchors anchors, std::wstring caption) {
    return {.name = std::move(name),
            .kind = ControlKind::FlatButton,
            .parent = L"LMDPanelFill1",
            .bounds = {left, top, kButtonWidth, kButtonHeight},
            .anchors = anchors,
            .caption = std::move(caption),
            .font = kButtonFont,
            .hoverColour = Colour::Named(L"clYellow"),
            .handCursor = true};
}

// What a screen reader hears of a slot after its own description: what starting it does beyond opening
// a file.
std::wstring AccessibleDescriptionOf(const std::wstring& description, const menufile::SlotStart& start) {
    std::wstring text = description;
    // The space is put in only after existing text, so a slot without a description gets the note
    // alone.
    const auto add = [&text](const wchar_t* note) {
        if (!text.empty()) {
            text += L' ';
        }
        text += note;
    };
    // The address is tested first, as in CallAction, which does not pass the administrator flag on
    // when it opens an address.
    if (!start.webAddress.empty()) {
        add(L"Opens a web address.");
    } else if (start.runAsAdministrator) {
        add(L"Asks for administrator rights.");
    }
    return text;
}

} // namespace

// Both folders must end in a backslash: file names are appended directly, and CallAction cuts the
// last character off the menu folder.
TMainForm::TMainForm(std::wstring menuFolder, std::wstring pictureFolder, ui::ShellStarter& starter,
                     HWND owner, HINSTANCE resources)
    : ui::Form(owner, resources), menuFolder_(std::move(menuFolder)),
      pictureFolder_(std::move(pictureFolder)), starter_(starter) {
    Build(Describe());
}

TMainForm::~TMainForm() {
    // The handlers belong to this class: no event may reach them once it starts to go.
    Destroy();
}

// Parents are listed before their children, and children refer to them by name, so renaming a
// panel means changing its children too. The handlers capture this form, which therefore has to
// outlive the window.
ui::WindowDescription TMainForm::Describe() {
    ui::WindowDescription window{
        .caption = L"Install Wizard",
        .clientSize = {790, 490},
        .colour = Colour::Named(L"clBtnFace"),
        .font = {L"MS Sans Serif", 13, FW_NORMAL, DEFAULT_CHARSET, Colour::Named(L"clWindowText")},
        .rightToLeft = true,
        .destroyOnClose = true,
        .closesOnEscape = true,
        .onShow = [this](ui::Control& sender) { FormShow(sender); }};
    auto& controls = window.controls;
    controls.push_back({.name = L"Panel2",
                        .kind = ControlKind::Panel,
                        .align = Align::Top,
                        .bounds = {0, 0, 790, 56},
                        .frame = ui::Frame::RaisedBevel});
    controls.push_back(FilledPanel(L"LMDPanelFill2", L"Panel2", IDB_GRANITE));
    controls.push_back(BarLabel(L"TitleLabel", L"LMDPanelFill2", L"Installer"));
    controls.push_back({.name = L"Panel1",
                        .kind = ControlKind::Panel,
                        .align = Align::Client,
                        .colour = Colour::Named(L"clWhite")});
    // The description bar comes before the column, so it runs under the column as well. It holds a line
    // of its font in the tallest of Windows' fonts that may draw a description's script (Segoe UI: 40
    // pixels at 30), with its two frames.
    controls.push_back({.name = L"Panel5",
                        .kind = ControlKind::Panel,
                        .parent = L"Panel1",
                        .align = Align::Bottom,
                        .bounds = {0, 0, 790, 45},
                        .frame = ui::Frame::SingleLine});
    controls.push_back(FilledPanel(L"LMDPanelFill3", L"Panel5", IDB_GRANITE));
    controls.push_back(BarLabel(L"DesLabel", L"LMDPanelFill3", L""));
    controls.push_back({.name = L"Panel3",
                        .kind = ControlKind::Panel,
                        .parent = L"Panel1",
                        .align = Align::Right,
                        .bounds = {0, 0, 293, 0},
                        .frame = ui::Frame::RaisedBevel});
    controls.push_back(FilledPanel(L"LMDPanelFill1", L"Panel3", IDB_STREAKS));
    // Listed after the bar and the column, so the logo gets the room those two leave in Panel1.
    controls.push_back(
        {.name = L"LogoImage", .kind = ControlKind::Image, .parent = L"Panel1", .align = Align::Client});

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // The number is only a first caption, which LoadMenu replaces with the menu's. Slot 1 sits
        // one pixel further right than the others and takes the first top, 5; slot 8 takes the
        // last, 303.
        ControlDescription button = MenuButton(SlotButtonName(slot), slot == 1 ? 3 : 2, kSlotTops[slot - 1],
                                               Anchors::LeftTopRight(), numbertext::Decimal(slot));
        button.multiLine = true;
        button.showHint = true;
        // Focus shows the description just as the mouse does, so the bar also serves keyboard
        // users. There is no handler for losing focus: the text stays until another handler
        // changes it.
        button.events = {.onClick = [this](ui::Control& sender) { CallAction(sender); },
                         .onMouseEnter = [this](ui::Control& sender) { CallDes(sender); },
                         .onMouseLeave = [this](ui::Control& sender) { ClearDesLabel(sender); },
                         .onFocus = [this](ui::Control& sender) { CallDes(sender); }};
        controls.push_back(std::move(button));
    }
    // Slot 8 ends at 303 + 36 = 339, so a top of 342 leaves three pixels between them. This button
    // is anchored to the bottom instead of the top.
    ControlDescription exit = MenuButton(L"LMDSpeedButton0", 2, 342, Anchors::LeftRightBottom(), L"Exit");
    exit.glyph = IDB_EXIT_GLYPH;
    exit.events = {.onClick = [this](ui::Control& sender) { LMDSpeedButton0Click(sender); },
                   .onMouseEnter = [this](ui::Control& sender) { LMDSpeedButton0MouseEnter(sender); },
                   .onMouseLeave = [this](ui::Control& sender) { LMDSpeedButton0MouseExit(sender); },
                   .onFocus = [this](ui::Control& sender) { ClearDesLabel(sender); }};
    controls.push_back(std::move(exit));
    return window;
}

// The slot must be from 1 to kSlotCount, since only those buttons are described.
ui::FlatButton& TMainForm::SlotButton(int slot) const {
    return Get<ui::FlatButton>(SlotButtonName(slot));
}

// Compares addresses, so it works whatever the captions say. The result 0 means the sender is no
// slot; callers must test for it before they subtract 1 for an index.
int TMainForm::SlotOf(const ui::Control& sender) const {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (&sender == &SlotButton(slot)) {
            return slot;
        }
    }
    return 0;
}

void TMainForm::FormShow(ui::Control&) {
    // The pictures only decorate the menu: one that fails is reported, and the slots still come up.
    ui::RunHandler(Handle(), [this] { LoadExitGlyph(); });
    // Not wrapped like the glyph: an exception from reading the menu file leaves this handler.
    LoadMenu();
}

void TMainForm::LoadExitGlyph() {
    // Emptied first, so that a failed load does not leave the hover picture of an earlier showing
    // in the member. The button changes only after the file has loaded.
    ExitGlyph = ui::Picture();
    ExitGlyph = ui::Picture::FromFile(pictureFolder_ + L"Wiz\\Exit1.bmp");
    LMDSpeedButton0().SetGlyph(ExitGlyph);
}

void TMainForm::LoadMenu() {
    // Read before any control is touched, so a failure here leaves the earlier menu and its
    // captions in place.
    menu_ = menufile::ReadRuntimeMenu(menuFolder_ + std::wstring(menufile::kMenuFileName));
    const menufile::Menu& menu = menu_;
    TitleLabel().SetCaption(menu.title);
    // A logo from an earlier showing must not stay when this menu names none or its logo fails.
    LogoImage().SetPicture(ui::Picture());
    if (!menu.logoPath.empty()) {
        // A logo that fails is reported inside this call, and the loop over the slots still runs.
        // Only the name part of the path is used, always looked for in InstDemo under the menu
        // folder.
        ui::RunHandler(Handle(), [&] {
            LogoImage().SetPicture(
                ui::Picture::FromFile(menuFolder_ + L"InstDemo\\" + pathtext::FileNamePart(menu.logoPath)));
        });
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // The slots, starts and descriptions run in parallel: slot n is at index n - 1 in each.
        const menufile::MenuSlot& entry = menu.slots[static_cast<std::size_t>(slot - 1)];
        ui::FlatButton& button = SlotButton(slot);
        button.SetCaption(entry.caption);
        SlotDescriptions[static_cast<std::size_t>(slot - 1)] = entry.description;
        const menufile::SlotStart& start = menu.starts[static_cast<std::size_t>(slot - 1)];
        button.SetAccessibleDescription(AccessibleDescriptionOf(entry.description, start));
        // The hint tells what a click would open: the address if there is one, otherwise the full
        // path on the disc.
        button.SetHint(start.webAddress.empty() ? menuFolder_ + entry.actionOnDisc : start.webAddress);
        button.SetVisible(entry.visible);
    }
}

// Starts the slot whose button was clicked, from the menu read at the last showing. An address
// takes precedence over a file.
void TMainForm::CallAction(ui::Control& Sender) {
    const int slot = SlotOf(Sender);
    if (slot == 0) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(slot - 1);
    const menufile::SlotStart& start = menu_.starts[index];
    // A value the maker would refuse never starts, whoever wrote the file.
    if (!menufile::IsStartable(start)) {
        return;
    }
    const HWND owner = Handle();
    bool taken = false;
    if (!start.webAddress.empty()) {
        taken = starter_.OpenAddress(start.webAddress, owner);
    } else {
        // The root as the menu sees it, without the backslash that ends the folder.
        const std::wstring discRoot = menuFolder_.substr(0, menuFolder_.size() - 1);
        taken = starter_.OpenIfFile(menuFolder_ + menu_.slots[index].actionOnDisc, owner,
                                    menufile::WithDiscFolder(start.arguments, discRoot),
                                    start.runAsAdministrator);
    }
    // The menu closes only when the starter reports success, so after a failed start the user
    // still has it to choose from.
    if (taken && start.closeMenu) {
        Close();
    }
}

// Serves both mouse and focus events. A sender that is no slot leaves the bar as it is.
void TMainForm::CallDes(ui::Control& Sender) {
    const int slot = SlotOf(Sender);
    if (slot == 0) {
        return;
    }
    DesLabel().SetCaption(SlotDescriptions[static_cast<std::size_t>(slot - 1)]);
}

void TMainForm::ClearDesLabel(ui::Control&) {
    DesLabel().SetCaption(L"");
}

void TMainForm::LMDSpeedButton0Click(ui::Control&) {
    Close();
}

void TMainForm::LMDSpeedButton0MouseEnter(ui::Control&) {
    try {
        // The member is assigned only once the file has loaded, so after a Failure it still holds
        // the earlier picture. Other exceptions pass through.
        ExitGlyph = ui::Picture::FromFile(pictureFolder_ + L"Wiz\\Exit2.bmp");
    } catch (const Failure&) {
        // Only the hover picture is missing: the button keeps what it shows.
        return;
    }
    LMDSpeedButton0().SetGlyph(ExitGlyph);
}

// The file is read again each time the pointer leaves, so it can fail here even though it loaded
// when the menu opened. The button then shows the bitmap resource that Describe gave it.
void TMainForm::LMDSpeedButton0MouseExit(ui::Control&) {
    try {
        ExitGlyph = ui::Picture::FromFile(pictureFolder_ + L"Wiz\\Exit1.bmp");
    } catch (const Failure&) {
        // Without its normal picture the button goes back to its own, as when the menu opened without it.
        LMDSpeedButton0().SetGlyph(ui::Picture::FromBitmapResource(Instance(), IDB_EXIT_GLYPH));
        return;
    }
    LMDSpeedButton0().SetGlyph(ExitGlyph);
}
