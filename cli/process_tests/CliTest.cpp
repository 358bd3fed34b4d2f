// trellis-cli.exe as a script meets it: each command's main path, its failures and its usage errors, with
// real arguments, exit codes and captured output.
#include "cli/process_tests/CliFolder.h"
#include "foldertree/tests/TempTree.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clitest::CliResult;
using clitest::ReadBytes;

// Hebrew and Latin: "Disc shalom".
const std::wstring kTitle = L"Disc \u05E9\u05DC\u05D5\u05DD";
// The same title in three encodings: kTitle goes in on the command line, this one is what JSON
// output must hold, and kTitle1255 is what the menu file must hold. U+05E9, for instance, is the
// bytes D7 A9 here and the single byte F9 in windows-1255.
const std::string kTitleUtf8 = "Disc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
const std::string kTitle1255 = "Disc \xF9\xEC\xE5\xED";

// Compared whole and in order with what `new` prints, so a changed, added or missing line fails
// the test.
const std::vector<std::wstring> kSaveLines{L"Creating Project Directory...", L" # New Directory Created.",
                                           L".", L"Creating LUM File...", L" # LUM file Created."};
// What a save prints when the project's folder is already there, as with `set` and `build`; only
// the second line differs from kSaveLines. The odd spelling is the program's own and must stay, as
// the lines are compared exactly.
const std::vector<std::wstring> kResaveLines{L"Creating Project Directory...",
                                             L" # Directory allready exists.", L".", L"Creating LUM File...",
                                             L" # LUM file Created."};

// GoogleTest builds a fresh fixture for each test, so projects and sources made by one test are
// not seen by the next. The methods only pass on to the folder, which resolves relative names and
// runs the program.
class CliTest : public ::testing::Test {
protected:
    CliTest() : folder_(L"CliTest") {
        // The action file has a neighbour in a subfolder, so that a build can show it takes the
        // whole folder of the action file: Data\data.bin must turn up as Inst01\Data\data.bin.
        folder_.Write(L"Sources\\App\\setup.exe", "MZ setup");
        folder_.Write(L"Sources\\App\\Data\\data.bin", "data");
    }

    fs::path Path(const std::wstring& relative = {}) const { return folder_.Path(relative); }
    std::wstring Full(const std::wstring& relative) const { return folder_.Full(relative); }
    void Write(const std::wstring& relative, const std::string& bytes) const {
        folder_.Write(relative, bytes);
    }
    CliResult Cli(const std::vector<std::wstring>& arguments) const { return folder_.Cli(arguments); }

    // A project made by `new`, which must succeed.
    void NewProject(const std::wstring& folder, const std::vector<std::wstring>& more = {}) const {
        std::vector<std::wstring> arguments{L"new", folder, L"--quiet"};
        // The extra options come after --quiet, so a caller can add a pair such as --title and its
        // text without repeating the fixed part.
        arguments.insert(arguments.end(), more.begin(), more.end());
        const CliResult made = Cli(arguments);
        // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
        // failure here ends the helper but not the test that called it.
        ASSERT_EQ(made.exitCode, 0u) << made.ErrorText();
    }

private:
    clitest::CliFolder folder_;
};

// The message of a failure: exit code 1, nothing on the output, one line on the error stream.
void ExpectFailure(const CliResult& result, const std::wstring& names) {
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    const std::wstring error = result.ErrorText();
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the text. The tests below use the same form.
    EXPECT_EQ(error.rfind(L"trellis-cli: ", 0), 0u) << error;
    EXPECT_NE(error.find(names), std::wstring::npos) << error;
    // The first line break must also be the last two characters. In an error of 40 characters it
    // has to be found at 38; a second line would put the first break earlier.
    EXPECT_EQ(error.find(L"\r\n"), error.size() - 2) << "one line: " << error;
}

// Help wins over what is missing or wrong in the rest of the command: `set Demo --help` succeeds
// although this test makes no project Demo and gives no KEY=VALUE.
TEST_F(CliTest, HelpAndVersionGoToTheOutput) {
    // Only the beginning of the output is compared, so help may grow further down. The version
    // case includes its line break, so that 1.2 would not pass for 1.20; TRELLIS_PROJECT_VERSION
    // has to be a string literal to be joined with its neighbours.
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* begins;
    } cases[] = {
        {{L"--help"}, L"usage: trellis-cli <command>"},
        {{L"--version"}, L"trellis-cli " TRELLIS_PROJECT_VERSION L"\r\n"},
        {{L"new", L"--help"}, L"usage: trellis-cli new <folder> [--title TEXT]"},
        {{L"show", L"--help"}, L"usage: trellis-cli show <project> [--json]"},
        {{L"set", L"Demo", L"--help"}, L"usage: trellis-cli set <project> KEY=VALUE..."},
        {{L"build", L"--help"}, L"usage: trellis-cli build <project>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begins);
        const CliResult result = Cli(c.arguments);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.OutText().rfind(c.begins, 0), 0u) << result.OutText();
        EXPECT_EQ(result.error, "");
    }
    // The usage line says only KEY=VALUE, so the help for `set` has to list the keys themselves.
    EXPECT_NE(Cli({L"set", L"--help"}).OutText().find(L"slotN.description"), std::wstring::npos);
}

TEST_F(CliTest, AUsageErrorEndsWithCodeTwoAndTheCommandsUsageLineChangingNothing) {
    NewProject(L"Demo", {L"--title", L"Kept"});
    // Taken before the cases run and compared after the last of them, so a write by any one of
    // them shows up.
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // Two `set` cases pair a good title=Changed with a bad assignment, once after it and once
    // before it. Either way the title must not be saved, so the whole command line has to be
    // checked before the first write.
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* message;
        const wchar_t* usage;
    } cases[] = {
        {{}, L"no command given", L"usage: trellis-cli <command>"},
        {{L"make", L"Demo"}, L"unknown command \"make\"", L"usage: trellis-cli <command>"},
        {{L"show"}, L"no project given", L"usage: trellis-cli show <project>"},
        {{L"build", L"Demo", L"Other"},
         L"unexpected argument \"Other\"",
         L"usage: trellis-cli build <project>"},
        {{L"set", L"Demo", L"slot9.caption=Nine", L"title=Changed"},
         L"unknown key \"slot9.caption\"",
         L"usage: trellis-cli set <project> KEY=VALUE..."},
        {{L"set", L"Demo", L"title=Changed", L"slot2.visible=yes"},
         L"slot2.visible takes true or false",
         L"usage: trellis-cli set"},
        {{L"new", L"Fresh", L"--json"}, L"--json is an option of show only", L"usage: trellis-cli new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliResult result = Cli(c.arguments);
        // Code 2 is for a command line that cannot be understood; a well-formed command that fails
        // gives 1, as ExpectFailure checks.
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_EQ(result.out, "");
        const std::wstring error = result.ErrorText();
        EXPECT_EQ(error.rfind(std::wstring(L"trellis-cli: ") + c.message, 0), 0u) << error;
        // Finds the break between the message and the usage line. The position is that of the
        // carriage return, so usage + 2 below is where "usage: " starts. The ASSERT keeps substr
        // from being called with npos.
        const std::size_t usage = error.find(L"\r\nusage: ");
        ASSERT_NE(usage, std::wstring::npos) << error;
        EXPECT_EQ(error.substr(usage + 2).rfind(c.usage, 0), 0u) << error;
    }
    EXPECT_EQ(ReadBytes(Path(L"Demo\\InstAP.Lum")), menu);
    // The refused `new` must fail before it makes its folder.
    EXPECT_FALSE(fs::exists(Path(L"Fresh")));
}

TEST_F(CliTest, NewMakesAProjectThatShowPrintsAsUtf8Json) {
    // No folder Discs exists, yet the path is accepted: the ".." is resolved in the name, and the
    // project lands in Demo.
    const CliResult made = Cli({L"new", L"Discs\\..\\Demo", L"--title", kTitle});
    EXPECT_EQ(made.exitCode, 0u) << made.ErrorText();
    EXPECT_EQ(made.OutLines(), kSaveLines);
    EXPECT_EQ(made.error, "");
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // Compares raw bytes from the start of the file, which fixes the encoding of the title, the
    // CRLF line ends and the order of the first sections and keys.
    EXPECT_EQ(menu.rfind("[Title]\r\nCaption=" + kTitle1255 + "\r\n[Options]\r\nDemoFileName=\r\n", 0), 0u)
        << "the menu file holds windows-1255 text";

    // The project by its menu file, given by a full path in another spelling of the name.
    const CliResult shown = Cli({L"show", Full(L"Demo\\instap.lum"), L"--json"});
    EXPECT_EQ(shown.exitCode, 0u) << shown.ErrorText();
    // Uses the raw output and not OutText, because the UTF-8 bytes themselves are what is being
    // tested.
    EXPECT_EQ(shown.out.rfind("{\r\n  \"title\": \"" + kTitleUtf8 +
                                  "\",\r\n  \"logo\": \"\",\r\n  \"icon\": \"\",\r\n  \"slots\": [\r\n",
                              0),
              0u)
        << shown.out;
    // A slot nobody has set, exactly as the JSON prints it, with its fields in this order. The
    // project was given only a title, so all 8 slots must look like this.
    const std::string emptySlot = "{\"caption\": \"\", \"description\": \"\", \"action\": \"\", \"visible\": "
                                  "false, \"arguments\": \"\", "
                                  "\"admin\": false, \"url\": \"\", \"close\": false}";
    std::size_t slots = 0;
    // Counts the matches by searching again from one character past the last one found, until find
    // gives npos.
    for (std::size_t at = shown.out.find(emptySlot); at != std::string::npos;
         at = shown.out.find(emptySlot, at + 1)) {
        ++slots;
    }
    EXPECT_EQ(slots, 8u) << shown.out;
    // The last 8 characters: two spaces, the bracket, CRLF, the brace, CRLF, which is 2 + 1 + 2 +
    // 1 + 2. Nothing may follow the closing brace.
    EXPECT_EQ(shown.out.substr(shown.out.size() - 8), "  ]\r\n}\r\n");
    EXPECT_EQ(shown.error, "");
}

TEST_F(CliTest, NewRefusesAnExistingMenuFileAndAFolderItCannotMake) {
    NewProject(L"Demo", {L"--title", L"First"});
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // An existing project is refused even with a new title, and its menu file keeps its bytes.
    ExpectFailure(Cli({L"new", L"Demo", L"--title", L"Second"}),
                  Full(L"Demo\\InstAP.Lum") + L" already exists");
    EXPECT_EQ(ReadBytes(Path(L"Demo\\InstAP.Lum")), menu);

    // `new` makes the project's own folder but not a missing parent, so a mistyped path does not
    // leave a chain of new folders.
    ExpectFailure(Cli({L"new", L"Missing\\Demo"}), L"the folder " + Full(L"Missing") + L" does not exist");
    EXPECT_FALSE(fs::exists(Path(L"Missing")));
    // A file already has the name the folder would need; it must be reported and left as it is.
    Write(L"Plain", "a file");
    ExpectFailure(Cli({L"new", L"Plain"}), L"Cannot make the folder " + Full(L"Plain"));
    EXPECT_EQ(ReadBytes(Path(L"Plain")), "a file");
    ExpectFailure(Cli({L"new", L"Lines", L"--title", L"two\nlines"}), L"title holds a line break");
    EXPECT_FALSE(fs::exists(Path(L"Lines"))) << "a refused title makes no folder";
}

// A folder of this machine no one may write in: under Wine, the host's /sys, which refuses new entries
// even to root.
std::wstring UnwritableFolder() {
    const std::wstring folder = L"Z:\\sys\\kernel";
    const std::wstring probe = folder + L"\\probe.tmp";
    // CREATE_NEW fails if the name is already taken, so the probe cannot open or empty a file that
    // was there before.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // The folder took the file, so it is no use for these tests: the probe is removed again and an
    // empty name returned.
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        DeleteFileW(probe.c_str());
        return {};
    }
    // Only a denied access counts. Where the path does not exist the error is another one, and the
    // empty result tells the callers to leave their case out. GetLastError must be read before
    // another system call can change it.
    return GetLastError() == ERROR_ACCESS_DENIED ? folder : std::wstring();
}

TEST_F(CliTest, NewNamesWhyItCannotWriteTheFolder) {
    const std::wstring unwritable = UnwritableFolder();
    if (unwritable.empty()) {
        GTEST_SKIP() << "no folder here refuses new files";
    }
    // The expected reason is taken from the system, so the test does not depend on the wording or
    // language of its messages.
    const std::wstring denied = treetest::SystemMessage(ERROR_ACCESS_DENIED);
    // Two different steps fail here: below the unwritable folder the new folder cannot be made,
    // while the unwritable folder itself exists and is refused only when it comes to writing in
    // it.
    ExpectFailure(Cli({L"new", unwritable + L"\\Demo"}),
                  L"Cannot make the folder " + unwritable + L"\\Demo: " + denied);
    ExpectFailure(Cli({L"new", unwritable}), L"Cannot write in the folder " + unwritable + L": " + denied);
}

TEST_F(CliTest, ImageChecksWhereTheImageGoesBeforeAnythingIsSavedOrBuilt) {
    NewProject(L"Demo");
    // The slot gets a real action file so that a build would leave Demo\Inst01 behind. Without it,
    // the check below that Inst01 is absent would prove nothing.
    ASSERT_EQ(Cli({L"set", L"Demo", L"--quiet", L"slot1.caption=Setup", L"slot1.visible=true",
                   L"slot1.action=Sources\\App\\setup.exe"})
                  .exitCode,
              0u);
    Write(L"Kept.iso", "an older image");
    ASSERT_TRUE(SetFileAttributesW(Full(L"Kept.iso").c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        std::wstring iso;
        std::wstring names;
    };
    // The messages name the parent folder with its closing backslash, but the image path without
    // one.
    std::vector<Case> cases{
        {Full(L"Missing\\Demo.iso"), L"the folder " + Full(L"Missing\\") + L" does not exist"},
        {Full(L"Sources"),
         L"Cannot write the image " + Full(L"Sources") + L": a folder of that name is there"},
        {Full(L"Kept.iso"),
         L"Cannot write the image " + Full(L"Kept.iso") + L": the file there is read-only"}};
    // Added only where such a folder was found, so the other three cases run on machines without
    // one.
    if (const std::wstring unwritable = UnwritableFolder(); !unwritable.empty()) {
        cases.push_back({unwritable + L"\\Demo.iso", L"the folder " + unwritable + L"\\ cannot be written: " +
                                                         treetest::SystemMessage(ERROR_ACCESS_DENIED)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.iso));
        ExpectFailure(Cli({L"image", L"Demo", c.iso}), c.names); // nothing on the output: nothing saved
        EXPECT_FALSE(fs::exists(Path(L"Demo\\Inst01"))) << "nothing is built";
    }
    EXPECT_EQ(ReadBytes(Path(L"Kept.iso")), "an older image");
    // DeleteFileW refuses a read-only file, so the attribute is taken off once the content has
    // been checked.
    SetFileAttributesW(Full(L"Kept.iso").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(fs::exists(Path(L"Missing")));
}

TEST_F(CliTest, SetWritesEveryKeyAsSaveDoesAndShowPrintsThemBack) {
    NewProject(L"Demo");
    // Mixes relative and full paths, a hidden slot whose action file is missing, and a slot set
    // visible without a caption, to see what is stored for each.
    const CliResult set = Cli(
        {L"set", L"Demo", L"title=" + kTitle, L"logo=Sources\\Logo.bmp", L"slot1.caption=Install App",
         L"slot1.description=Puts \"App\" on the computer",
         L"slot1.action=" + Full(L"Sources\\App\\setup.exe"), L"slot1.visible=true", L"slot3.caption=Hidden",
         L"slot3.action=Sources\\Docs\\readme.txt", L"slot3.visible=false", L"slot8.visible=true"});
    EXPECT_EQ(set.exitCode, 0u) << set.ErrorText();
    std::vector<std::wstring> setLines = kResaveLines;
    // The warning comes after the save's own lines and does not change the exit code. Slot 3 is
    // warned about although it is hidden.
    setLines.push_back(L" # Warning: Slot 3: the action file " + Full(L"Sources\\Docs\\readme.txt") +
                       L" does not exist.");
    EXPECT_EQ(set.OutLines(), setLines);

    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // A braced list in a range-for must have one element type, hence std::string around the plain
    // literals. An action is stored twice: its place on the disc (Inst01\setup.exe) and where the
    // file was taken from.
    for (const std::string& line :
         {"Caption=" + kTitle1255, "DemoFileName=" + fs::path(Full(L"Sources\\Logo.bmp")).string(),
          std::string("Button1Caption=Install App"), std::string("Button1Action=Inst01\\setup.exe"),
          "ActionTakenFrom1=" + fs::path(Full(L"Sources\\App\\setup.exe")).string(),
          std::string("Button1Visible=True"), std::string("Button3Action=Inst03\\readme.txt"),
          std::string("Button3Visible=False"), std::string("Button8Visible=False")}) {
        // The line breaks on both sides make this match a whole line, so a longer value or a key
        // with something before it does not pass.
        EXPECT_NE(menu.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << menu;
    }

    const CliResult shown = Cli({L"show", L"Demo"});
    EXPECT_EQ(shown.exitCode, 0u) << shown.ErrorText();
    const std::vector<std::wstring> lines = shown.OutLines();
    // 3 lines for the project and 8 slots of 8 keys: 3 + 64 = 67. Slot n starts at index 3 + 8 *
    // (n - 1), so slot 3 starts at 19, its action is at 21, and the visible line of slot 8 is at
    // 59 + 3 = 62.
    ASSERT_EQ(lines.size(), 67u);
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + 11),
              (std::vector<std::wstring>{
                  L"title=" + kTitle, L"logo=" + Full(L"Sources\\Logo.bmp"), L"icon=",
                  L"slot1.caption=Install App", L"slot1.description=Puts \"App\" on the computer",
                  L"slot1.action=" + Full(L"Sources\\App\\setup.exe"), L"slot1.visible=true",
                  L"slot1.arguments=", L"slot1.admin=false", L"slot1.url=", L"slot1.close=false"}));
    EXPECT_EQ(lines[19], L"slot3.caption=Hidden");
    EXPECT_EQ(lines[21], L"slot3.action=" + Full(L"Sources\\Docs\\readme.txt")) << "kept as a full path";
    EXPECT_EQ(lines[22], L"slot3.visible=false");
    EXPECT_EQ(lines[62], L"slot8.visible=false") << "a slot without a caption is stored as not visible";

    // Empty values clear.
    ASSERT_EQ(Cli({L"set", L"Demo", L"logo=", L"slot1.action=", L"--quiet"}).exitCode, 0u);
    const std::wstring cleared = Cli({L"show", L"Demo"}).OutText();
    // With a line break right after the equals sign, the value must be empty; the key alone would
    // also match a value that was kept.
    EXPECT_NE(cleared.find(L"\r\nlogo=\r\n"), std::wstring::npos) << cleared;
    EXPECT_NE(cleared.find(L"\r\nslot1.action=\r\n"), std::wstring::npos) << cleared;
}

// As the editor does, set stores an action file that is not there (yet), but says so: for each such file,
// and not for one that is there.
TEST_F(CliTest, SetStoresAMissingActionFileWithAWarningNamingIt) {
    NewProject(L"Demo");
    // A folder with the name of a program: it exists but is not a file, so it must be warned about
    // like a missing one.
    fs::create_directories(Path(L"Sources\\Folder.exe"));
    const CliResult set =
        Cli({L"set", L"Demo", L"slot1.caption=There", L"slot1.action=Sources\\App\\setup.exe",
             L"slot2.caption=Later", L"slot2.action=Sources\\Later\\tool.exe", L"slot2.visible=true",
             L"slot5.action=Sources\\Folder.exe"});
    EXPECT_EQ(set.exitCode, 0u) << set.ErrorText();
    EXPECT_EQ(set.error, "");
    // Slot 1 gets no warning as its file is there. The others follow in slot order, and slot 5 is
    // named although it has neither a caption nor visible=true.
    std::vector<std::wstring> lines = kResaveLines;
    lines.push_back(L" # Warning: Slot 2: the action file " + Full(L"Sources\\Later\\tool.exe") +
                    L" does not exist.");
    lines.push_back(L" # Warning: Slot 5: the action file " + Full(L"Sources\\Folder.exe") +
                    L" does not exist.");
    EXPECT_EQ(set.OutLines(), lines);
    const std::wstring shown = Cli({L"show", L"Demo"}).OutText();
    EXPECT_NE(shown.find(L"slot2.action=" + Full(L"Sources\\Later\\tool.exe") + L"\r\n"), std::wstring::npos)
        << shown;

    // The warning is dropped too, and neither it nor the missing file turns into an error.
    const CliResult quiet = Cli({L"set", L"Demo", L"slot3.action=Gone\\x.exe", L"--quiet"});
    EXPECT_EQ(quiet.exitCode, 0u);
    EXPECT_EQ(quiet.out, "") << "--quiet leaves only the errors";
    EXPECT_EQ(quiet.error, "");
}

TEST_F(CliTest, ARefusedValueChangesNothing) {
    NewProject(L"Demo", {L"--title", L"Kept"});
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // A good value stands before the bad one in both commands, so saving one value at a time would
    // show up in the menu file. A lone carriage return and a lone line feed both count as line
    // breaks.
    ExpectFailure(Cli({L"set", L"Demo", L"title=Changed", L"slot3.caption=one\rtwo"}),
                  L"The caption of slot 3 holds a line break");
    ExpectFailure(Cli({L"set", L"Demo", L"slot1.caption=Changed", L"slot2.description=two\nlines"}),
                  L"description of slot 2 holds a line break");
    EXPECT_EQ(ReadBytes(Path(L"Demo\\InstAP.Lum")), menu);
}

TEST_F(CliTest, SetTakesHowASlotStartsAndShowPrintsItBack) {
    NewProject(L"Demo");
    // Some values contain equals signs themselves, as in a?b=c and /D=, so an argument has to be
    // split at its first one only.
    const CliResult set =
        Cli({L"set", L"Demo", L"--quiet", L"slot2.caption=Setup", L"slot2.arguments=/S /D=\"%DISC%\"",
             L"slot2.admin=true", L"slot5.caption=Web", L"slot5.url=https://example.com/a?b=c",
             L"slot5.close=true", L"icon=Sources\\Disc.ico"});
    EXPECT_EQ(set.exitCode, 0u) << set.ErrorText();
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    for (const std::string& line :
         {std::string("Button2Arguments=/S /D=\"%DISC%\""), std::string("Button2RunAs=True"),
          std::string("Button5WebAddress=https://example.com/a?b=c"), std::string("Button5CloseMenu=True"),
          "IconFileName=" + fs::path(Full(L"Sources\\Disc.ico")).string()}) {
        EXPECT_NE(menu.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << menu;
    }
    EXPECT_EQ(menu.find("Button1Arguments"), std::string::npos) << "keys only for the slots that use them";

    const std::vector<std::wstring> lines = Cli({L"show", L"Demo"}).OutLines();
    ASSERT_EQ(lines.size(), 67u);
    EXPECT_EQ(lines[2], L"icon=" + Full(L"Sources\\Disc.ico"));
    // Slot 2 starts at index 3 + 8 = 11, and its last four keys are at 15 to 18. Slot 5 starts at
    // 35, which puts its url at 41 and its close at 42.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 15, lines.begin() + 19),
              (std::vector<std::wstring>{L"slot2.arguments=/S /D=\"%DISC%\"", L"slot2.admin=true",
                                         L"slot2.url=", L"slot2.close=false"}));
    EXPECT_EQ(lines[41], L"slot5.url=https://example.com/a?b=c");
    EXPECT_EQ(lines[42], L"slot5.close=true");
    const std::wstring json = Cli({L"show", L"Demo", L"--json"}).OutText();
    // The quotes inside the arguments must come out escaped with a backslash. The caption was set
    // but not visible, so the match begins with "visible": false.
    EXPECT_NE(json.find(L"\"visible\": false, \"arguments\": \"/S /D=\\\"%DISC%\\\"\", \"admin\": true, "
                        L"\"url\": \"\", \"close\": false}"),
              std::wstring::npos)
        << json;
}

TEST_F(CliTest, AnAddressOfAnotherSchemeOrAControlCharacterIsRefusedWithItsFieldNamed) {
    NewProject(L"Demo", {L"--title", L"Kept"});
    const std::string menu = ReadBytes(Path(L"Demo\\InstAP.Lum"));
    // Here too a good title comes first and must not be saved when the address is refused.
    ExpectFailure(Cli({L"set", L"Demo", L"title=Changed", L"slot4.url=ftp://example.com/setup.exe"}),
                  L"The web address of slot 4 holds \"ftp://example.com/setup.exe\"");
    ExpectFailure(Cli({L"set", L"Demo", L"slot6.arguments=/S\t/x"}),
                  L"The command line of slot 6 holds the control character U+0009");
    // A hex escape takes in all the hex digits that follow it, so \x7F has to stay at the end of
    // its literal.
    ExpectFailure(Cli({L"set", L"Demo", L"slot6.url=https://example.com/\x7F"}),
                  L"The web address of slot 6 holds the control character U+007F");
    EXPECT_EQ(ReadBytes(Path(L"Demo\\InstAP.Lum")), menu);
}

// Text the code page lacks makes the menu file UTF-16, which show reads as the maker does.
TEST_F(CliTest, TextInAnyScriptIsSavedAsUtf16AndShownBack) {
    // Chinese, Cyrillic and a character beyond U+FFFF, which takes two units in UTF-16, so a
    // conversion that handles one unit at a time would be caught.
    const std::wstring title = L"\u5B89\u88C5 \u0423\u0441\u0442 \U0001F600";
    NewProject(L"Hanzi", {L"--title", title});
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(ReadBytes(Path(L"Hanzi\\InstAP.Lum")).starts_with("\xFF\xFE"));
    const CliResult shown = Cli({L"show", L"Hanzi"});
    EXPECT_EQ(shown.exitCode, 0u) << shown.ErrorText();
    // front() on an empty vector is undefined, so the test stops here if nothing was printed.
    ASSERT_FALSE(shown.OutLines().empty());
    EXPECT_EQ(shown.OutLines().front(), L"title=" + title);
}

TEST_F(CliTest, AMissingProjectIsNamedAndNothingIsMade) {
    // Naming the type of the first list is enough; the others take theirs from it. The project is
    // given as a folder and as a menu file, and the message must name the menu file in both forms.
    for (const std::vector<std::wstring>& arguments : {std::vector<std::wstring>{L"show", L"Nowhere"},
                                                       {L"set", L"Nowhere", L"title=x"},
                                                       {L"build", L"Nowhere"},
                                                       {L"show", L"Nowhere\\InstAP.Lum", L"--json"}}) {
        SCOPED_TRACE(arguments.front());
        ExpectFailure(Cli(arguments), Full(L"Nowhere\\InstAP.Lum") + L" does not exist");
    }
    EXPECT_FALSE(fs::exists(Path(L"Nowhere")));

    // A folder without a menu file is no project either, and build does not make it one.
    fs::create_directories(Path(L"Empty"));
    ExpectFailure(Cli({L"build", L"Empty"}), Full(L"Empty\\InstAP.Lum") + L" does not exist");
    EXPECT_TRUE(fs::is_empty(Path(L"Empty")));
}

TEST_F(CliTest, AMenuFileThatCannotBeReadIsNamed) {
    // A folder where the menu file should be.
    fs::create_directories(Path(L"Broken\\InstAP.Lum"));
    // `new` is among them: what has the menu file's name is a folder, and that must not be
    // overwritten either.
    for (const std::vector<std::wstring>& arguments : {std::vector<std::wstring>{L"show", L"Broken"},
                                                       {L"set", L"Broken", L"title=x"},
                                                       {L"build", L"Broken"},
                                                       {L"new", L"Broken"}}) {
        SCOPED_TRACE(arguments.front());
        const CliResult result = Cli(arguments);
        // Only the path is required in the message, so the commands may give different reasons.
        ExpectFailure(result, Full(L"Broken\\InstAP.Lum"));
    }
    // Counts the entries of the folder. The one left is InstAP.Lum, so no temporary or
    // half-written file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path(L"Broken")), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(Path(L"Broken\\InstAP.Lum")));
}

TEST_F(CliTest, BuildPrintsTheEditorsLogAndAssemblesTheDisc) {
    NewProject(L"Demo");
    Write(L"Sources\\Logo.bmp", "logo");
    ASSERT_EQ(Cli({L"set", L"Demo", L"--quiet", L"title=Demo", L"logo=Sources\\Logo.bmp",
                   L"slot1.caption=Setup", L"slot1.action=Sources\\App\\setup.exe", L"slot1.visible=true"})
                  .exitCode,
              0u);

    const CliResult built = Cli({L"build", L"Demo"});
    EXPECT_EQ(built.exitCode, 0u) << built.ErrorText();
    // A build saves the project first, so its log begins with the lines of a save. The stages
    // after that print a dot, a heading and a closing line.
    std::vector<std::wstring> expected = kResaveLines;
    for (const wchar_t* line :
         {L".", L"Copying common files...", L" # Done.", L".", L"Copying Logo file...", L" # Done.", L".",
          L"Copying Installer.exe file...", L" # Done.", L".", L"Copying Autorun.inf file...", L" # Done.",
          L".", L"Creating Buttons Directories..."}) {
        expected.push_back(line);
    }
    expected.push_back(L" # Done.");
    EXPECT_EQ(built.OutLines(), expected);
    EXPECT_EQ(built.error, "") << "no progress when the error stream is no console";

    // The folder of the action file was copied with its subfolder, not only the file the slot
    // names.
    EXPECT_EQ(ReadBytes(Path(L"Demo\\Inst01\\Data\\data.bin")), "data");
    EXPECT_EQ(ReadBytes(Path(L"Demo\\Inst01\\setup.exe")), "MZ setup");
    // The test folder is also the program folder here, so the files every disc gets are compared
    // with the ones beside the program.
    EXPECT_EQ(ReadBytes(Path(L"Demo\\installer.exe")), ReadBytes(Path(L"installer.exe")));
    EXPECT_EQ(ReadBytes(Path(L"Demo\\Autorun.inf")),
              ReadBytes(Path(L"Autorun.inf")) + "label=Demo\r\naction=Demo\r\n")
        << "the program folder's lines, then the disc's name";
    EXPECT_EQ(ReadBytes(Path(L"Demo\\Wiz\\Exit1.bmp")), ReadBytes(Path(L"Wiz\\Exit1.bmp")));
    EXPECT_EQ(ReadBytes(Path(L"Demo\\InstDemo\\Logo.bmp")), "logo");
    // A slot without an action gets no folder.
    EXPECT_FALSE(fs::exists(Path(L"Demo\\Inst02")));

    // Quiet: nothing at all on a build without errors.
    const CliResult quiet = Cli({L"build", Full(L"Demo\\InstAP.Lum"), L"--quiet"});
    EXPECT_EQ(quiet.exitCode, 0u);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.error, "");
}

TEST_F(CliTest, ABuildMissingAProgramFileFailsNamingIt) {
    NewProject(L"Demo");
    ASSERT_EQ(Cli({L"set", L"Demo", L"--quiet", L"slot1.caption=Setup",
                   L"slot1.action=Sources\\App\\setup.exe", L"slot1.visible=true"})
                  .exitCode,
              0u);
    // Removed from the program folder after the project is saved, so that only the build can
    // notice.
    fs::remove(Path(L"installer.exe"));

    const CliResult built = Cli({L"build", L"Demo"});
    EXPECT_EQ(built.exitCode, 1u);
    const std::vector<std::wstring> lines = built.OutLines();
    // Without --quiet the error line is part of the log on the output, and the error stream gets
    // only the closing message.
    EXPECT_NE(std::find(lines.begin(), lines.end(), L" # Error: Installer.exe does not exists!"),
              lines.end());
    EXPECT_EQ(lines.back(), L" # Done.") << "the other stages still ran";
    EXPECT_EQ(built.ErrorText(), L"trellis-cli: The disc in " + Full(L"Demo") + L" is incomplete\r\n");
    EXPECT_EQ(ReadBytes(Path(L"Demo\\Inst01\\setup.exe")), "MZ setup");

    // Quiet: only the error lines, on the error stream.
    const CliResult quiet = Cli({L"build", L"Demo", L"--quiet"});
    EXPECT_EQ(quiet.exitCode, 1u);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.ErrorText(), L" # Error: Installer.exe does not exists!\r\ntrellis-cli: The disc in " +
                                     Full(L"Demo") + L" is incomplete\r\n");
}

TEST_F(CliTest, TheProgramFolderUsersGetHoldsTheCliAndItReadsTheSample) {
    const fs::path dist = harness::BuiltFile(DIST_FOLDER);
    ASSERT_TRUE(fs::is_regular_file(dist / L"trellis-cli.exe"));
    // Runs the program from the finished folder and not the test folder's. That folder is also the
    // current one, so that the relative name Sample is found in it; `show` only reads.
    const CliResult shown = clitest::RunCli(dist / L"trellis-cli.exe", {L"show", L"Sample", L"--json"}, dist);
    EXPECT_EQ(shown.exitCode, 0u) << shown.ErrorText();
    // The quote and comma after the text make sure the JSON value ends there.
    EXPECT_NE(shown.OutText().find(L" - Sample Disc\","), std::wstring::npos) << shown.OutText();
}

} // namespace
