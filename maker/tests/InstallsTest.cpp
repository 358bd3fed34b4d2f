// The editor's catalog commands: the catalog window shown, and the checked entries filling slots.
#include "maker/tests/MakerFixture.h"

#include "ui/ListView.h"
#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using fixture::MenuText;
using maker_test::MakerTest;

// The constructor leaves a catalog of four entries and eight slots with known old text and no
// action, so a test can tell a filled slot from an untouched one. Choose queues its answer for the
// window that opens next, so it has to come before the command that opens the catalog.
class InstallsTest : public MakerTest {
protected:
    InstallsTest() {
        // Row numbers follow the Install keys, 0 to 3. Two entries are incomplete on purpose:
        // Fonts (row 1) has no description and Broken (row 3) has no action.
        folder.WriteFile(L"Installs\\Details.ini",
                         MenuText({"[Buttons]", "Install0=Viewer", "Install1=Fonts", "Install2=Runtime",
                                   "Install3=Broken", "[Descriptions]", "Install0=Shows pictures",
                                   "Install2=Needed by all", "[Actions]", "Install0=Viewer\\setup.exe",
                                   "Install1=Fonts\\fonts.exe", "Install2=Runtime\\install.exe"}));
        // The slots can be filled once a project exists, because the editor must be enabled for
        // it.
        NewProject(L"Demo");
        for (int slot = 1; slot <= 8; ++slot) {
            FillSlot(slot, L"Old " + std::to_wstring(slot), L"Old description", L"", false);
        }
    }

    // The user ticks `rows` in the catalog window and presses "Assign" (or "Close").
    void Choose(std::initializer_list<int> rows, bool assign = true) {
        dialogs.modalScripts.push_back([rows, assign](ui::Form& installs) {
            for (int row : rows) {
                installs.Get<ui::ListView>(L"TheListView").SetChecked(row, true);
            }
            installs.Get<ui::PushButton>(assign ? L"Button1" : L"Button2").Click();
        });
    }

    void ExpectSlot(int slot, const std::wstring& caption, const std::wstring& description,
                    const std::wstring& action) {
        EXPECT_EQ(Editor().SlotCaptionEdit(slot).Text(), caption) << slot;
        EXPECT_EQ(Editor().SlotDescriptionEdit(slot).Text(), description) << slot;
        // The hint of the action button carries the slot's full path, below the Installs folder.
        // An empty action expects an empty hint, not the path of the folder.
        EXPECT_EQ(Editor().SlotActionButton(slot).Hint(),
                  action.empty() ? L"" : folder.PathOf(L"Installs\\" + action))
            << slot;
        // The slots start hidden, so a ticked box shows that the filling itself made the slot
        // visible.
        EXPECT_EQ(Editor().SlotVisibleBox(slot).Checked(), !action.empty()) << slot;
    }

    void ExpectUntouched(int slot) {
        ExpectSlot(slot, L"Old " + std::to_wstring(slot), L"Old description", L"");
    }
};

TEST_F(InstallsTest, InstallsFillsFromSlotOneWithTheCheckedRowsInOrder) {
    // Row 1 is left out, yet no slot is skipped: row 0 goes to slot 1 and row 2 to slot 2.
    Choose({0, 2});
    Command(L"Installs1");
    EXPECT_EQ(dialogs.modalCaptions.back(), L"Available Installs");
    ExpectSlot(1, L"Viewer", L"Shows pictures", L"Viewer\\setup.exe");
    ExpectSlot(2, L"Runtime", L"Needed by all", L"Runtime\\install.exe");
    for (int slot = 3; slot <= 8; ++slot) {
        ExpectUntouched(slot);
    }
}

TEST_F(InstallsTest, InsertFromInstallsStartsAtTheSlotItWasOpenedOnAndStopsAtTheLast) {
    // Three entries meet two free places. Viewer takes slot 7, Fonts takes slot 8, and Runtime is
    // dropped without wrapping round to slot 1.
    Choose({0, 1, 2});
    PopupOn(Editor().SlotDescriptionEdit(7), L"InsertFromInstalls1");
    for (int slot = 1; slot <= 6; ++slot) {
        ExpectUntouched(slot);
    }
    ExpectSlot(7, L"Viewer", L"Shows pictures", L"Viewer\\setup.exe");
    // Fonts has no description in the catalog, so the slot's old description is replaced by an
    // empty one, not kept.
    ExpectSlot(8, L"Fonts", L"", L"Fonts\\fonts.exe");
}

// Without a file the slot's path would be the catalog folder itself, which the next Build would copy whole.
TEST_F(InstallsTest, AnEntryWithoutAnActionFillsNoSlotAndIsNamedInAWarning) {
    // Broken uses up no slot, so Runtime still lands in slot 2.
    Choose({0, 3, 2});
    Command(L"Installs1");
    ExpectSlot(1, L"Viewer", L"Shows pictures", L"Viewer\\setup.exe");
    ExpectSlot(2, L"Runtime", L"Needed by all", L"Runtime\\install.exe");
    for (int slot = 3; slot <= 8; ++slot) {
        ExpectUntouched(slot);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The mask separates the icon from the button bits held in the same flags.
    EXPECT_EQ(dialogs.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_NE(dialogs.messages[0].text.find(L"\"Broken\""), std::wstring::npos);
}

TEST_F(InstallsTest, CloseChangesNoSlot) {
    Choose({0, 1}, false);
    Command(L"Installs1");
    for (int slot = 1; slot <= 8; ++slot) {
        ExpectUntouched(slot);
    }
}

} // namespace
