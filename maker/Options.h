#pragma once
// The Options window: the paths of the project's logo picture and of the disc's icon, typed or chosen
// with "...".
#include "ui/Edit.h"
#include "ui/FileOpenDialog.h"
#include "ui/Form.h"

class TOptionsForm : public ui::Form {
public:
    // "..." chooses the logo through the maker's shared `openDialog`.
    TOptionsForm(ui::FileOpenDialog& openDialog, HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TOptionsForm() override;

    ui::Edit& DemoFileEdit() const { return Get<ui::Edit>(L"DemoFileEdit"); }
    ui::Edit& DiscIconEdit() const { return Get<ui::Edit>(L"DiscIconEdit"); }

    // The logo chooser.
    void Button2Click(ui::Control& Sender);
    // The disc icon chooser.
    void DiscIconButtonClick(ui::Control& Sender);

private:
    ui::FileOpenDialog& openDialog_;
};
