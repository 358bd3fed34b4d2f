/*
 * Shows log lines in a list box, with a button that hides the window instead of destroying it, so
 * lines can still be added and ShowEnd can bring it back. Lines come by a direct AddLogLine call
 * or as a kLogLineMessage from a worker, which OnMessage turns into the same call on the window's
 * thread.
 */
#include "maker/log.h"

#include "maker/Worker.h"

TLogForm::TLogForm(HWND owner, HINSTANCE instance) : ui::Form(owner, instance) {
    using ui::ControlKind;
    // The controls are placed for the client area that the window's outer size left in the designer.
    ui::WindowDescription window{
        .caption = L"Proccessing...",
        .clientSize = {406, 416},
        .outerSize = ui::Extent{414, 440},
        .border = ui::Border::SizeableToolWindow,
        .systemMenu = false,
        .placement = ui::Placement::OwnerCentre,
    };
    window.font = {L"MS Sans Serif", 13, FW_NORMAL, DEFAULT_CHARSET, ui::Colour::Named(L"clWindowText")};
    // The list ends at 5 + 378 = 383, one pixel above the button at 384.
    window.controls.push_back({.name = L"LogListBox",
                               .kind = ControlKind::ListBox,
                               .bounds = {5, 5, 397, 378},
                               .anchors = ui::Anchors::All(),
                               .colour = ui::Colour::Rgb(0xF0, 0xFB, 0xFF),
                               .itemHeight = 16});
    window.controls.push_back({.name = L"Button1",
                               .kind = ControlKind::PushButton,
                               .bounds = {328, 384, 75, 25},
                               .anchors = {false, false, true, true},
                               .caption = L"Close",
                               // Esc closes the log as the button does, and not while the button is off.
                               .cancelButton = true,
                               .events = {.onClick = [this](ui::Control& sender) { Button1Click(sender); }}});
    Build(window);
}

TLogForm::~TLogForm() {
    // Done in this body because OnMessage still dispatches to this class here; in the base
    // destructor it no longer would.
    Destroy();
}

void TLogForm::AddLogLine(const std::wstring& line) {
    LogListBox().Add(line);
}

void TLogForm::ShowEnd() {
    // Lines count from 0: with 12 lines, the last is 11.
    LogListBox().ShowLine(LogListBox().Count() - 1);
    Show();
    // Raises the window without taking the focus; the zeros for place and size are ignored because
    // of the flags.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT TLogForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kLogLineMessage) {
        // The string belongs to the sender, which waits in SendMessageW until this returns. The
        // message must therefore be sent, never posted, and the pointer not kept.
        AddLogLine(*reinterpret_cast<const std::wstring*>(lParam));
        return 0;
    }
    return ui::Form::OnMessage(message, wParam, lParam);
}

void TLogForm::Button1Click(ui::Control&) {
    Hide();
}
