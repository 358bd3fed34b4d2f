#pragma once
// A menu folder in the temporary folder, made file by file for one test and removed after it.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

// A menu file's text from its lines, joined as the profile functions write them (CR LF). The bytes are
// windows-1255: Hebrew letters are written as their single bytes ("\xF9" for shin).
std::string MenuText(const std::vector<std::string>& lines);

class MenuFolder {
public:
    // A fresh folder holding Wiz\Exit1.bmp and Wiz\Exit2.bmp (see kNormalMark, kHoverMark).
    MenuFolder();
    ~MenuFolder();
    MenuFolder(const MenuFolder&) = delete;
    MenuFolder& operator=(const MenuFolder&) = delete;

    // The folder with a trailing backslash, as the window takes it.
    std::wstring Path() const;
    std::wstring PathOf(const std::wstring& relative) const { return Path() + relative; }

    void WriteMenu(const std::string& bytes) const { WriteFile(L"InstAP.Lum", bytes); }
    void WriteFile(const std::wstring& relative, const std::string& bytes) const;
    // A 24-bit bitmap file `width` x `height` whose pixel (x, y) has colour(x, y).
    void WriteBitmap(const std::wstring& relative, int width, int height,
                     const std::function<COLORREF(int, int)>& colour) const;
    void MakeFolder(const std::wstring& relative) const;
    void Remove(const std::wstring& relative) const;

private:
    std::filesystem::path root_;
};

// The Exit pictures of every fixture: a 32 x 32 square on a plain background with a mark of one colour in
// its middle that nothing else in the window shows.
inline constexpr COLORREF kNormalMark = RGB(255, 0, 0);
inline constexpr COLORREF kHoverMark = RGB(0, 0, 255);
void WriteExitPicture(const MenuFolder& folder, const std::wstring& relative, COLORREF background,
                      COLORREF mark);

} // namespace fixture
