#pragma once
// Dialogs whose answers a test queues in advance and which record every request: message boxes, the
// file-open and file-save dialogs, input boxes, our own modal windows and pop-up menus.
#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <concepts>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testwindow {

// What the user does in one of our own modal windows. The window must then end its showing by itself
// (a button, a key, the close box): one still open a while after the script fails the test and is closed,
// unless the script says it leaves the window open.
struct ModalScript {
    template <typename F>
    requires std::invocable<F&, ui::Form&> ModalScript(F script) : run(std::move(script)) {}

    std::function<void(ui::Form&)> run;
    bool leavesOpen = false;
};

// A script after which the window is meant to stay open; it is closed once the script is done.
inline ModalScript LeavingOpen(std::function<void(ui::Form&)> run) {
    ModalScript script(std::move(run));
    script.leavesOpen = true;
    return script;
}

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
    // and a file dialog or an input box without one fails the test's handler with std::logic_error.
    std::deque<int> messageAnswers;
    // A file name for OK, nullopt for Cancel.
    std::deque<std::optional<std::wstring>> openFileAnswers;
    // The same for the file-save dialog.
    std::deque<std::optional<std::wstring>> saveFileAnswers;
    std::deque<UINT> popupChoices;
    // What the user leaves in an input box on OK, nullopt for Cancel (which gives the default).
    std::deque<std::optional<std::wstring>> inputAnswers;
    // What the user does in our own modal windows, in order: each runs inside the real modal showing,
    // after the window's show handler. A window shown without a script fails the test and is closed.
    std::deque<ModalScript> modalScripts;

    std::vector<Message> messages;
    std::vector<ui::OpenFileRequest> openFileRequests;
    std::vector<ui::SaveFileRequest> saveFileRequests;
    std::vector<Popup> popups;
    std::vector<InputRequest> inputRequests;
    // The captions of the modal windows shown, in order.
    std::vector<std::wstring> modalCaptions;

    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        messages.push_back({owner, text, caption, flags});
        return Take(messageAnswers).value_or(IDOK);
    }

    std::optional<bool> AnswerOpenFile(HWND, ui::OpenFileRequest& request) override {
        openFileRequests.push_back(request);
        if (openFileAnswers.empty()) {
            return ui::Dialogs::AnswerOpenFile(nullptr, request);
        }
        return TakeFileAnswer(openFileAnswers, request.fileName);
    }

    std::optional<bool> AnswerSaveFile(HWND, ui::SaveFileRequest& request) override {
        saveFileRequests.push_back(request);
        if (saveFileAnswers.empty()) {
            return ui::Dialogs::AnswerSaveFile(nullptr, request);
        }
        return TakeFileAnswer(saveFileAnswers, request.fileName);
    }

    int ShowModal(ui::Form& form, int showCommand = SW_SHOWNORMAL) override {
        modalCaptions.push_back(form.Caption());
        Showing showing{form, Take(modalScripts)};
        if (!showing.script) {
            ADD_FAILURE() << "a modal window was shown without a script: " << form.Caption();
        }
        showings_.push_back(&showing);
        // Runs from the modal loop's first messages, once the window is up.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, &ScriptedDialogs::Tick);
        const int result = form.ShowModal(showCommand);
        KillTimer(nullptr, timer);
        showings_.pop_back();
        if (!showings_.empty()) {
            // The window below gets its full time again.
            showings_.back()->deadline = Clock::now() + kTimeToEnd;
        }
        return result;
    }

    std::optional<std::wstring> AnswerInputBox(HWND owner, const std::wstring& caption,
                                               const std::wstring& prompt,
                                               const std::wstring& defaultValue) override {
        inputRequests.push_back({owner, caption, prompt, defaultValue});
        if (inputAnswers.empty()) {
            return ui::Dialogs::AnswerInputBox(owner, caption, prompt, defaultValue);
        }
        return Take(inputAnswers)->value_or(defaultValue);
    }

    UINT TrackPopup(HWND owner, HMENU menu, POINT screen) override {
        popups.push_back({owner, menu, screen});
        return Take(popupChoices).value_or(0);
    }

private:
    using Clock = std::chrono::steady_clock;
    // Long enough for real input to arrive on a loaded machine; only a window left open waits it out.
    static constexpr auto kTimeToEnd = std::chrono::seconds(5);

    struct Showing {
        ui::Form& form;
        std::optional<ModalScript> script;
        bool ran = false;
        Clock::time_point deadline = Clock::time_point::max();
    };

    // Only the innermost showing acts: a script may open another modal window.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (showings_.empty()) {
            return;
        }
        Showing& top = *showings_.back();
        if (!top.ran) {
            top.ran = true;
            if (top.script) {
                top.script->run(top.form);
            }
            const bool closeNow = !top.script || top.script->leavesOpen;
            top.deadline = closeNow ? Clock::now() : Clock::now() + kTimeToEnd;
            return;
        }
        if (top.form.ModalEndRequested() || Clock::now() < top.deadline) {
            return;
        }
        if (top.script && !top.script->leavesOpen) {
            ADD_FAILURE() << "the script left the modal window open: " << top.form.Caption();
        }
        top.form.Close();
    }

    static inline std::vector<Showing*> showings_;

    // The next answer of a file dialog: OK with its file name, or Cancel.
    static bool TakeFileAnswer(std::deque<std::optional<std::wstring>>& answers, std::wstring& fileName) {
        const std::optional<std::wstring> answer = *Take(answers);
        if (answer) {
            fileName = *answer;
        }
        return answer.has_value();
    }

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
