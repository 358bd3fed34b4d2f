/*
 * Writes a menu with per-slot start settings to a real file, compares the raw bytes and reads the
 * file back through the maker's reader and the runtime reader. The file tests share one sample
 * menu and the text expected from it, so those two have to change together. The other tests need
 * no file: they check which web addresses and arguments are accepted and how the disc placeholder
 * is replaced.
 */
#include "base/tests/TestFiles.h"
#include "menufile/MenuFile.h"
#include "menufile/SlotStart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace menufile;
using namespace testfiles;

class SlotSettingsTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from `folder`, which has to stay declared first: members are initialised in the order
    // of their declaration.
    const std::wstring file = folder / fs::path(kMenuFileName);
};

// Slot 2 passes arguments and asks for rights, slot 5 opens a web page and closes the menu.
Menu InstallDisc() {
    // Indexes count from 0 and the keys in the file from 1, so slots[1] becomes Button2 and
    // slots[4] becomes Button5.
    Menu menu;
    menu.title = L"Install Disc";
    menu.slots[1] = {L"Install", L"Sets it up", L"C:\\Source\\App\\setup.exe", L"", true};
    menu.starts[1].arguments = L"/S /config=\"%DISC%\\Inst02\\setup.ini\"";
    menu.starts[1].runAsAdministrator = true;
    menu.slots[4] = {L"Web site", L"Opens our pages", L"", L"", true};
    menu.starts[4].webAddress = L"https://example.com/start?a=1&b=2";
    menu.starts[4].closeMenu = true;
    menu.discIconPath = L"C:\\Art\\Disc.ico";
    return menu;
}

// The part of the file after the 42 keys of the menu above.
const std::string kInstallDiscSettings = "[ButtonsArguments]\r\n"
                                         "Button2Arguments=/S /config=\"%DISC%\\Inst02\\setup.ini\"\r\n"
                                         "[ButtonsRunAs]\r\n"
                                         "Button2RunAs=True\r\n"
                                         "[ButtonsWebAddress]\r\n"
                                         "Button5WebAddress=https://example.com/start?a=1&b=2\r\n"
                                         "[ButtonsCloseMenu]\r\n"
                                         "Button5CloseMenu=True\r\n"
                                         "[DiscOptions]\r\n"
                                         "IconFileName=C:\\Art\\Disc.ico\r\n";

TEST_F(SlotSettingsTest, OnlyTheSlotsThatUseThemGetKeysAfterThe42) {
    WriteMenuFile(file, InstallDisc());
    const std::string bytes = ReadBytes(file);
    const std::size_t settings = bytes.find("[ButtonsArguments]");
    // Stops here when the section is missing, as substr(npos) would throw. The next comparison
    // runs to the end of the file, so a key for another slot fails it.
    ASSERT_NE(settings, std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(settings), kInstallDiscSettings);
    EXPECT_NE(bytes.find("Button8Visible=False\r\n[ButtonsArguments]"), std::string::npos)
        << "the settings do not follow the 42 keys";
}

TEST_F(SlotSettingsTest, BothReadersGiveTheSettingsBack) {
    const Menu written = InstallDisc();
    WriteMenuFile(file, written);

    const std::optional<Menu> maker = ReadMakerMenu(file);
    ASSERT_TRUE(maker);
    EXPECT_EQ(*maker, written);

    const Menu runtime = ReadRuntimeMenu(file);
    EXPECT_EQ(runtime.starts, written.starts);
    // The source path C:\Source\App\setup.exe reads back as a path on the disc, in a folder named
    // after the slot's number: slot 2 gives Inst02.
    EXPECT_EQ(runtime.slots[1].actionOnDisc, L"Inst02\\setup.exe");
    EXPECT_EQ(runtime.discIconPath, L"") << "the disc icon is the maker's business";
}

TEST_F(SlotSettingsTest, ClearedSettingsReadBackClearedAndAddNoKeys) {
    // The first write puts the keys in the file. The second finds them there and empties them in
    // place, so a cleared flag is left as `Button2RunAs=` and not as False.
    WriteMenuFile(file, InstallDisc());
    Menu cleared = InstallDisc();
    cleared.starts[1].arguments.clear();
    cleared.starts[1].runAsAdministrator = false;
    cleared.starts[4].webAddress.clear();
    cleared.starts[4].closeMenu = false;
    cleared.discIconPath.clear();
    WriteMenuFile(file, cleared);

    EXPECT_EQ(ReadMakerMenu(file), cleared);
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes.substr(bytes.find("[ButtonsArguments]")), "[ButtonsArguments]\r\n"
                                                              "Button2Arguments=\r\n"
                                                              "[ButtonsRunAs]\r\n"
                                                              "Button2RunAs=\r\n"
                                                              "[ButtonsWebAddress]\r\n"
                                                              "Button5WebAddress=\r\n"
                                                              "[ButtonsCloseMenu]\r\n"
                                                              "Button5CloseMenu=\r\n"
                                                              "[DiscOptions]\r\n"
                                                              "IconFileName=\r\n");
}

TEST_F(SlotSettingsTest, ArgumentsBeyondTheCodePageTurnTheFileToUtf16) {
    Menu menu = InstallDisc();
    // Two characters that windows-1255 lacks are enough to turn the whole file to UTF-16, which
    // starts with the mark FF FE.
    menu.starts[1].arguments = L"/lang=\x65E5\x672C";
    WriteMenuFile(file, menu);
    EXPECT_EQ(ReadBytes(file).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ReadRuntimeMenu(file).starts[1].arguments, menu.starts[1].arguments);

    // These two Hebrew letters are in the code page, so writing over the UTF-16 file gives one
    // byte a character again and no mark before [Title].
    menu.starts[1].arguments = L"/S \x05E2\x05D1";
    WriteMenuFile(file, menu);
    EXPECT_EQ(ReadBytes(file).substr(0, 9), "[Title]\r\n") << "back to windows-1255 once it fits";
}

// Case counts: `true`, `1` and `yes` read as not set. The file holds only these two sections, so
// the reader also has to manage without the other keys.
TEST_F(SlotSettingsTest, AFlagReadsSetOnlyWhenExactlyTrue) {
    WriteBytes(file, "[ButtonsRunAs]\r\nButton1RunAs=true\r\nButton2RunAs=True\r\nButton3RunAs=1\r\n"
                     "[ButtonsCloseMenu]\r\nButton1CloseMenu=yes\r\nButton2CloseMenu=True\r\n");
    const Menu menu = ReadRuntimeMenu(file);
    EXPECT_FALSE(menu.starts[0].runAsAdministrator);
    EXPECT_TRUE(menu.starts[1].runAsAdministrator);
    EXPECT_FALSE(menu.starts[2].runAsAdministrator);
    EXPECT_FALSE(menu.starts[0].closeMenu);
    EXPECT_TRUE(menu.starts[1].closeMenu);
}

struct AddressCase {
    const wchar_t* address;
    bool openable;
};

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, IsOpenedOnlyWithItsSchemeAndNoControlCharacter) {
    const std::wstring address = GetParam().address;
    EXPECT_EQ(IsOpenableWebAddress(address), GetParam().openable);
    // Only the address is filled in, so it alone decides the result. Saving and starting have to
    // agree with IsOpenableWebAddress on each address.
    SlotStart slot;
    slot.webAddress = address;
    EXPECT_EQ(IsStartable(slot), GetParam().openable);
    if (GetParam().openable) {
        EXPECT_NO_THROW(CheckSlotSettings(slot, 1));
    } else {
        EXPECT_THROW(CheckSlotSettings(slot, 1), UnsavableMenuValue);
    }
}

// The scheme may be in any case, and spaces or Hebrew after it are accepted. A bare scheme, a
// space in front, or https: without its slashes is refused. U+009B is a control character just as
// the tab is; its literal is split because the escape would otherwise take the b as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Table, WebAddress,
    ::testing::Values(
        AddressCase{L"https://example.com/", true}, AddressCase{L"HTTPS://EXAMPLE.COM", true},
        AddressCase{L"http://example.com/a b", true}, AddressCase{L"mailto:help@example.com", true},
        AddressCase{L"https://\x05D3\x05D5\x05D2\x05DE\x05D4.il", true}, AddressCase{L"https://", false},
        AddressCase{L"mailto:", false}, AddressCase{L"ftp://example.com", false},
        AddressCase{L"file:///C:/Windows/notepad.exe", false}, AddressCase{L"javascript:alert(1)", false},
        AddressCase{L" https://example.com", false}, AddressCase{L"https:example.com", false},
        AddressCase{L"httpsx://example.com", false}, AddressCase{L"https://example.com/\t", false},
        AddressCase{L"https://a\x9B"
                    L"b",
                    false}));

TEST(SlotStart, ArgumentsWithAControlCharacterAreNeverStarted) {
    SlotStart slot;
    slot.arguments = L"/S /D=%DISC%";
    EXPECT_TRUE(IsStartable(slot));
    slot.arguments = L"/S\n/D";
    EXPECT_FALSE(IsStartable(slot));
    // The length is given because a plain literal would end at the zero character and leave only
    // /S, which hides the case under test.
    slot.arguments = std::wstring(L"/S\0/D", 5);
    EXPECT_FALSE(IsStartable(slot));
}

TEST(SlotStart, DiscFolderStandsForTheRootWhereverItIs) {
    // The placeholder matches only in capitals and with both percent signs. In %%DISC%% the inner
    // %DISC% becomes E: and the outer signs stay, which gives %E:%.
    const struct {
        const wchar_t* arguments;
        const wchar_t* expanded;
    } cases[] = {
        {L"", L""},
        {L"/S /norestart", L"/S /norestart"},
        {L"%DISC%", L"E:"},
        {L"/config=\"%DISC%\\Inst01\\setup.ini\"", L"/config=\"E:\\Inst01\\setup.ini\""},
        {L"%DISC%%DISC%", L"E:E:"},
        {L"%DISC% and %DISC%\\x", L"E: and E:\\x"},
        {L"%disc% %DISC %DISC", L"%disc% %DISC %DISC"},
        {L"%%DISC%%", L"%E:%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithDiscFolder(c.arguments, L"E:"), c.expanded) << c.arguments;
    }
    EXPECT_EQ(WithDiscFolder(L"%DISC%\\a", L"\\\\server\\share\\disc"), L"\\\\server\\share\\disc\\a");
    // Replacement goes on behind the inserted root. Searching the inserted text again would find
    // the placeholder each time and never end.
    EXPECT_EQ(WithDiscFolder(L"x=%DISC%", L"%DISC%"), L"x=%DISC%") << "the root itself is not expanded again";
}

} // namespace
