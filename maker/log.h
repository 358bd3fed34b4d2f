#pragma once
// The progress log of Save and Build: a list of lines, painted as each arrives, and "Close", which the
// work disables while it runs. Shown without being modal; a worker's lines arrive as messages.
#include "disc/Work.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/PushButton.h"

#include <string>

class TLogForm : public ui::Form, public disc::Log {
public:
    TLogForm(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TLogForm() override;

    ui::ListBox& LogListBox() const { return Get<ui::ListBox>(L"LogListBox"); }
    ui::PushButton& Button1() const { return Get<ui::PushButton>(L"Button1"); }

    // Appends `line` and paints it at once, without scrolling to it or selecting it.
    void AddLogLine(const std::wstring& line);
    void AddLine(const std::wstring& line) override { AddLogLine(line); }

    // At the end of a command: the log in front of the editor, its last line in view.
    void ShowEnd();

    // Hides the log.
    void Button1Click(ui::Control& Sender);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
