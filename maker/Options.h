#pragma once
// The Options window: the path of the project's logo picture, typed or chosen with "...".
#include "ui/Edit.h"
#include "ui/FileOpenDialog.h"
#include "ui/Form.h"

class TOptionsForm : public ui::Form {
public:
    // "..." chooses the logo through the maker's shared `openDialog`.
    TOptionsForm(ui::FileOpenDialog& openDialog, HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TOptionsForm() override;

    ui::Edit& DemoFileEdit() const { return Get<ui::Edit>(L"DemoFileEdit"); }

    // The logo chooser.
    void Button2Click(ui::Control& Sender);

private:
    ui::FileOpenDialog& openDialog_;
};
