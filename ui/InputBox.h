#pragma once
// A question for one line of text: a prompt over a field holding a default, with OK and Cancel. The
// system offers no such box, so it is one of our own windows.
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Form.h"

#include <windows.h>

#include <string>

namespace ui {

class InputBox : public Form {
public:
    // Built hidden, owned by `owner`, with the default in the field.
    InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt, std::wstring defaultValue);
    ~InputBox() override;

    // Shows the box modally (through Dialogs::ShowModal) with the field's text selected, so typing
    // replaces it. The text in the field after OK (the button or Enter); the default after Cancel, Esc or
    // the close box.
    std::wstring Ask();

    Edit& Field() const { return Get<Edit>(L"ValueEdit"); }

private:
    std::wstring defaultValue_;
};

} // namespace ui
