#include "ui/Dialogs.h"

namespace ui {

namespace {
class SystemDialogs final : public Dialogs {
public:
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    }
};

Dialogs* scripted = nullptr;
} // namespace

Dialogs& CurrentDialogs() {
    static SystemDialogs system;
    return scripted ? *scripted : system;
}

void SetDialogsForTesting(Dialogs* dialogs) {
    scripted = dialogs;
}

} // namespace ui
