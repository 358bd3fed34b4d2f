#pragma once
// A disc folder holding copies of the built installer.exe, for the tests that start it as a user does.
#include "ProcessHarness.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace harness {

inline const wchar_t* const kMenuCaption = L"Install Wizard";

// A disc folder with the program under the given file name and its Exit pictures.
class Disc {
public:
    explicit Disc(const std::wstring& stem) : folder_(stem) {
        const std::filesystem::path built = BuiltFile(INSTALLER_EXE);
        std::filesystem::copy(built.parent_path() / L"Wiz", folder_.Path() / L"Wiz",
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path AddProgram(const std::wstring& fileName) const {
        std::filesystem::copy_file(BuiltFile(INSTALLER_EXE), folder_.Path() / fileName);
        return folder_.Path() / fileName;
    }
    Process Start(const std::wstring& fileName) const {
        return Process(folder_.Path() / fileName, folder_.Path());
    }
    const std::filesystem::path& Path() const { return folder_.Path(); }
    void WriteFile(const std::wstring& relative, const std::string& bytes) const {
        std::filesystem::create_directories((folder_.Path() / relative).parent_path());
        std::ofstream(folder_.Path() / relative, std::ios::binary) << bytes;
    }

private:
    TemporaryFolder folder_;
};

// The menu window of a started copy, once it is up.
inline HWND WaitForMenu(const Process& process) {
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = FindWindowOf(process.Id(), kMenuCaption)) != nullptr; });
    return menu;
}

// The child button of `menu` whose window text is `caption`.
inline HWND ButtonCaptioned(HWND menu, const std::wstring& caption) {
    std::pair<const std::wstring*, HWND> search{&caption, nullptr};
    EnumChildWindows(
        menu,
        [](HWND child, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<std::pair<const std::wstring*, HWND>*>(data);
            if (ClassOf(child) == L"Button" && TextOf(child) == *found->first) {
                found->second = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// A click on `button` of another process, as its window receives one from the mouse.
inline void ClickButton(HWND button) {
    RECT client{};
    GetClientRect(button, &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(button, WM_LBUTTONUP, 0, middle);
}

} // namespace harness
