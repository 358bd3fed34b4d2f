/*
 * Checks how menu files are written, read and refused, using real files in a temporary folder. The
 * tests build a Menu or raw bytes, go through WriteMenuFile, ReadRuntimeMenu and ReadMakerMenu,
 * and compare the fields or the file's exact bytes. The two readers take a slot's action from
 * different keys and differ on missing files and keys, so many tests ask both. Refusals are
 * checked on the save and on CheckMenuValues, which must agree. Table-driven suites share the
 * fixture's folder and path, and take their test names from their cases.
 */
#include "menufile/MenuFile.h"
#include "base/WholeFile.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace menufile;
using namespace testfiles;

// The last line gets its CR LF too, and an empty string becomes a blank line, which the tables
// below use for "no such key".
std::string CrLfLines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Two visible slots with action files, slots 3 to 8 left empty (their boxes ticked, as a new project has).
Menu UtilitiesDisc() {
    Menu menu;
    menu.title = L"Utilities Disc";
    menu.logoPath = L"C:\\Art\\Logo.bmp";
    // The path on the disc is left out on purpose: the writer derives it, so
    // C:\Source\Viewer\setup.exe must appear as Inst01\setup.exe in the expected file.
    menu.slots[0] = {L"Install the viewer", L"Installs the picture viewer on this computer",
                     L"C:\\Source\\Viewer\\setup.exe", L"", true};
    menu.slots[1] = {L"Read me first", L"Opens the release notes", L"C:\\Source\\Docs\\readme.txt", L"",
                     true};
    for (int i = 2; i < kSlotCount; ++i)
        menu.slots[static_cast<std::size_t>(i)].visible = true;
    return menu;
}

// The exact bytes of a new file saved from UtilitiesDisc. An empty slot still gets its folder as
// the action, "Inst03\", and is written as not visible although its box is ticked, because it has
// no caption. Tests search this text for keys and replace them by length, so a changed line here
// means changed lengths there.
const std::string kUtilitiesDiscFile = CrLfLines({
    "[Title]",
    "Caption=Utilities Disc",
    "[Options]",
    "DemoFileName=C:\\Art\\Logo.bmp",
    "[ButtonsCaption]",
    "Button1Caption=Install the viewer",
    "Button2Caption=Read me first",
    "Button3Caption=",
    "Button4Caption=",
    "Button5Caption=",
    "Button6Caption=",
    "Button7Caption=",
    "Button8Caption=",
    "[ButtonsDescription]",
    "Button1Description=Installs the picture viewer on this computer",
    "Button2Description=Opens the release notes",
    "Button3Description=",
    "Button4Description=",
    "Button5Description=",
    "Button6Description=",
    "Button7Description=",
    "Button8Description=",
    "[ButtonsAction]",
    "Button1Action=Inst01\\setup.exe",
    "Button2Action=Inst02\\readme.txt",
    "Button3Action=Inst03\\",
    "Button4Action=Inst04\\",
    "Button5Action=Inst05\\",
    "Button6Action=Inst06\\",
    "Button7Action=Inst07\\",
    "Button8Action=Inst08\\",
    "[History]",
    "ActionTakenFrom1=C:\\Source\\Viewer\\setup.exe",
    "ActionTakenFrom2=C:\\Source\\Docs\\readme.txt",
    "ActionTakenFrom3=",
    "ActionTakenFrom4=",
    "ActionTakenFrom5=",
    "ActionTakenFrom6=",
    "ActionTakenFrom7=",
    "ActionTakenFrom8=",
    "[ButtonsVisible]",
    "Button1Visible=True",
    "Button2Visible=True",
    "Button3Visible=False",
    "Button4Visible=False",
    "Button5Visible=False",
    "Button6Visible=False",
    "Button7Visible=False",
    "Button8Visible=False",
});

// Each test gets a new fixture object and so a folder of its own. No menu file is in it until the
// test writes one.
class MenuFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Declared after the folder, because its initializer needs the folder's path.
    const std::wstring file = folder / fs::path(kMenuFileName);
};

TEST_F(MenuFileTest, UnreadableFileIsEmptyForTheRuntimeAndAnErrorForTheMaker) {
    // A folder where the menu file should be: there, but not readable as a file.
    fs::create_directory(fs::path(file));
    // The runtime reader takes the failure in and gives back a menu with empty texts and hidden
    // slots, just as it must for a missing file.
    const Menu menu = ReadRuntimeMenu(file);
    EXPECT_EQ(menu.title, L"");
    for (const MenuSlot& slot : menu.slots) {
        EXPECT_FALSE(slot.visible);
        EXPECT_EQ(slot.actionOnDisc, L"");
    }
    // The maker's reader lets the failure out. A missing file gives it nullopt instead, so its
    // caller can tell a new project from one it cannot read.
    EXPECT_THROW(ReadMakerMenu(file), Failure);
}

// The 42 keys are the title, the logo and five for each of the 8 slots: caption, description,
// action, source path and visible flag.
TEST_F(MenuFileTest, NewFileHoldsAll42KeysInTheWritersOrder) {
    WriteMenuFile(file, UtilitiesDisc());
    EXPECT_EQ(ReadBytes(file), kUtilitiesDiscFile);
}

TEST_F(MenuFileTest, ExistingFileIsUpdatedInPlace) {
    // A saved file that someone edited: comments, an unknown key, odd case, LF-only lines, moved sections.
    std::string original = kUtilitiesDiscFile;
    original.insert(0, "; made for the spring release\n");
    // 11 is the length of "[Options]\r\n". The replacement changes the header's case, ends its
    // lines with LF alone and adds a key the writer does not know, all of which must outlive the
    // save.
    original.replace(original.find("[Options]\r\n"), 11, "[options]\n\nMusic=theme.wav\n");
    original.replace(original.find("Button2Visible=True"), 19, "button2visible = True ");
    // The [History] section is cut out up to the next header and put back at the end, so the
    // writer has to find it by its name and not by its place.
    const std::size_t history = original.find("[History]");
    const std::size_t visible = original.find("[ButtonsVisible]");
    const std::string historySection = original.substr(history, visible - history);
    original.erase(history, visible - history);
    original += historySection;
    // ActionTakenFrom8 is now the last line and has no line end. The save has to put a value there
    // without adding one.
    original.pop_back(); // no final line end
    original.pop_back();
    WriteBytes(file, original);

    Menu menu = UtilitiesDisc();
    menu.title = L"Tools";
    menu.slots[1].visible = false;
    menu.slots[7] = {L"Extras", L"", L"D:\\x\\tool.exe", L"", true};
    WriteMenuFile(file, menu);

    // Built from the edited bytes and not from the constant, so a difference outside the six
    // replaced values fails the test.
    std::string expected = original;
    expected.replace(expected.find("Caption=Utilities Disc"), 22, "Caption=Tools");
    // The blank before '=' belongs to the untouched part and stays. Both blanks around the old
    // value go, because the write replaces everything after the '='.
    expected.replace(expected.find("button2visible = True "), 22, "button2visible =False");
    expected.replace(expected.find("Button8Caption="), 15, "Button8Caption=Extras");
    expected.replace(expected.find("Button8Action=Inst08\\"), 21, "Button8Action=Inst08\\tool.exe");
    expected.replace(expected.find("Button8Visible=False"), 20, "Button8Visible=True");
    expected.replace(expected.find("ActionTakenFrom8="), 17, "ActionTakenFrom8=D:\\x\\tool.exe");
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(MenuFileTest, FileReadByTheMakerAndSavedAgainIsByteIdentical) {
    Menu menu = UtilitiesDisc();
    menu.title = L"\x05EA\x05E7\x05DC\x05D9\x05D8 \x05DB\x05DC\x05D9\x05DD"; // "disc of tools" in Hebrew
    // This description starts with a quote but does not end with one, so there is no enclosing
    // pair for a read to drop. Losing the quotes would show in the byte comparison after the
    // second save.
    menu.slots[2] = {L"\x05D4\x05EA\x05E7\x05E0\x05D4 \x20AA", L"\"quoted\" inside", L"E:\\\x05D0\\a b.exe",
                     L"", true};
    WriteMenuFile(file, menu);
    const std::string saved = ReadBytes(file);
    // The five letters and the shekel sign take one byte each in the code page, U+20AA being 0xA4,
    // so the file needs no mark.
    EXPECT_NE(saved.find("Button3Caption=\xE4\xFA\xF7\xF0\xE4 \xA4\r\n"), std::string::npos);

    const std::optional<Menu> loaded = ReadMakerMenu(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->title, menu.title);
    EXPECT_EQ(loaded->slots[2].caption, menu.slots[2].caption);
    EXPECT_EQ(loaded->slots[2].actionPath, menu.slots[2].actionPath);
    WriteMenuFile(file, *loaded);
    EXPECT_EQ(ReadBytes(file), saved);
}

TEST_F(MenuFileTest, ReadersTakeTheirOwnActionKey) {
    // The two keys name different files, which a save would not do, so a reader that took the
    // other side's key would show the wrong name.
    WriteBytes(file, CrLfLines({"[ButtonsAction]", "Button2Action=Inst02\\a.exe", "[History]",
                                "ActionTakenFrom2=C:\\src\\b.exe"}));
    const Menu runtime = ReadRuntimeMenu(file);
    EXPECT_EQ(runtime.slots[1].actionOnDisc, L"Inst02\\a.exe");
    EXPECT_EQ(runtime.slots[1].actionPath, L"");
    const std::optional<Menu> maker = ReadMakerMenu(file);
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->slots[1].actionPath, L"C:\\src\\b.exe");
    // A reader fills only its own side of the action; the other field stays empty instead of being
    // derived.
    EXPECT_EQ(maker->slots[1].actionOnDisc, L"");
}

TEST_F(MenuFileTest, WrittenMenuReadsBackOnBothSides) {
    WriteMenuFile(file, UtilitiesDisc());
    const Menu runtime = ReadRuntimeMenu(file);
    const std::optional<Menu> maker = ReadMakerMenu(file);
    ASSERT_TRUE(maker);
    EXPECT_EQ(runtime.title, L"Utilities Disc");
    EXPECT_EQ(maker->logoPath, L"C:\\Art\\Logo.bmp");
    EXPECT_EQ(runtime.slots[0].actionOnDisc, L"Inst01\\setup.exe");
    EXPECT_EQ(maker->slots[0].actionPath, L"C:\\Source\\Viewer\\setup.exe");
    EXPECT_EQ(runtime.slots[1].description, L"Opens the release notes");
    // The saved menu had every box ticked, but a slot without a caption is written as "False", so
    // the ticks of slots 3 to 8 do not come back in the maker either.
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(runtime.slots[i].visible, i < 2) << "slot " << i + 1;
        EXPECT_EQ(maker->slots[i].visible, i < 2) << "slot " << i + 1;
    }
}

TEST_F(MenuFileTest, MissingFileIsEmptyForTheRuntimeAndAbsentForTheMaker) {
    const Menu runtime = ReadRuntimeMenu(file);
    EXPECT_EQ(runtime.title, L"");
    EXPECT_EQ(runtime.logoPath, L"");
    for (const MenuSlot& slot : runtime.slots) {
        EXPECT_EQ(slot.caption, L"");
        EXPECT_EQ(slot.actionOnDisc, L"");
        EXPECT_FALSE(slot.visible);
    }
    // No menu at all, unlike the runtime's empty one: a file that exists but holds few keys still
    // gives a menu, as the next test shows.
    EXPECT_FALSE(ReadMakerMenu(file));
}

TEST_F(MenuFileTest, MakerReadsMissingKeysEmptyAndTicked) {
    WriteBytes(file, CrLfLines({"[Title]", "Caption=Only a title"}));
    const std::optional<Menu> maker = ReadMakerMenu(file);
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->title, L"Only a title");
    for (const MenuSlot& slot : maker->slots) {
        EXPECT_EQ(slot.caption, L"");
        EXPECT_EQ(slot.actionPath, L"");
        // A missing flag counts as ticked for the maker. The runtime takes the same gap as hidden,
        // which the "missing" case of the table below pins down.
        EXPECT_TRUE(slot.visible);
    }
}

// One spelling of slot 4's visible flag and what the two readers make of it. They part only where
// the key is absent or commented out.
struct VisibleCase {
    const char* name;
    const char* line; // in [ButtonsVisible]; empty: no such line
    bool runtimeShows;
    bool makerTicks;
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const VisibleCase& c, std::ostream* out) {
    *out << c.name;
}

class VisibleFlag : public MenuFileTest, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(VisibleFlag, OnlyExactlyTrueCounts) {
    const VisibleCase& c = GetParam();
    // The slot has a caption, so a missing one cannot be the reason it is hidden. An empty line in
    // the case leaves the section without a key.
    WriteBytes(file, CrLfLines({"[ButtonsCaption]", "Button4Caption=Four", "[ButtonsVisible]", c.line}));
    EXPECT_EQ(ReadRuntimeMenu(file).slots[3].visible, c.runtimeShows);
    // The result is used without a test for nullopt, because the file was written two steps
    // before.
    EXPECT_EQ(ReadMakerMenu(file)->slots[3].visible, c.makerTicks);
}

// The key matches in any case, but the value must be exactly "True". Blanks outside the quotes are
// dropped, then one pair of quotes, and nothing more: "True" in quotes counts, while " True " in
// quotes keeps its inner blanks and does not.
INSTANTIATE_TEST_SUITE_P(
    Table, VisibleFlag,
    ::testing::Values(VisibleCase{"True", "Button4Visible=True", true, true},
                      VisibleCase{"key_in_other_case", "bUTTON4vISIBLE=True", true, true},
                      VisibleCase{"blanks_around", "Button4Visible=  True\t", true, true},
                      VisibleCase{"quoted", "Button4Visible=\"True\"", true, true},
                      VisibleCase{"quoted_with_blanks", "Button4Visible=\" True \"", false, false},
                      VisibleCase{"lower_case", "Button4Visible=true", false, false},
                      VisibleCase{"upper_case", "Button4Visible=TRUE", false, false},
                      VisibleCase{"one", "Button4Visible=1", false, false},
                      VisibleCase{"yes", "Button4Visible=Yes", false, false},
                      VisibleCase{"empty", "Button4Visible=", false, false},
                      VisibleCase{"False", "Button4Visible=False", false, false},
                      VisibleCase{"missing", "", false, true},
                      VisibleCase{"commented_out", ";Button4Visible=True", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A box and a caption as the maker holds them, and the flag the file must get from the two
// together.
struct WrittenVisibleCase {
    const char* name;
    bool ticked;
    const wchar_t* caption;
    const char* written;
};

void PrintTo(const WrittenVisibleCase& c, std::ostream* out) {
    *out << c.name;
}

class WrittenVisibleFlag : public MenuFileTest, public ::testing::WithParamInterface<WrittenVisibleCase> {};

TEST_P(WrittenVisibleFlag, TrueOnlyWhenTickedAndCaptioned) {
    Menu menu;
    menu.slots[4].visible = GetParam().ticked;
    menu.slots[4].caption = GetParam().caption;
    WriteMenuFile(file, menu);
    // The line ends on both sides make the search match the whole line, so neither a longer key
    // nor a longer value can pass for it.
    EXPECT_NE(ReadBytes(file).find(std::string("\r\nButton5Visible=") + GetParam().written + "\r\n"),
              std::string::npos);
}

// Only an empty caption turns the flag off. A single blank is a caption to the writer, although a
// later read would drop the blank.
INSTANTIATE_TEST_SUITE_P(Table, WrittenVisibleFlag,
                         ::testing::Values(WrittenVisibleCase{"ticked_with_caption", true, L"Five", "True"},
                                           WrittenVisibleCase{"ticked_without_caption", true, L"", "False"},
                                           WrittenVisibleCase{"unticked_with_caption", false, L"Five",
                                                              "False"},
                                           WrittenVisibleCase{"blank_caption_counts", true, L" ", "True"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ActionOnDisc, IsTheSlotFolderAndTheFileName) {
    // The slot number counts from 1 and is written with two digits; of the source path only the
    // file name is kept.
    EXPECT_EQ(ActionOnDisc(3, L"C:\\Setups\\App\\setup.exe"), L"Inst03\\setup.exe");
    // Without a file the folder stands alone with its backslash, which is what the file holds for
    // an empty slot.
    EXPECT_EQ(ActionOnDisc(2, L""), L"Inst02\\");
    // A path relative to a drive has no backslash, so the colon has to end the folder part as
    // well; otherwise "D:" would land in the name.
    EXPECT_EQ(ActionOnDisc(1, L"D:setup.exe"), L"Inst01\\setup.exe");
    EXPECT_EQ(ActionOnDisc(8, L"readme.txt"), L"Inst08\\readme.txt");
}

// The function spoils one value of a menu that could be saved before, and the field is how the
// refusal must name that value, with slots counted from 1.
struct UnsavableCase {
    const char* name;
    std::function<void(Menu&)> spoil;
    const wchar_t* field;
};

void PrintTo(const UnsavableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnsavableValue : public MenuFileTest, public ::testing::WithParamInterface<UnsavableCase> {};

TEST_P(UnsavableValue, IsNamedAndNothingIsWritten) {
    Menu menu = UtilitiesDisc();
    GetParam().spoil(menu);
    const std::wstring fresh = folder / "fresh.Lum";
    WriteBytes(file, kUtilitiesDiscFile);
    // The same save is tried on a file that exists and on one that does not, because a refusal
    // that came after the writing had begun would leave a different trace in each.
    for (const std::wstring& target : {file, fresh}) {
        try {
            WriteMenuFile(target, menu);
            // FAIL returns from the test at once, so the second target is not tried after a wrong
            // success.
            FAIL() << "saved a value the file cannot hold";
        } catch (const UnsavableMenuValue& refused) {
            EXPECT_EQ(refused.Field(), GetParam().field);
            // A search backwards from position 0 can match only at the start, so this asks whether
            // the text begins with the field's name.
            EXPECT_EQ(refused.Text().rfind(L"The " + std::wstring(GetParam().field) + L" holds ", 0), 0u)
                << "text: " << std::string(refused.Text().begin(), refused.Text().end());
        }
    }
    // The old file must keep its bytes and the new one must not appear: the values have to be
    // checked before the first write.
    EXPECT_EQ(ReadBytes(file), kUtilitiesDiscFile);
    EXPECT_FALSE(fs::exists(FsPath(fresh)));
}

TEST_P(UnsavableValue, IsFoundByTheCheckBeforeAnyWrite) {
    Menu menu = UtilitiesDisc();
    // The menu must pass before it is spoiled; otherwise the refusal below could come from another
    // value.
    EXPECT_NO_THROW(CheckMenuValues(menu));
    GetParam().spoil(menu);
    // Stays empty if the save refuses nothing, and the comparison of the two texts then fails.
    std::wstring written;
    try {
        WriteMenuFile(folder / "fresh.Lum", menu);
    } catch (const UnsavableMenuValue& refused) {
        written = refused.Text();
    }
    try {
        CheckMenuValues(menu);
        FAIL() << "the check passed a value the file cannot hold";
    } catch (const UnsavableMenuValue& refused) {
        EXPECT_EQ(refused.Field(), GetParam().field);
        EXPECT_EQ(refused.Text(), written);
    }
}

// The code counts slots from 0 and the field names from 1, so slots[2] is "slot 3". Line breaks
// matter because the rest of such a value would read as a key of its own, as "Button5Visible=True"
// would. 2048 is one more than a read gives back. The long action path has 10 + 2040 = 2050
// characters, while its name would just fit after "Inst06\" with 7 + 2040 = 2047, so it is the
// source path that is refused there.
INSTANTIATE_TEST_SUITE_P(
    Table, UnsavableValue,
    ::testing::Values(
        UnsavableCase{"title_nul", [](Menu& m) { m.title = std::wstring(L"a\0b", 3); }, L"title"},
        UnsavableCase{"caption_unpaired_surrogate", [](Menu& m) { m.slots[2].caption = L"a\xD800"; },
                      L"caption of slot 3"},
        UnsavableCase{"description_line_break",
                      [](Menu& m) { m.slots[4].description = L"one\r\nButton5Visible=True"; },
                      L"description of slot 5"},
        UnsavableCase{"action_file_line_feed", [](Menu& m) { m.slots[1].actionPath = L"C:\\a\n.exe"; },
                      L"action file of slot 2"},
        // Longer than a read gives back: the next Open would cut it, and the Save after that store the cut.
        UnsavableCase{"title_too_long", [](Menu& m) { m.title = std::wstring(2048, L't'); }, L"title"},
        UnsavableCase{"description_too_long",
                      [](Menu& m) { m.slots[2].description = std::wstring(3000, L'\x05D0'); },
                      L"description of slot 3"},
        UnsavableCase{"action_path_too_long",
                      [](Menu& m) { m.slots[5].actionPath = L"C:\\Setups\\" + std::wstring(2040, L'f'); },
                      L"action file of slot 6"},
        // A slot's settings that the menu would never start.
        UnsavableCase{"arguments_tab", [](Menu& m) { m.starts[0].arguments = L"/S\t/norestart"; },
                      L"command line of slot 1"},
        UnsavableCase{"arguments_line_break", [](Menu& m) { m.starts[3].arguments = L"/S\r\n/x"; },
                      L"command line of slot 4"},
        UnsavableCase{"arguments_c1_control", [](Menu& m) { m.starts[3].arguments = L"/S\x85"; },
                      L"command line of slot 4"},
        UnsavableCase{"arguments_too_long", [](Menu& m) { m.starts[7].arguments = std::wstring(2048, L'a'); },
                      L"command line of slot 8"},
        UnsavableCase{"address_file_scheme", [](Menu& m) { m.starts[1].webAddress = L"file:///C:/x.exe"; },
                      L"web address of slot 2"},
        UnsavableCase{"address_script_scheme",
                      [](Menu& m) { m.starts[1].webAddress = L"javascript:alert(1)"; },
                      L"web address of slot 2"},
        UnsavableCase{"address_without_scheme", [](Menu& m) { m.starts[1].webAddress = L"www.example.com"; },
                      L"web address of slot 2"},
        UnsavableCase{"address_scheme_alone", [](Menu& m) { m.starts[1].webAddress = L"https://"; },
                      L"web address of slot 2"},
        UnsavableCase{"address_line_feed",
                      [](Menu& m) { m.starts[6].webAddress = L"https://example.com/\nButton7Visible=True"; },
                      L"web address of slot 7"},
        UnsavableCase{"address_delete_character", [](Menu& m) { m.starts[6].webAddress = L"mailto:a\x7F@b"; },
                      L"web address of slot 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFileTest, AnOverlongValueIsNamedWithItsLength) {
    Menu menu = UtilitiesDisc();
    // 3000 is far past the limit, so the text has to give the value's real length and not just the
    // limit.
    menu.slots[2].description = std::wstring(3000, L'd');
    try {
        CheckMenuValues(menu);
        FAIL() << "a description a read would cut was taken";
    } catch (const UnsavableMenuValue& refused) {
        EXPECT_EQ(refused.Text(), L"The description of slot 3 holds 3000 characters, more than the 2047 the "
                                  L"menu file can give back");
    }
}

// Button<N>Action holds "Inst0<N>\" before the action file's name: a name that fits ActionTakenFrom<N>
// can still be too long there, and only the name is the user's to change.
struct LongNameCase {
    const char* name;
    std::string fileBytes; // the menu file before the save; empty: none
    std::wstring actionPath;
    // The whole text is compared, because its unit, characters or bytes of UTF-8, follows from the
    // form of the file already there.
    std::wstring text;
};

void PrintTo(const LongNameCase& c, std::ostream* out) {
    *out << c.name;
}

// Counts characters, not units: a character outside the first 65536 takes two UTF-16 units, so
// 1020 of them fill 2040.
std::wstring EmojiTimes(std::size_t count) {
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text += Emoji();
    return text;
}

// The limit for the name is what "Inst08\" leaves of the 2047: 2047 - 7 = 2040. The names here are
// one unit longer.
const std::wstring kNameTooLong =
    L"The action file of slot 8 has a name of 2041 characters, more than the 2040 the "
    L"menu file can give back after \"Inst08\\\": rename the file or choose one "
    L"with a shorter name";

class ActionFileName : public MenuFileTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(ActionFileName, TooLongForTheDiscSideIsNamedAsTheUserSeesIt) {
    const LongNameCase& c = GetParam();
    // An existing file must be there before the save, because its mark decides whether the name is
    // counted in units or in bytes.
    if (!c.fileBytes.empty())
        WriteBytes(file, c.fileBytes);
    Menu menu = UtilitiesDisc();
    menu.slots[7].actionPath = c.actionPath;
    try {
        WriteMenuFile(file, menu);
        FAIL() << "saved an action whose disc side a read would cut";
    } catch (const UnsavableMenuValue& refused) {
        EXPECT_EQ(refused.Field(), L"action file of slot 8");
        EXPECT_EQ(refused.Text(), c.text);
    }
    try {
        // The check is given the path here. Without it, it could not know that the save will go
        // into a UTF-8 file with its tighter limit.
        CheckMenuValues(menu, file);
        FAIL() << "the check before the save passed what the save refuses";
    } catch (const UnsavableMenuValue& refused) {
        EXPECT_EQ(refused.Text(), c.text);
    }
    // Whether or not there was a file before, the refused save must leave the folder as it found
    // it.
    if (c.fileBytes.empty())
        EXPECT_FALSE(fs::exists(FsPath(file)));
    else
        EXPECT_EQ(ReadBytes(file), c.fileBytes);
}

// In the folder case the source path, 10 + 2041 = 2051, is over the limit as well, and the refusal
// must still speak of the name. The 1100 letters of the last case would fit in a windows-1255 or
// UTF-16 file; only at two bytes each do they pass 2040.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionFileName,
    ::testing::Values(
        LongNameCase{"name_alone", "", std::wstring(2041, L'f'), kNameTooLong},
        LongNameCase{"in_a_folder", "", L"C:\\Setups\\" + std::wstring(2041, L'f'), kNameTooLong},
        // 1020 pairs and a letter: UTF-16 units, as the file counts them.
        LongNameCase{"pairs", "", L"C:\\" + EmojiTimes(1020) + L"f", kNameTooLong},
        // 1100 letters of two bytes each: bytes, as a UTF-8 file counts them.
        LongNameCase{"utf8_file", "\xEF\xBB\xBF[Title]\r\nCaption=Tools\r\n",
                     L"C:\\" + std::wstring(1100, L'\x05D0'),
                     L"The action file of slot 8 has a name of 2200 bytes of UTF-8 text, more than the 2040 "
                     L"the menu file can give back after \"Inst08\\\": rename the file or choose one with a "
                     L"shorter name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFileTest, TheLongestActionFileNameOfAUtf8FileReadsBackWhole) {
    WriteBytes(file, "\xEF\xBB\xBF[Title]\r\nCaption=Tools\r\n");
    Menu menu = UtilitiesDisc();
    // 1020 letters of two bytes make 2040, and "Inst08\" brings them to exactly 2047. The source
    // path, 3 + 2040 = 2043 bytes, fits too.
    menu.slots[7].actionPath = L"C:\\" + std::wstring(1020, L'\x05D0');
    // Expects no exception: one thrown here would fail the test before the save is tried.
    CheckMenuValues(menu, file);
    WriteMenuFile(file, menu);
    EXPECT_EQ(ReadBytes(file).substr(0, 3), "\xEF\xBB\xBF");
    // The whole name must come back, so the limit of the check and the cut of the read have to be
    // the same number.
    EXPECT_EQ(ReadRuntimeMenu(file).slots[7].actionOnDisc, L"Inst08\\" + std::wstring(1020, L'\x05D0'));
    EXPECT_EQ(ReadMakerMenu(file)->slots[7].actionPath, menu.slots[7].actionPath);
}

TEST_F(MenuFileTest, ValuesOfTheLongestLengthReadBackWhole) {
    Menu menu = UtilitiesDisc();
    // 2047 is the last length that is taken; the tables above refuse 2048. The letters here are
    // ASCII and Hebrew, so the new file counts one byte for each.
    menu.title = std::wstring(2047, L't');
    menu.slots[7].description = std::wstring(2047, L'\x05D0');
    // Its name fills Button1Action, "Inst01\\" and the name, to the last character.
    menu.slots[0].actionPath = L"C:\\" + std::wstring(2040, L'f');
    WriteMenuFile(file, menu);
    const std::optional<Menu> read = ReadMakerMenu(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, menu.title);
    EXPECT_EQ(read->slots[7].description, menu.slots[7].description);
    EXPECT_EQ(read->slots[0].actionPath, menu.slots[0].actionPath);
}

TEST_F(MenuFileTest, ReadOnlyMenuFileGivesUnableToWrite) {
    WriteBytes(file, kUtilitiesDiscFile);
    // The title is changed after this, so the save has something to write and cannot pass by
    // leaving the file alone.
    MakeReadOnly(file);
    Menu menu = UtilitiesDisc();
    menu.title = L"Changed";
    try {
        WriteMenuFile(file, menu);
        FAIL() << "a read-only menu file was written";
    } catch (const wholefile::WriteFailure& failure) {
        EXPECT_EQ(failure.Text(), L"Unable to write to " + file);
    }
    EXPECT_EQ(ReadBytes(file), kUtilitiesDiscFile);
    // The menu file must be alone in the folder: a failed save may not leave its temporary file
    // behind.
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"InstAP.Lum"});
}

TEST_F(MenuFileTest, MissingProjectFolderGivesUnableToWrite) {
    const std::wstring inMissing = folder / (fs::path("Demo") / fs::path(kMenuFileName));
    EXPECT_THROW(WriteMenuFile(inMissing, UtilitiesDisc()), wholefile::WriteFailure);
    // The save does not create the missing folder, so a mistyped project path brings no new folder
    // into being.
    EXPECT_FALSE(fs::exists(folder.Path() / "Demo"));
}

// The saved file of the Utilities Disc in each form a reader takes.
struct SavedForm {
    const char* name;
    std::string bytes;
    // Differs from the first bytes when the save changes the file's form.
    std::string saved; // after a save of the same menu
};

void PrintTo(const SavedForm& c, std::ostream* out) {
    *out << c.name;
}

std::string Utf16File(const std::string& ascii) {
    return "\xFF\xFE" + Utf16Ascii(ascii);
}

class MenuFileForm : public MenuFileTest, public ::testing::WithParamInterface<SavedForm> {};

TEST_P(MenuFileForm, ReadsAsTheWindows1255FileOnBothSidesAndSavesAsIt) {
    const std::wstring windows1255File = folder / "ansi.Lum";
    WriteBytes(windows1255File, kUtilitiesDiscFile);
    WriteBytes(file, GetParam().bytes);
    // Whole menus are compared, so the form on disk may leave no trace in a field, such as a mark
    // at the start of the first section's name.
    EXPECT_EQ(ReadRuntimeMenu(file), ReadRuntimeMenu(windows1255File));
    EXPECT_EQ(ReadMakerMenu(file), ReadMakerMenu(windows1255File));
    // The menu is saved over the file in its own form, so this shows which form the writer keeps
    // and which it gives up.
    WriteMenuFile(file, UtilitiesDisc());
    EXPECT_EQ(ReadBytes(file), GetParam().saved);
}

// UTF-8 with a mark stays UTF-8 even when the code page could hold the text, while UTF-16 falls
// back to windows-1255 as soon as it can.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuFileForm,
    // UTF-16 holding nothing the code page lacks gives the bytes every older reader takes.
    ::testing::Values(SavedForm{"utf16", Utf16File(kUtilitiesDiscFile), kUtilitiesDiscFile},
                      SavedForm{"utf8", "\xEF\xBB\xBF" + kUtilitiesDiscFile,
                                "\xEF\xBB\xBF" + kUtilitiesDiscFile}),
    [](const auto& info) { return std::string(info.param.name); });

// Every script, through the writer and both readers; what the code page holds keeps today's bytes.
struct Language {
    const char* name;
    std::wstring text;
    // Whether the code page holds the whole text, so that a new file is saved without a mark.
    bool windows1255;
};

void PrintTo(const Language& c, std::ostream* out) {
    *out << c.name;
}

// Some literals are split because a hex escape takes in every hex digit after it: without the
// break, the "c" of "cole" would join \x00E9 and change the character. In the mixed case the
// Hebrew fits the code page and the Russian does not, and that is enough to move the whole file to
// UTF-16.
std::vector<Language> Languages() {
    return {
        {"french",
         L"Caf\x00E9 cr\x00E8me \x00E0 l'\x00E9"
         L"cole",
         false},
        {"german",
         L"M\x00FCller Stra\x00DF"
         L"e \x00C4rger",
         false},
        {"russian", L"\x0423\x0441\x0442\x0430\x043D\x043E\x0432\x043A\x0430", false},
        {"greek", L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC", false},
        {"arabic", L"\x0627\x0644\x0639\x0631\x0628\x064A\x0629", false},
        {"chinese", L"\x5B89\x88C5", false},
        {"emoji", L"Go " + Emoji() + L"!", false},
        {"hebrew_and_russian", L"\x05E9\x05DC\x05D5\x05DD \x041C\x0438\x0440", false},
        {"hebrew", L"\x05D4\x05EA\x05E7\x05E0\x05D4 \x20AA", true},
    };
}

class LanguageTest : public MenuFileTest, public ::testing::WithParamInterface<Language> {};

TEST_P(LanguageTest, IsSavedAndReadBackOnBothSides) {
    const std::wstring& text = GetParam().text;
    Menu menu = UtilitiesDisc();
    menu.title = text;
    menu.logoPath = L"C:\\Users\\" + text + L"\\Logo.bmp";
    menu.slots[0].caption = text;
    menu.slots[1].description = text;
    // The text stands in the folder and in the name, so the source path carries it twice and the
    // path on the disc once.
    menu.slots[7].actionPath = L"C:\\" + text + L"\\" + text + L".exe";
    WriteMenuFile(file, menu);

    const std::string bytes = ReadBytes(file);
    // No file was there before, so the form follows from the text alone: the UTF-16 mark must be
    // there exactly when the code page is too small.
    EXPECT_EQ(bytes.starts_with("\xFF\xFE"), !GetParam().windows1255);
    const std::optional<Menu> maker = ReadMakerMenu(file);
    ASSERT_TRUE(maker);
    EXPECT_TRUE(maker->title == text && maker->logoPath == menu.logoPath);
    EXPECT_TRUE(maker->slots[0].caption == text && maker->slots[1].description == text);
    EXPECT_TRUE(maker->slots[7].actionPath == menu.slots[7].actionPath);
    const Menu disc = ReadRuntimeMenu(file);
    EXPECT_TRUE(disc.title == text && disc.slots[0].caption == text && disc.slots[1].description == text);
    // The folder part of the source path is gone; what follows "Inst08\" is the name alone.
    EXPECT_TRUE(disc.slots[7].actionOnDisc == L"Inst08\\" + text + L".exe");

    // A second save of what was read changes no byte.
    WriteMenuFile(file, *maker);
    // Also covers the form: a file that became UTF-16 in the first save must stay so, because its
    // text still does not fit the code page.
    EXPECT_EQ(ReadBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageTest, ::testing::ValuesIn(Languages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFileTest, Utf8MarkedMenuFileKeepsItsMarkAndTakesAnyText) {
    // D7 90 is the UTF-8 form of U+05D0. Read as windows-1255 the two bytes would be two other
    // characters, so the title shows that the mark was heeded.
    WriteBytes(file, "\xEF\xBB\xBF[Title]\r\nCaption=\xD7\x90\r\n");
    EXPECT_EQ(ReadRuntimeMenu(file).title, L"\x05D0");
    Menu menu = UtilitiesDisc();
    // The code page lacks this character, which would turn an unmarked file to UTF-16.
    menu.title = L"\x4E2D";
    WriteMenuFile(file, menu);
    const std::string saved = ReadBytes(file);
    // Only the start of the file is compared: the title changes in its place, right behind the
    // mark, and the sections that were missing come after it.
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF[Title]\r\nCaption=\xE4\xB8\xAD\r\n", 0), 0u);
    EXPECT_EQ(ReadRuntimeMenu(file).title, L"\x4E2D");
}

} // namespace
