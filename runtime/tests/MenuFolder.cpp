/*
 * Builds a throwaway directory tree on disk and fills it with menu files and hand-encoded bitmaps.
 * File contents all go through WriteFile, beneath the root the constructor picks; WriteBitmap
 * encodes the whole image in memory first. The destructor deletes the tree, so paths taken from
 * the object are good only during its lifetime.
 */
#include "runtime/tests/MenuFolder.h"

#include <cstdint>
#include <fstream>
#include <random>

namespace fixture {

namespace fs = std::filesystem;

namespace {
// Low byte first, as bitmap headers need; bits above the low 16 are dropped.
void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
} // namespace

std::string MenuText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

MenuFolder::MenuFolder() {
    std::random_device random;
    // Two random numbers keep concurrent tests apart. The root must be set before the pictures are
    // written beneath it.
    root_ = fs::temp_directory_path() /
            ("menu-window-test-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(root_ / "Wiz");
    WriteExitPicture(*this, L"Wiz\\Exit1.bmp", RGB(240, 240, 240), kNormalMark);
    WriteExitPicture(*this, L"Wiz\\Exit2.bmp", RGB(255, 255, 0), kHoverMark);
}

MenuFolder::~MenuFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code error;
    fs::remove_all(root_, error);
}

std::wstring MenuFolder::Path() const {
    return root_.wstring() + L"\\";
}

void MenuFolder::WriteFile(const std::wstring& relative, const std::string& bytes) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    // Binary mode keeps CR LF from becoming CR CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void MenuFolder::WriteBitmap(const std::wstring& relative, int width, int height,
                             const std::function<COLORREF(int, int)>& colour) const {
    // Rows are padded to a multiple of four bytes: width 3 gives 9, stored as 12; width 32 gives
    // 96, unpadded.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string file = "BM";
    Put32(file, 54 + imageBytes);
    Put32(file, 0);
    // Pixels start after the 14-byte file header and 40-byte info header.
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, static_cast<std::uint32_t>(width));
    Put32(file, static_cast<std::uint32_t>(height));
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, BI_RGB);
    Put32(file, imageBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    // A positive height means bottom row first, though colour still counts y from the top.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            row.push_back(static_cast<char>(GetBValue(c)));
            row.push_back(static_cast<char>(GetGValue(c)));
            row.push_back(static_cast<char>(GetRValue(c)));
        }
        row.resize(rowBytes, '\0');
        file += row;
    }
    WriteFile(relative, file);
}

void MenuFolder::MakeFolder(const std::wstring& relative) const {
    fs::create_directories(root_ / relative);
}

void MenuFolder::Remove(const std::wstring& relative) const {
    // Takes a file or a whole folder; a missing one is no error.
    fs::remove_all(root_ / relative);
}

void WriteExitPicture(const MenuFolder& folder, const std::wstring& relative, COLORREF background,
                      COLORREF mark) {
    folder.WriteBitmap(relative, 32, 32, [&](int x, int y) {
        // Covers 8 to 23 both ways, a centred 16 x 16 mark.
        return (x >= 8 && x < 24 && y >= 8 && y < 24) ? mark : background;
    });
}

} // namespace fixture
