/*
 * Describes a fixed 300 by 150 box as data: Execute fills a WindowDescription, builds a Form from
 * it and shows that form modally. The three public strings are read at each call, so they must be
 * set before Execute.
 */
#include "ui/AboutBox.h"

#include "ui/Dialogs.h"
#include "ui/Form.h"

namespace ui {

void AboutBox::Execute(HINSTANCE instance) const {
    const Colour ink = Colour::Named(L"clWindowText");
    WindowDescription window{.caption = Caption,
                             .clientSize = {300, 150},
                             .border = Border::ToolWindow,
                             .openingEffect = true,
                             .placement = Placement::OwnerCentre,
                             .font = {L"Arial", 13, FW_NORMAL, HEBREW_CHARSET, ink}};
    // The product label finds its parent by the text CaptionArea, so both places change together.
    // OK is centred by its numbers: 112 to the left, 75 wide, 113 left over of 300. It is default
    // and cancel button at once, with the one result IDOK.
    window.controls = {
        {.name = L"CaptionArea",
         .kind = ControlKind::Panel,
         .align = Align::Top,
         .bounds = {0, 0, 300, 64},
         .colour = Colour::Rgb(0x1F, 0x3A, 0x68),
         .frame = Frame::LoweredBevel},
        {.name = L"ProductLabel",
         .kind = ControlKind::Label,
         .parent = L"CaptionArea",
         .align = Align::Client,
         .caption = ProductName,
         .font = FontDescription{L"Arial", 24, FW_BOLD, HEBREW_CHARSET, Colour::Named(L"clWhite")},
         .textAlign = TextAlign::Centre,
         .textLayout = TextLayout::Centre},
        {.name = L"VersionLabel",
         .kind = ControlKind::Label,
         .bounds = {0, 78, 300, 18},
         .caption = L"Version " + Version,
         .textAlign = TextAlign::Centre},
        {.name = L"OkButton",
         .kind = ControlKind::PushButton,
         .bounds = {112, 114, 75, 25},
         .anchors = {false, false, false, true},
         .caption = L"OK",
         .defaultButton = true,
         .cancelButton = true,
         .modalResult = IDOK},
    };
    // The owner is read before the box exists; it is null when this thread has no active window.
    Form box(GetActiveWindow(), instance);
    box.Build(window);
    CurrentDialogs().ShowModal(box);
}

} // namespace ui
