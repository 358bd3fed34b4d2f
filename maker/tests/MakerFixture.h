#pragma once
// The maker as it starts, in-process, over a program folder of its own, with every modal answer
// scripted: the test drives it through its real windows, menus and buttons.
#include "maker/Program.h"
#include "runtime/tests/MenuFolder.h"
#include "ui/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace maker_test {

// The window's text as another program reads it: through the window's own thread.
std::wstring WindowText(HWND window);

// What the user does in the name prompt: types `name` and presses "Ent - Create".
std::function<void(ui::Form&)> TypeNameAndCreate(std::wstring name);

class MakerTest : public ::testing::Test {
protected:
    MakerTest();
    ~MakerTest() override;

    TTrellisForm& Editor() const { return program_->TrellisForm; }
    TrellisProgram& Program() const { return *program_; }

    // Ends the program's windows and starts them afresh over the same program folder.
    void RestartProgram();
    // Chooses the menu item `name` of the editor as a click in the menu would.
    void Command(const wchar_t* name) const;
    // Opens the slot pop-up menu on `control` with a right click and chooses `item` (nothing for null).
    void PopupOn(ui::Control& control, const wchar_t* item);
    // Project > New, answering the prompt with `name`.
    void NewProject(const std::wstring& name);
    // Project > Open, choosing `file` in the dialog.
    void OpenProject(const std::wstring& file);

    // Fills slot `slot` as a user would: caption, description, the action file through the "Action"
    // button's dialog, the visible box. The editor must be enabled.
    void FillSlot(int slot, const std::wstring& caption, const std::wstring& description,
                  const std::wstring& action, bool visible);

    std::vector<std::wstring> LogLines() const;
    // The bytes of a file under the program folder; empty when there is none.
    std::string ReadBytes(const std::wstring& relative) const;
    bool Exists(const std::wstring& relative) const;
    // Everything under the folder `relative`, sorted, as paths relative to it; folders end in a backslash.
    std::vector<std::wstring> TreeOf(const std::wstring& relative) const;

    fixture::MenuFolder folder;
    testwindow::ScriptedDialogs dialogs;

private:
    std::unique_ptr<TrellisProgram> program_;
};

} // namespace maker_test
