// The slot settings window, reached from a slot's pop-up menu by mouse and by keyboard, and the disc icon
// chooser of the Options window: what the user sets is what Save writes and Open gives back.
#include "maker/SlotSettings.h"
#include "maker/tests/MakerFixture.h"
#include "ui/PushButton.h"
#include "ui/tests/Keyboard.h"
#include "ui/tests/Pointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using maker_test::MakerTest;

// Clicks into `field`, selects what it holds and types `text` over it, as the user does.
void TypeInto(ui::Edit& field, const std::wstring& text) {
    // A failed ASSERT leaves only this helper and not the test that called it, so the test goes on
    // with its next step.
    ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(field.Handle())));
    // End and then Shift+Home selects the whole line wherever the click put the caret, so the
    // typing replaces the old text.
    keyboard::Press(VK_END);
    keyboard::PressWith(VK_SHIFT, VK_HOME);
    keyboard::Type(text);
    // Typed keys arrive as messages, so the field holds the text only after they have been pumped.
    ASSERT_TRUE(pointer::PumpUntil([&] { return field.Text() == text; })) << "typed " << field.Text().size();
}

void ClickOn(ui::Control& control) {
    ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(control.Handle())));
    // Gives the click's messages time to be handled before the next step relies on them.
    pointer::PumpFor(std::chrono::milliseconds(50));
}

TEST_F(MakerTest, SlotSettingsFromThePopUpMenuAreSavedAndOpenedAgain) {
    NewProject(L"Demo");
    FillSlot(3, L"Setup", L"Installs it", folder.PathOf(L"Sources\\App\\setup.exe"), true);
    std::wstring caption;
    // Queued before the menu is opened, because the script has to run while the window is modal,
    // inside the PopupOn call below. The caption is copied out as the form may be gone afterwards.
    dialogs.modalScripts.push_back([&](ui::Form& form) {
        // A cast to a reference throws std::bad_cast when some other form was opened, so the
        // script cannot go on with the wrong window.
        auto& settings = dynamic_cast<TSlotSettingsForm&>(form);
        caption = settings.Caption();
        TypeInto(settings.ArgumentsEdit(), L"/S /config=\"%DISC%\\Inst03\\setup.ini\"");
        ClickOn(settings.AdminBox());
        ClickOn(settings.CloseBox());
        ClickOn(*settings.Find(L"OkButton"));
    });
    PopupOn(Editor().SlotCaptionEdit(3), L"SlotSettings1");
    EXPECT_EQ(caption, L"Slot 3 Settings");
    const menufile::SlotStart expected{.arguments = L"/S /config=\"%DISC%\\Inst03\\setup.ini\"",
                                       .runAsAdministrator = true,
                                       .webAddress = L"",
                                       .closeMenu = true};
    // Slots are numbered from 1 and starts from 0, so slot 3 is starts[2].
    EXPECT_EQ(Editor().EditorMenu().starts[2], expected);
    EXPECT_EQ(Editor().EditorMenu().starts[1], menufile::SlotStart{}) << "only the slot it was opened on";
    EXPECT_TRUE(Editor().Modified());

    Command(L"Save2");
    const std::string menu = ReadBytes(L"Demo\\InstAP.Lum");
    // The section and key are matched together with their line ends, which proves that the quotes,
    // backslashes and %DISC% reach the file unchanged.
    EXPECT_NE(
        menu.find("\r\n[ButtonsArguments]\r\nButton3Arguments=/S /config=\"%DISC%\\Inst03\\setup.ini\"\r\n"),
        std::string::npos)
        << menu;
    // After a restart the settings can only come from the file and not from the editor's memory.
    RestartProgram();
    OpenProject(folder.PathOf(L"Demo\\InstAP.Lum"));
    EXPECT_EQ(Editor().EditorMenu().starts[2], expected);
    EXPECT_FALSE(Editor().Modified());
}

TEST_F(MakerTest, TheKeyboardReachesTheSlotSettingsAndCancelKeepsThem) {
    NewProject(L"Demo");
    Editor().Session().Menu().starts[4].webAddress = L"https://example.com/";
    // Shift+F10 goes to the control with the focus, and that is how the menu learns which slot is
    // meant: the field of slot 5 leads to starts[4].
    SetFocus(Editor().SlotDescriptionEdit(5).Handle());
    pointer::PumpFor(std::chrono::milliseconds(50));
    // The choice must be waiting before the keys are pressed, since the scripted menu takes its
    // answer as soon as it opens.
    dialogs.popupChoices.push_back(Editor().MenuItem(L"SlotSettings1").Id());
    std::wstring shown;
    dialogs.modalScripts.push_back([&](ui::Form& form) {
        auto& settings = dynamic_cast<TSlotSettingsForm&>(form);
        shown = settings.WebAddressEdit().Text();
        // The field is changed before Esc, so the old address at the end shows that the edit was
        // dropped and not that there was none.
        TypeInto(settings.WebAddressEdit(), L"https://example.org/");
        keyboard::Press(VK_ESCAPE);
    });
    keyboard::PressWith(VK_SHIFT, VK_F10);
    ASSERT_TRUE(pointer::PumpUntil([&] { return !dialogs.modalCaptions.empty(); }));
    pointer::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(dialogs.modalCaptions.back(), L"Slot 5 Settings");
    EXPECT_EQ(shown, L"https://example.com/");
    EXPECT_EQ(Editor().Session().Menu().starts[4].webAddress, L"https://example.com/")
        << "Esc keeps what was there";
}

TEST_F(MakerTest, AnAddressTheMenuWouldRefuseIsNamedAndTheWindowStaysForAFix) {
    NewProject(L"Demo");
    dialogs.modalScripts.push_back([&](ui::Form& form) {
        auto& settings = dynamic_cast<TSlotSettingsForm&>(form);
        TypeInto(settings.WebAddressEdit(), L"ftp://example.com/setup.exe");
        ClickOn(*settings.Find(L"OkButton"));
        // The refusal must have been shown before the window is checked; otherwise the check could
        // pass before OK was handled at all.
        ASSERT_TRUE(pointer::PumpUntil([&] { return !dialogs.messages.empty(); }));
        EXPECT_TRUE(IsWindowVisible(settings.Handle())) << "the window closed with a refused address";
        TypeInto(settings.WebAddressEdit(), L"mailto:help@example.com");
        ClickOn(*settings.Find(L"OkButton"));
    });
    PopupOn(Editor().SlotCaptionEdit(1), L"SlotSettings1");
    // Exactly one message: the second address is accepted without another.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(
        dialogs.messages[0].text.find(L"The web address of slot 1 holds \"ftp://example.com/setup.exe\""),
        std::wstring::npos)
        << std::string(dialogs.messages[0].text.begin(), dialogs.messages[0].text.end());
    EXPECT_EQ(Editor().Session().Menu().starts[0].webAddress, L"mailto:help@example.com");
}

TEST_F(MakerTest, ClearButtonClearsTheSlotsSettingsToo) {
    NewProject(L"Demo");
    Editor().Session().Menu().starts[1] = {
        .arguments = L"/S", .runAsAdministrator = true, .webAddress = L"", .closeMenu = true};
    // A setting in the neighbouring slot, to show that clearing slot 2 touches starts[1] alone.
    Editor().Session().Menu().starts[2].arguments = L"/kept";
    PopupOn(Editor().SlotCaptionEdit(2), L"ClearButton1");
    EXPECT_EQ(Editor().Session().Menu().starts[1], menufile::SlotStart{});
    EXPECT_EQ(Editor().Session().Menu().starts[2].arguments, L"/kept");
}

TEST_F(MakerTest, TheDiscIconIsChosenInTheOptionsWindow) {
    NewProject(L"Demo");
    dialogs.openFileAnswers = {L"C:\\Art\\Disc.ico"};
    // The first click opens the file dialog, answered by the path queued above; the second closes
    // the window and keeps the choice.
    dialogs.modalScripts.push_back([](ui::Form& options) {
        options.Get<ui::PushButton>(L"DiscIconButton").Click();
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    EXPECT_EQ(Editor().EditorMenu().discIconPath, L"C:\\Art\\Disc.ico");
    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.openFileRequests[0].title, L"Disc Icon");
    EXPECT_EQ(dialogs.openFileRequests[0].filter, L"Icon Files|*.ico");
}

} // namespace
