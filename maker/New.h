#pragma once
// The name prompt of New and Save As: the caller sets the caption, shows it modally and, on Yes, reads
// the name from Edit1.
#include "ui/Edit.h"
#include "ui/Form.h"

class TNewForm : public ui::Form {
public:
    TNewForm(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TNewForm() override;

    ui::Edit& Edit1() const { return Get<ui::Edit>(L"Edit1"); }

    // The prompt opens empty at every showing.
    void FormShow(ui::Control& Sender);
};
