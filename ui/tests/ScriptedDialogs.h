#pragma once
// Dialogs whose answers a test queues in advance and which record every request: message boxes, the
// file-open dialog, input boxes, our own modal windows and pop-up menus.
#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testwindow {

class ScriptedDialogs : public ui::Dialogs {
public:
    struct Message {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT flags;
    };
    struct Popup {
        HWND owner;
        HMENU menu;
        POINT screen;
    };
    struct InputRequest {
        HWND owner;
        std::wstring caption;
        std::wstring prompt;
        std::wstring defaultValue;
    };

    // Answers in order; a message box without a queued answer gets IDOK, a pop-up menu chooses nothing,
    // and a file-open dialog or an input box without one fails the test's handler with std::logic_error.
    std::deque<int> messageAnswers;
    // A file name for OK, nullopt for Cancel.
    std::deque<std::optional<std::wstring>> openFileAnswers;
    std::deque<UINT> popupChoices;
    // What the user leaves in an input box on OK, nullopt for Cancel (which gives the default).
    std::deque<std::optional<std::wstring>> inputAnswers;
    // What the user does in our own modal windows, in order: each runs inside the real modal showing,
    // after the window's show handler. A window the script leaves open is closed (IDCANCEL), as is one
    // shown without a script.
    std::deque<std::function<void(ui::Form&)>> modalScripts;

    std::vector<Message> messages;
    std::vector<ui::OpenFileRequest> openFileRequests;
    std::vector<Popup> popups;
    std::vector<InputRequest> inputRequests;
    // The captions of the modal windows shown, in order.
    std::vector<std::wstring> modalCaptions;

    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        messages.push_back({owner, text, caption, flags});
        return Take(messageAnswers).value_or(IDOK);
    }

    bool OpenFile(HWND, ui::OpenFileRequest& request) override {
        openFileRequests.push_back(request);
        if (openFileAnswers.empty()) {
            return ui::Dialogs::OpenFile(nullptr, request);
        }
        const std::optional<std::wstring> answer = *Take(openFileAnswers);
        if (!answer) {
            return false;
        }
        request.fileName = *answer;
        return true;
    }

    int ShowModal(ui::Form& form, int showCommand = SW_SHOWNORMAL) override {
        modalCaptions.push_back(form.Caption());
        std::function<void(ui::Form&)> script = Take(modalScripts).value_or(nullptr);
        pending_ = [&form, script] {
            if (script) {
                script(form);
            }
            if (!form.ModalEndRequested()) {
                form.Close();
            }
        };
        // Runs from the modal loop's first messages, once the window is up.
        const UINT_PTR timer = SetTimer(nullptr, 0, 1, &ScriptedDialogs::RunPending);
        current_ = this;
        const int result = form.ShowModal(showCommand);
        KillTimer(nullptr, timer);
        current_ = nullptr;
        return result;
    }

    std::wstring InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                          const std::wstring& defaultValue) override {
        inputRequests.push_back({owner, caption, prompt, defaultValue});
        if (inputAnswers.empty()) {
            return ui::Dialogs::InputBox(owner, caption, prompt, defaultValue);
        }
        return Take(inputAnswers)->value_or(defaultValue);
    }

    UINT TrackPopup(HWND owner, HMENU menu, POINT screen) override {
        popups.push_back({owner, menu, screen});
        return Take(popupChoices).value_or(0);
    }

private:
    static void CALLBACK RunPending(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ && current_->pending_) {
            std::function<void()> pending = std::move(current_->pending_);
            current_->pending_ = nullptr;
            pending();
        }
    }

    std::function<void()> pending_;
    static inline ScriptedDialogs* current_ = nullptr;

    template <typename T> static std::optional<T> Take(std::deque<T>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        T front = queue.front();
        queue.pop_front();
        return front;
    }
};

} // namespace testwindow
