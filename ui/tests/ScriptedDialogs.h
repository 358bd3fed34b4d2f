#pragma once
// Dialogs whose answers a test queues in advance and which record every request: message boxes, the
// file-open dialog and pop-up menus.
#include "ui/Dialogs.h"

#include <windows.h>

#include <deque>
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

    // Answers in order; a message box without a queued answer gets IDOK, a pop-up menu chooses nothing,
    // and a file-open dialog without one fails the test's handler with std::logic_error.
    std::deque<int> messageAnswers;
    // A file name for OK, nullopt for Cancel.
    std::deque<std::optional<std::wstring>> openFileAnswers;
    std::deque<UINT> popupChoices;

    std::vector<Message> messages;
    std::vector<ui::OpenFileRequest> openFileRequests;
    std::vector<Popup> popups;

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

    UINT TrackPopup(HWND owner, HMENU menu, POINT screen) override {
        popups.push_back({owner, menu, screen});
        return Take(popupChoices).value_or(0);
    }

private:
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
