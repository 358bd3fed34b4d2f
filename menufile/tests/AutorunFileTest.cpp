/*
 * Checks the bytes DiscAutorunBytes makes from a source file, a title and an icon, and the label
 * AutorunLabel makes from a title. The fixture's tests write their source into a temporary folder,
 * then compare the returned bytes or expect a Failure. The expected strings spell out the line
 * ends, because keeping the untouched bytes is part of what is tested.
 */
#include "menufile/AutorunFile.h"
#include "base/Failure.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace menufile;
using namespace testfiles;

class AutorunFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Must stay below the folder: members are initialized in the order of their declaration, and
    // this path is built from it.
    const std::wstring source = folder / "Autorun.inf";
};

TEST_F(AutorunFileTest, TheShippedFileGetsTheDiscsNameTextAndIcon) {
    WriteBytes(source, "[autorun]\r\nopen=installer.exe\r\nicon=installer.exe\r\n");
    // The icon key is there and changes in its place; label and action are missing and go in after
    // the section's last key.
    EXPECT_EQ(DiscAutorunBytes(source, {L"Tools Disc", L"Disc.ico"}), "[autorun]\r\n"
                                                                      "open=installer.exe\r\n"
                                                                      "icon=Disc.ico\r\n"
                                                                      "label=Tools Disc\r\n"
                                                                      "action=Tools Disc\r\n");
}

TEST_F(AutorunFileTest, TheUsersOwnLinesStayByteForByteAndOnlyOurKeysChange) {
    // Comments, another section before and after, keys in other cases, blanks, LF-only and a missing
    // last line end.
    WriteBytes(source, "; our disc\n"
                       "[DeviceInstall]\r\n"
                       "DriverPath=drivers\r\n"
                       "[AutoRun]\r\n"
                       "open=installer.exe /fast\r\n"
                       "Label = Old name\n"
                       "shell\\readme=Read &Me\r\n"
                       "shell\\readme\\command=notepad readme.txt\r\n"
                       "ICON=setup.exe,1\r\n"
                       "\r\n"
                       "[Content]\r\n"
                       "MusicFiles=false");
    // What follows '=' is replaced, blank included, so "Label = Old name" becomes "Label =Tools
    // Disc" with its LF kept. The new action line goes after ICON, the section's last key, and
    // before the blank line.
    EXPECT_EQ(DiscAutorunBytes(source, {L"Tools Disc", L"installer.exe"}),
              "; our disc\n"
              "[DeviceInstall]\r\n"
              "DriverPath=drivers\r\n"
              "[AutoRun]\r\n"
              "open=installer.exe /fast\r\n"
              "Label =Tools Disc\n"
              "shell\\readme=Read &Me\r\n"
              "shell\\readme\\command=notepad readme.txt\r\n"
              "ICON=installer.exe\r\n"
              "action=Tools Disc\r\n"
              "\r\n"
              "[Content]\r\n"
              "MusicFiles=false");
}

TEST_F(AutorunFileTest, AFileWithoutTheSectionGetsIt) {
    WriteBytes(source, "; nothing here yet\r\n");
    // The new section shows the order of the writes: label, action, icon.
    EXPECT_EQ(DiscAutorunBytes(source, {L"A", L"installer.exe"}),
              "; nothing here yet\r\n[autorun]\r\nlabel=A\r\naction=A\r\nicon=installer.exe\r\n");
}

TEST_F(AutorunFileTest, AnEmptyTitleLeavesTheUsersLabelAndAction) {
    // The icon already has the value asked for, so the whole file must come back unchanged.
    const std::string own = "[autorun]\r\nlabel=Mine\r\naction=Start mine\r\nicon=installer.exe\r\n";
    WriteBytes(source, own);
    EXPECT_EQ(DiscAutorunBytes(source, {L"", L"installer.exe"}), own);
}

TEST_F(AutorunFileTest, HebrewStaysInTheCodePageAndOtherScriptsTurnTheFileToUtf16) {
    WriteBytes(source, "[autorun]\r\nopen=installer.exe\r\n");
    // Each Hebrew letter is one byte of the code page, U+05D3 being 0xE3, so the file needs no
    // mark.
    EXPECT_EQ(DiscAutorunBytes(source, {L"\x05D3\x05D9\x05E1\x05E7", L"installer.exe"}),
              "[autorun]\r\nopen=installer.exe\r\nlabel=\xE3\xE9\xF1\xF7\r\naction=\xE3\xE9\xF1\xF7\r\n"
              "icon=installer.exe\r\n");
    const std::string unicode = DiscAutorunBytes(source, {L"Caf\x00E9 \x5B89\x88C5", L"installer.exe"});
    EXPECT_EQ(unicode.substr(0, 2), "\xFF\xFE");
    // The length 8 is given because the bytes hold zeros, at which a plain literal would end.
    // U+5B89 stands as 89 5B, low byte first.
    EXPECT_NE(unicode.find(Utf16Ascii("label=Caf") + std::string("\xE9\0 \0\x89\x5B\xC5\x88", 8)),
              std::string::npos);
}

TEST_F(AutorunFileTest, AUtf8FileStaysUtf8) {
    // The mark decides the form: the same characters that turn an unmarked file to UTF-16 are
    // written here as three bytes each.
    WriteBytes(source, "\xEF\xBB\xBF[autorun]\r\nopen=installer.exe\r\n");
    EXPECT_EQ(DiscAutorunBytes(source, {L"\x5B89\x88C5", L"installer.exe"}),
              "\xEF\xBB\xBF[autorun]\r\nopen=installer.exe\r\nlabel=\xE5\xAE\x89\xE8\xA3\x85\r\n"
              "action=\xE5\xAE\x89\xE8\xA3\x85\r\nicon=installer.exe\r\n");
}

TEST_F(AutorunFileTest, BrokenTextUnderAMarkIsNamedNotGuessed) {
    // 0xC3 opens a two-byte sequence, but a CR follows it, so the text is not UTF-8 as its mark
    // claims.
    WriteBytes(source, "\xEF\xBB\xBF[autorun]\r\nlabel=\xC3\r\n");
    EXPECT_THROW(DiscAutorunBytes(source, {L"A", L"installer.exe"}), Failure);
}

TEST(AutorunLabel, IsWhatExplorerShowsOfTheTitle) {
    EXPECT_EQ(AutorunLabel(L"Tools Disc"), L"Tools Disc");
    // 32 is the longest label: 32 characters stay whole, and 34 are cut to the first 32.
    const std::wstring longest(32, L'x');
    EXPECT_EQ(AutorunLabel(longest), longest);
    EXPECT_EQ(AutorunLabel(longest + L"yz"), longest);
    // The action keeps the whole title: the AutoPlay prompt has room for it.
    if constexpr (sizeof(wchar_t) == 2) {
        // 31 letters and a pair make 33 units. A cut at 32 would leave the high half alone, so the
        // label ends after the letters.
        const std::wstring split = std::wstring(31, L'x') + L"\xD83D\xDE00";
        EXPECT_EQ(AutorunLabel(split), std::wstring(31, L'x')) << "half a surrogate pair";
    }
}

} // namespace
