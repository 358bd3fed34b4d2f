// The test harness itself: a scripted modal window must close by the script's doing, or the test fails.
#include "ui/tests/ScriptedDialogs.h"

#include "ui/tests/Keyboard.h"
#include "ui/tests/TestWindow.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Shows a small window with a cancel button modally, under the scripted dialogs with `script` queued (none
// for nullopt), and gives the modal result.
int ShowScripted(std::optional<testwindow::ModalScript> script) {
    testwindow::ScriptedDialogs dialogs;
    ui::SetDialogsForTesting(&dialogs);
    auto form = testwindow::Build({200, 80}, {{.name = L"Cancel",
                                               .kind = ui::ControlKind::PushButton,
                                               .bounds = {100, 50, 90, 25},
                                               .caption = L"Cancel",
                                               .cancelButton = true,
                                               .modalResult = IDNO}});
    if (script) {
        dialogs.modalScripts.push_back(*script);
    }
    const int result = dialogs.ShowModal(*form);
    ui::SetDialogsForTesting(nullptr);
    return result;
}

TEST(ScriptedDialogsTest, AWindowClosedByTheScriptsKeyGivesItsResult) {
    EXPECT_EQ(ShowScripted([](ui::Form&) { keyboard::Press(VK_ESCAPE); }), IDNO);
}

TEST(ScriptedDialogsTest, AWindowTheScriptLeavesOpenFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ShowScripted([](ui::Form&) {}), "the script left the modal window open");
}

TEST(ScriptedDialogsTest, AWindowShownWithoutAScriptFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ShowScripted(std::nullopt), "a modal window was shown without a script");
}

TEST(ScriptedDialogsTest, AScriptMaySayItLeavesTheWindowOpen) {
    EXPECT_EQ(ShowScripted(testwindow::LeavingOpen([](ui::Form&) {})), IDCANCEL);
}

} // namespace
