/*
 * Decides who answers a modal question: the system's dialogs, or the replacement that the scripted
 * pointer names. SystemDialogs answers the file and input questions with nullopt, which sends the
 * inline OpenFile, SaveFile and InputBox of the header on to the real boxes. The base class throws
 * for the same questions, so a fake that was not prepared for one fails at once instead of opening
 * a window.
 */
#include "ui/Dialogs.h"

#include "ui/Form.h"

#include <stdexcept>

namespace ui {

std::optional<bool> Dialogs::AnswerOpenFile(HWND, OpenFileRequest&) {
    throw std::logic_error("the file-open dialog is not scripted");
}

std::optional<bool> Dialogs::AnswerSaveFile(HWND, SaveFileRequest&) {
    throw std::logic_error("the file-save dialog is not scripted");
}

std::optional<std::wstring> Dialogs::AnswerInputBox(HWND, const std::wstring&, const std::wstring&,
                                                    const std::wstring&) {
    throw std::logic_error("the input box is not scripted");
}

int Dialogs::ShowModal(Form& form, int showCommand) {
    return form.ShowModal(showCommand);
}

UINT Dialogs::TrackPopup(HWND, HMENU, POINT) {
    return 0;
}

HWND BoxOwner(HWND asked) {
    // A box asked for without an owner stays without one, even when this thread has an active
    // window.
    if (!asked) {
        return nullptr;
    }
    HWND front = GetActiveWindow();
    return front && IsWindowVisible(front) && IsWindowEnabled(front) ? front : asked;
}

namespace {
class SystemDialogs final : public Dialogs {
public:
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        HWND front = BoxOwner(owner);
        // The window that asked stays out of reach while the box is up, as the box's owner does.
        const bool holdAsker = front != owner && IsWindowEnabled(owner);
        // Only a window found enabled is disabled and enabled again, so one that an outer modal
        // loop already holds disabled stays so afterwards.
        if (holdAsker) {
            EnableWindow(owner, FALSE);
        }
        const int answer = MessageBoxW(front, text.c_str(), caption.c_str(), flags);
        if (holdAsker) {
            EnableWindow(owner, TRUE);
        }
        return answer;
    }

    std::optional<bool> AnswerOpenFile(HWND, OpenFileRequest&) override { return std::nullopt; }

    std::optional<bool> AnswerSaveFile(HWND, SaveFileRequest&) override { return std::nullopt; }

    std::optional<std::wstring> AnswerInputBox(HWND, const std::wstring&, const std::wstring&,
                                               const std::wstring&) override {
        return std::nullopt;
    }

    UINT TrackPopup(HWND owner, HMENU menu, POINT screen) override {
        // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND; Form::OpenPopupMenu
        // passes it to RunMenuCommand.
        return static_cast<UINT>(
            TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, owner, nullptr));
    }
};

// Not owned: whoever sets it keeps the object alive until it is replaced or reset.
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
