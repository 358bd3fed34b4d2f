// Trellis.exe started as a user starts it: once, twice, and beside a running installer.
#include "places/Places.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using harness::Process;
using harness::WaitUntil;

// A program folder holding the maker, and an installer of a disc beside it.
class Folders {
public:
    // `told`: the user was told where projects are kept at an earlier start.
    explicit Folders(bool told = true) : maker_(L"TrellisStart"), disc_(L"TrellisStartDisc") {
        fs::copy_file(harness::BuiltFile(TRELLIS_EXE), maker_.Path() / L"Trellis.exe");
        if (told) {
            places::RememberPlacesTold(places::FindPlaces(ProgramFolder()));
        }
        const fs::path installer = harness::BuiltFile(INSTALLER_EXE);
        fs::copy_file(installer, disc_.Path() / L"installer.exe");
        fs::copy(installer.parent_path() / L"Wiz", disc_.Path() / L"Wiz", fs::copy_options::recursive);
    }
    std::wstring ProgramFolder() const { return maker_.Path().wstring() + L"\\"; }
    Process StartTrellis() const { return Process(maker_.Path() / L"Trellis.exe", maker_.Path()); }
    Process StartInstaller() const { return Process(disc_.Path() / L"installer.exe", disc_.Path()); }

private:
    harness::TemporaryFolder maker_;
    harness::TemporaryFolder disc_;
};

// The window of ours with this caption; the taskbar entry of the same title is another class.
HWND WaitForWindow(const Process& process, const wchar_t* caption) {
    HWND window = nullptr;
    WaitUntil([&] { return (window = harness::FindWindowOf(process.Id(), caption, L"UiForm")) != nullptr; });
    return window;
}

TEST(TrellisStartTest, ASecondCopyIsRefusedWhileTheFirstRuns) {
    Folders folders;
    Process first = folders.StartTrellis();
    HWND editor = WaitForWindow(first, L"Trellis");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(harness::TextOf(GetWindow(editor, GW_OWNER)), L"Trellis")
        << "the taskbar entry carries the title";

    Process later = folders.StartTrellis();
    const harness::InformationBox box = harness::WaitForInformationBox(later);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"\"Trellis\" was already started...");
    EXPECT_EQ(harness::FindWindowOf(later.Id(), L"Trellis", L"UiForm"), nullptr)
        << "the later copy shows no editor";
    harness::PressOk(box);
    EXPECT_EQ(later.WaitForExit(), 0u);
    EXPECT_TRUE(first.Running());

    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
}

// The first start says where projects and the catalog are kept, in one box over the editor; later
// starts say nothing.
TEST(TrellisStartTest, TheFirstStartSaysOnceWhereProjectsAreKept) {
    const Folders folders(false);
    {
        Process first = folders.StartTrellis();
        const harness::InformationBox box = harness::WaitForMessageBox(first, L"Trellis");
        ASSERT_NE(box.window, nullptr) << "no notice at the first start";
        EXPECT_EQ(box.text, places::PlacesText(places::FindPlaces(folders.ProgramFolder())));
        EXPECT_NE(box.text.find(folders.ProgramFolder()), std::wstring::npos)
            << testing::PrintToString(box.text);
        harness::PressOk(box);
        HWND editor = WaitForWindow(first, L"Trellis");
        ASSERT_NE(editor, nullptr);
        PostMessageW(editor, WM_CLOSE, 0, 0);
        EXPECT_EQ(first.WaitForExit(), 0u);
    }
    Process again = folders.StartTrellis();
    HWND editor = WaitForWindow(again, L"Trellis");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(harness::FindWindowOf(again.Id(), L"Trellis", L"#32770"), nullptr) << "told once only";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(again.WaitForExit(), 0u);
}

TEST(TrellisStartTest, ARunningInstallerIsNotTakenForTheMaker) {
    Folders folders;
    Process installer = folders.StartInstaller();
    HWND menu = WaitForWindow(installer, L"Install Wizard");
    ASSERT_NE(menu, nullptr);

    Process maker = folders.StartTrellis();
    HWND editor = WaitForWindow(maker, L"Trellis");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(harness::FindWindowOf(maker.Id(), L"Information", L"#32770"), nullptr);
    EXPECT_TRUE(installer.Running());

    PostMessageW(editor, WM_CLOSE, 0, 0);
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(maker.WaitForExit(), 0u);
    EXPECT_EQ(installer.WaitForExit(), 0u);
}

// Started from a program folder it cannot write (tools/locked-folder.sh, with Trellis.exe and a catalog in
// it), the maker comes up and keeps its catalog in the user's application data, copied there at once.
TEST(TrellisStartTest, FromAProgramFolderItCannotWriteItKeepsTheCatalogInTheUsersFolder) {
    const fs::path program = harness::BuiltFile(LOCKED_FOLDER);
    ASSERT_TRUE(fs::exists(program / L"Trellis.exe"));
    const places::UserFolders user = places::TheUsersFolders();
    const fs::path home = fs::path(user.appData) / L"Trellis";
    const fs::path projects = fs::path(user.documents) / L"Trellis Projects";
    const auto clear = [&] {
        std::error_code ignored;
        fs::remove_all(home, ignored);
        fs::remove_all(projects, ignored);
    };
    clear();
    fs::create_directories(home);
    // Told at an earlier start: the notice would stand in front of the editor.
    places::RememberPlacesTold(places::FindPlaces(program.wstring() + L"\\", user));
    {
        Process trellis(program / L"Trellis.exe", program);
        HWND editor = WaitForWindow(trellis, L"Trellis");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(fs::exists(home / L"Installs\\Details.ini"));
        EXPECT_TRUE(fs::exists(home / L"Installs\\Tools\\setup.exe"));
        EXPECT_TRUE(fs::is_directory(projects));
        EXPECT_FALSE(fs::exists(home / L"Installs.copying"));
        PostMessageW(editor, WM_CLOSE, 0, 0);
        EXPECT_EQ(trellis.WaitForExit(), 0u);
    }
    clear();
}

} // namespace
