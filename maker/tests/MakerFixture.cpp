/*
 * Runs the maker inside the test process and drives it with window messages, while the modal
 * windows it opens take their answers from queues in `dialogs`. An answer is queued before the
 * command that needs it, because SendMessageW returns only when the handler, with any modal window
 * it ran, has finished. The helpers that read log lines, bytes and folder trees then see the
 * finished result.
 */
#include "maker/tests/MakerFixture.h"

#include "ui/tests/Pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace maker_test {

std::wstring WindowText(HWND window) {
    // Holds 255 characters and the terminator, so a longer text is cut. A failed call leaves the
    // zeros, which give an empty string.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::function<void(ui::Form&)> TypeNameAndCreate(std::wstring name) {
    // The name is captured by value because the script runs after this function has returned.
    return [name](ui::Form& prompt) {
        prompt.Get<ui::Edit>(L"Edit1").SetText(name);
        prompt.Get<ui::PushButton>(L"BitBtn2").Click();
    };
}

MakerTest::MakerTest() {
    // Installed before the program exists, so that a dialog opened during its start is scripted
    // too.
    ui::SetDialogsForTesting(&dialogs);
    program_ = std::make_unique<TrellisProgram>(folder.Path(), nullptr);
    Editor().Show();
}

MakerTest::~MakerTest() {
    // The program ends while the scripted dialogs are still installed.
    program_.reset();
    ui::SetDialogsForTesting(nullptr);
}

void MakerTest::RestartProgram() {
    // Without this reset the new program would be constructed while the old one still ran over the
    // same folder.
    program_.reset();
    program_ = std::make_unique<TrellisProgram>(folder.Path(), nullptr);
    Editor().Show();
}

void MakerTest::Command(const wchar_t* name) const {
    SendMessageW(Editor().Handle(), WM_COMMAND, MAKEWPARAM(Editor().MenuItem(name).Id(), 0), 0);
}

void MakerTest::PopupOn(ui::Control& control, const wchar_t* item) {
    dialogs.popupChoices.push_back(item ? Editor().MenuItem(item).Id() : 0);
    POINT screen{5, 5};
    // WM_CONTEXTMENU carries screen coordinates.
    ClientToScreen(control.Handle(), &screen);
    SendMessageW(control.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control.Handle()),
                 MAKELPARAM(screen.x, screen.y));
}

void MakerTest::NewProject(const std::wstring& name) {
    dialogs.modalScripts.push_back(TypeNameAndCreate(name));
    Command(L"New1");
}

void MakerTest::OpenProject(const std::wstring& file) {
    dialogs.openFileAnswers.push_back(file);
    Command(L"Open1");
}

void MakerTest::FillSlot(int slot, const std::wstring& caption, const std::wstring& description,
                         const std::wstring& action, bool visible) {
    Editor().SlotCaptionEdit(slot).SetText(caption);
    Editor().SlotDescriptionEdit(slot).SetText(description);
    // An empty action skips the dialog and leaves the slot's present action as it is.
    if (!action.empty()) {
        // Chosen with the slot's "Action" button.
        dialogs.openFileAnswers.push_back(action);
        Editor().SlotActionButton(slot).Click();
    }
    // Set last, so the caller's value stands whatever the earlier steps did to the box.
    Editor().SlotVisibleBox(slot).SetChecked(visible);
}

std::vector<std::wstring> MakerTest::LogLines() const {
    std::vector<std::wstring> lines;
    const ui::ListBox& list = Program().LogForm.LogListBox();
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back(list.Item(i));
    }
    return lines;
}

std::string MakerTest::ReadBytes(const std::wstring& relative) const {
    // Binary mode keeps line ends and byte order marks as they are on disk.
    std::ifstream in(std::filesystem::path(folder.PathOf(relative)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool MakerTest::Exists(const std::wstring& relative) const {
    // True for a folder as well as a file.
    return GetFileAttributesW(folder.PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> MakerTest::TreeOf(const std::wstring& relative) const {
    const std::filesystem::path root(folder.PathOf(relative));
    std::vector<std::wstring> entries;
    // Throws when the folder does not exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::wstring name = entry.path().lexically_relative(root).wstring();
        for (wchar_t& c : name) {
            c = c == L'/' ? L'\\' : c;
        }
        entries.push_back(entry.is_directory() ? name + L"\\" : name);
    }
    // Directory iteration has no fixed order, so sorting makes two trees comparable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace maker_test
