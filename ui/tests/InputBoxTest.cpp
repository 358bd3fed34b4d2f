/*
 * Runs the modal input box with a scripted user and checks which text comes back. ShowInputBox
 * does not return until the box has ended, so each case queues a script that looks at the open
 * box, posts the typing and then posts the key, click or command that ends it. A separate test
 * builds boxes without showing them and compares their widths.
 */
#include "ui/InputBox.h"

#include "ui/tests/ScriptedDialogs.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct InputCase {
    const char* name;
    // Typed into whatever has the keyboard once the box is up.
    std::wstring typed;
    // Then, how the user ends the box.
    std::function<void(ui::InputBox& box)> end;
    std::wstring answer;
};

void PrintTo(const InputCase& value, std::ostream* out) {
    *out << value.name;
}

// Posts both halves of a key press, so that they pass through the box's message loop; the last
// argument is a repeat count of one.
void PostKey(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 1);
}

class InputBoxTest : public ::testing::TestWithParam<InputCase> {
protected:
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }
    testwindow::ScriptedDialogs dialogs_;
};

TEST_P(InputBoxTest, GivesTheTextTypedOnOkAndTheDefaultOtherwise) {
    auto owner = testwindow::Build({400, 300}, {});
    owner->Show();
    bool keyboardInField = false;
    bool ownerDisabled = false;
    std::wstring prompt;
    std::wstring shownText;
    dialogs_.modalScripts.push_back([&](ui::Form& form) {
        auto& box = dynamic_cast<ui::InputBox&>(form);
        // What the script sees is copied out to locals, because the checks run after ShowInputBox
        // has returned and the box is no longer open.
        keyboardInField = GetFocus() == box.Field().Handle();
        ownerDisabled = !IsWindowEnabled(owner->Handle());
        prompt = box.Find(L"PromptLabel")->Caption();
        shownText = box.Field().Text();
        for (wchar_t key : GetParam().typed) {
            // Posted messages wait in the queue and keep their order, so the text reaches the
            // field before the key or click that `end` posts after it.
            PostMessageW(GetFocus(), WM_CHAR, key, 1);
        }
        GetParam().end(box);
    });

    const std::wstring answer = ui::ShowInputBox(owner->Handle(), L"Add", L"Folder's name", L"Viewer");

    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_EQ(dialogs_.modalCaptions, std::vector<std::wstring>{L"Add"});
    EXPECT_EQ(prompt, L"Folder's name");
    EXPECT_EQ(shownText, L"Viewer");
    EXPECT_TRUE(keyboardInField);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
}

// An answer of "Viewer" is the default passed to ShowInputBox: it comes back from Esc, Cancel and
// the close box even though "Pack" was typed, and from Enter when nothing was.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputBoxTest,
    ::testing::Values(
        // The default starts selected: typing replaces it.
        InputCase{"TypedThenEnter", L"Pack",
                  [](ui::InputBox& box) { PostKey(box.Field().Handle(), VK_RETURN); }, L"Pack"},
        InputCase{"TypedThenOkButton", L"\u05EA\u05D5\u05DB\u05E0\u05D4",
                  [](ui::InputBox& box) { PostMessageW(box.Find(L"OkButton")->Handle(), BM_CLICK, 0, 0); },
                  L"\u05EA\u05D5\u05DB\u05E0\u05D4"},
        InputCase{"EnterKeepsTheDefault", L"",
                  [](ui::InputBox& box) { PostKey(box.Field().Handle(), VK_RETURN); }, L"Viewer"},
        InputCase{"TypedThenEsc", L"Pack",
                  [](ui::InputBox& box) { PostKey(box.Field().Handle(), VK_ESCAPE); }, L"Viewer"},
        InputCase{
            "TypedThenCancelButton", L"Pack",
            [](ui::InputBox& box) { PostMessageW(box.Find(L"CancelButton")->Handle(), BM_CLICK, 0, 0); },
            L"Viewer"},
        InputCase{"TypedThenCloseBox", L"Pack",
                  [](ui::InputBox& box) { PostMessageW(box.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
                  L"Viewer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputBoxLayout, WidensForALongPrompt) {
    const std::wstring longPrompt(120, L'W');
    ui::InputBox wide(nullptr, L"Add", longPrompt, L"");
    ui::InputBox narrow(nullptr, L"Add", L"Description", L"");
    const ui::Box label = wide.Find(L"PromptLabel")->Bounds();
    EXPECT_LE(label.Right(), wide.ClientSize().width);
    EXPECT_GT(wide.ClientSize().width, narrow.ClientSize().width);
    // The field has to widen together with the prompt, not just the window round them.
    EXPECT_GE(wide.Field().Bounds().width, label.width);
}

} // namespace
