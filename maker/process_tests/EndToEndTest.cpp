// A disc made the way a user makes one, with both programs as whole processes driven from outside:
// Trellis creates a project, fills slot 1 through the real file-open dialog and builds; the installer
// of the built disc then shows the slot and has the shell start its program.
#include "places/Places.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using harness::Process;
using harness::TextOf;
using harness::WaitUntil;

// The file-name field of the file-open dialog: explorer-style dialogs keep it in a combo box, older
// ones (and some Wine versions) in an edit.
constexpr int kExplorerFileNameField = 0x47C; // cmb13
constexpr int kClassicFileNameField = 0x480;  // edt1

// The direct children of `parent` of window class `className`, in z-order (for our panels, tab order).
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(harness::ClassOf(child).c_str(), className) == 0) {
            children.push_back(child);
        }
    }
    return children;
}

// The first direct child of `parent` of that class with exactly this text; null when there is none.
HWND ChildWithText(HWND parent, const wchar_t* className, const std::wstring& text) {
    for (HWND child : ChildrenOfClass(parent, className)) {
        if (TextOf(child) == text) {
            return child;
        }
    }
    return nullptr;
}

// A window at any depth under `root` of that class with exactly this text, visible or not.
HWND DescendantWithText(HWND root, const wchar_t* className, const std::wstring& text) {
    struct Search {
        const wchar_t* className;
        const std::wstring& text;
        HWND found;
    } search{className, text, nullptr};
    EnumChildWindows(
        root,
        [](HWND child, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            if (_wcsicmp(harness::ClassOf(child).c_str(), s.className) == 0 && TextOf(child) == s.text) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible top-level window of `process` with this caption and class, once it is up; null when none came.
HWND WaitForWindow(const Process& process, const std::wstring& caption, const wchar_t* className) {
    HWND window = nullptr;
    WaitUntil([&] { return (window = harness::FindWindowOf(process.Id(), caption, className)) != nullptr; });
    return window;
}

// Chooses from the menu bar with the keyboard: the key-menu command (F10) selects the first item, the
// arrows move and Enter opens a sub-menu at its first item or chooses. Wine keeps a program's menus out
// of other processes' reach (GetMenuItemID fails from here), so the items are reached by position.
void ChooseFromMenuBar(HWND window, int item, int subItem = -1) {
    auto press = [window](WPARAM key) { PostMessageW(window, WM_KEYDOWN, key, 1); };
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    for (int i = 0; i < item; ++i) {
        press(VK_RIGHT);
    }
    press(VK_RETURN);
    if (subItem >= 0) {
        for (int i = 0; i < subItem; ++i) {
            press(VK_DOWN);
        }
        press(VK_RETURN);
    }
}

// The menu bar's items: "Project" (its first item "New"), "Options", "Build", ...
constexpr int kProjectMenu = 0;
constexpr int kNewItem = 0;
constexpr int kBuildMenu = 2;

void SetText(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The text a control holds, asked of the control itself: an edit of another process keeps its text
// where GetWindowText does not look.
std::wstring ControlText(HWND control) {
    std::wstring text(static_cast<size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// A program folder as users get it (the maker, the installer beside it with its Wiz pictures and
// Autorun.inf), and a source folder whose setup program is the shell probe.
class ProgramFolder {
public:
    ProgramFolder() : folder_(L"EndToEnd") {
        fs::copy_file(harness::BuiltFile(TRELLIS_EXE), folder_.Path() / L"Trellis.exe");
        // Told where projects are kept at an earlier start: the notice would stand in front of the editor.
        places::RememberPlacesTold(places::FindPlaces(folder_.Path().wstring() + L"\\"));
        const fs::path installer = harness::BuiltFile(INSTALLER_EXE);
        fs::copy_file(installer, folder_.Path() / L"installer.exe");
        fs::copy(installer.parent_path() / L"Wiz", folder_.Path() / L"Wiz", fs::copy_options::recursive);
        fs::copy_file(installer.parent_path() / L"Autorun.inf", folder_.Path() / L"Autorun.inf");
        fs::create_directories(SetupProgram().parent_path() / L"Data");
        fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), SetupProgram());
        std::ofstream(SetupProgram().parent_path() / L"Data" / L"notes.txt") << "installed alongside";
    }

    fs::path Path(const std::wstring& relative = {}) const { return folder_.Path() / relative; }
    fs::path SetupProgram() const { return folder_.Path() / L"Sources" / L"App" / L"setup.exe"; }

private:
    harness::TemporaryFolder folder_;
};

TEST(EndToEndTest, ADiscBuiltInTrellisStartsItsSlotProgramThroughTheShell) {
    const std::wstring title = L"Demo Disc";
    const std::wstring caption = L"Install App";
    ProgramFolder folder;

    // Trellis: Project > New, named Demo in the prompt.
    Process trellis(folder.Path(L"Trellis.exe"), folder.Path());
    ASSERT_TRUE(trellis.Started()) << "Trellis.exe did not start";
    HWND editor = WaitForWindow(trellis, L"Trellis", L"UiForm");
    ASSERT_NE(editor, nullptr) << "the editor window \"Trellis\" did not appear";
    std::vector<HWND> panels;
    for (HWND child = GetWindow(editor, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(harness::ClassOf(child).c_str(), L"Button") != 0) {
            panels.push_back(child);
        }
    }
    ASSERT_EQ(panels.size(), 1u) << "the editor should hold its buttons and one panel";
    HWND panel = panels.front();
    EXPECT_FALSE(IsWindowEnabled(panel)) << "the editor takes no input before a project exists";

    ChooseFromMenuBar(editor, kProjectMenu, kNewItem);
    HWND prompt = WaitForWindow(trellis, L"New Project", L"UiForm");
    ASSERT_NE(prompt, nullptr) << "the name prompt \"New Project\" did not appear";
    const std::vector<HWND> promptEdits = ChildrenOfClass(prompt, L"Edit");
    ASSERT_EQ(promptEdits.size(), 1u) << "the name prompt has no single edit";
    HWND create = ChildWithText(prompt, L"Button", L"Ent - Create");
    ASSERT_NE(create, nullptr) << "the name prompt has no \"Ent - Create\" button";
    SetText(promptEdits.front(), L"Demo");
    PostMessageW(create, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(prompt) && IsWindowEnabled(panel); }))
        << "the editor was not enabled after New named Demo";

    // The title and slot 1: caption, "Visible", and the action file chosen with "Action".
    const std::vector<HWND> edits = ChildrenOfClass(panel, L"Edit");
    ASSERT_EQ(edits.size(), 17u) << "the panel should hold the title edit and two edits per slot";
    SetText(edits[0], title);
    SetText(edits[1], caption);
    EXPECT_EQ(ControlText(edits[1]), caption);
    HWND visible = ChildWithText(panel, L"Button", L"Visible");
    HWND action = ChildWithText(panel, L"Button", L"Action");
    ASSERT_NE(visible, nullptr) << "slot 1 has no \"Visible\" box";
    ASSERT_NE(action, nullptr) << "slot 1 has no \"Action\" button";
    SendMessageW(visible, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(visible, BM_GETCHECK, 0, 0), BST_CHECKED)
        << "slot 1's \"Visible\" box was not checked";

    PostMessageW(action, BM_CLICK, 0, 0);
    // The dialog is titled with the slot's caption.
    HWND dialog = WaitForWindow(trellis, caption, L"#32770");
    ASSERT_NE(dialog, nullptr) << "the file-open dialog titled with slot 1's caption did not appear";
    HWND fileName = GetDlgItem(dialog, kExplorerFileNameField);
    if (fileName == nullptr) {
        fileName = GetDlgItem(dialog, kClassicFileNameField);
    }
    ASSERT_NE(fileName, nullptr) << "the file-open dialog has no file-name field";
    SetText(fileName, folder.SetupProgram().wstring());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
        << "the file-open dialog did not close on OK with " << folder.SetupProgram();

    // Build, until the disc is assembled and the log's "Close" is available again.
    ChooseFromMenuBar(editor, kBuildMenu);
    const fs::path slotProgram = folder.Path(L"Demo\\Inst01\\setup.exe");
    const fs::path discProgram = folder.Path(L"Demo\\installer.exe");
    HWND log = nullptr;
    HWND close = nullptr;
    const bool built = WaitUntil([&] {
        if (log == nullptr &&
            (log = harness::FindWindowOf(trellis.Id(), L"Proccessing...", L"UiForm")) != nullptr) {
            close = ChildWithText(log, L"Button", L"Close");
        }
        return fs::exists(slotProgram) && fs::exists(discProgram) && close != nullptr &&
               IsWindowEnabled(close);
    });
    ASSERT_TRUE(built) << (fs::exists(slotProgram) ? "" : "Demo\\Inst01\\setup.exe did not appear; ")
                       << (fs::exists(discProgram) ? "" : "Demo\\installer.exe did not appear; ")
                       << (log == nullptr     ? "the log window \"Proccessing...\" did not appear"
                           : close == nullptr ? "the log window has no \"Close\" button"
                                              : "the log's \"Close\" was not enabled again");
    EXPECT_TRUE(fs::exists(folder.Path(L"Demo\\Inst01\\Data\\notes.txt")))
        << "the slot's tree was not copied whole";
    EXPECT_TRUE(fs::exists(folder.Path(L"Demo\\Wiz\\Exit1.bmp")));
    EXPECT_TRUE(fs::exists(folder.Path(L"Demo\\Autorun.inf")));
    EXPECT_TRUE(fs::exists(folder.Path(L"Demo\\InstAP.Lum")));

    // The disc: its menu shows the title and slot 1, whose click has the shell open Inst01\setup.exe.
    Process installer(discProgram, folder.Path(L"Demo"));
    ASSERT_TRUE(installer.Started()) << "Demo\\installer.exe did not start";
    HWND menu = WaitForWindow(installer, L"Install Wizard", L"UiForm");
    ASSERT_NE(menu, nullptr) << "the disc's menu window \"Install Wizard\" did not appear";
    EXPECT_NE(DescendantWithText(menu, L"Static", title), nullptr) << "the menu does not show the title";
    HWND slotButton = DescendantWithText(menu, L"Button", caption);
    ASSERT_NE(slotButton, nullptr) << "the menu has no button with slot 1's caption";
    EXPECT_TRUE(IsWindowVisible(slotButton)) << "slot 1's button is hidden";
    const fs::path report = slotProgram.wstring() + L".txt";
    PostMessageW(slotButton, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(report); }))
        << "Demo\\Inst01\\setup.exe.txt did not appear: the shell did not start slot 1's program";

    PostMessageW(menu, WM_CLOSE, 0, 0);
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(installer.WaitForExit(), 0u) << "the installer did not end cleanly on closing its menu";
    EXPECT_EQ(trellis.WaitForExit(), 0u) << "Trellis did not end cleanly on closing its editor";
}

} // namespace
