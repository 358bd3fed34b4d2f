// What the shell is really asked to do when a menu button starts its file.
#include "InstallerDisc.h"
#include "ProcessHarness.h"

#include "ui/ShellStarter.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the probe program wrote down about its start.
struct ProbeReport {
    // The three fields follow the order of the lines the probe writes. A field stays empty when
    // its line is not there.
    std::wstring currentFolder;
    std::wstring commandLine;
    // Kept as decimal text: "5" for SW_SHOW, or "-1" when the start carried no show command at
    // all.
    std::wstring show;
};

// The probe writes its wide string as raw memory without a byte-order mark, so the bytes are
// copied straight back into wide characters instead of going through a text decoder. A report that
// cannot be opened yields no bytes, and therefore a report of empty fields.
ProbeReport ReadReport(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    ProbeReport report;
    std::wstring* fields[] = {&report.currentFolder, &report.commandLine, &report.show};
    size_t start = 0;
    for (std::wstring* field : fields) {
        const size_t end = text.find(L'\n', start);
        // Every field must end in a newline to count; without one the loop stops and the remaining
        // fields keep their empty strings.
        if (end == std::wstring::npos) {
            break;
        }
        *field = text.substr(start, end - start);
        start = end + 1;
    }
    return report;
}

// The current folder of the test, restored afterwards.
class CurrentFolder {
public:
    // The initializer runs before the body, so the old folder is remembered before it is replaced.
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// Starts the probe directly through the starter, without a menu, and compares what it wrote about
// itself with what was asked for. The folder it should report differs from its own, so a starter
// that used the program's folder instead would be noticed.
TEST(ShellStartTest, AProgramRunsShownWithoutArgumentsInOurCurrentFolder) {
    harness::TemporaryFolder disc(L"ShellStart");
    harness::TemporaryFolder elsewhere(L"ShellStartCurrent");
    const fs::path program = disc.Path() / L"Inst01" / L"setup.exe";
    // Copying a file does not create the folders above it, so they have to exist first.
    fs::create_directories(program.parent_path());
    fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), program);
    // The probe appends to its whole path, so setup.exe reports in setup.exe.txt and not in
    // setup.txt.
    const fs::path report = program.wstring() + L".txt";

    {
        // The inner block puts the old current folder back before `elsewhere` is destroyed;
        // Windows does not remove a folder that is some process's current one.
        CurrentFolder current(elsewhere.Path());
        ui::ShellStarter().OpenIfFile(program.wstring(), nullptr);
    }
    // Existence is enough to wait for, because the probe renames its finished report into place.
    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(report); })) << "the program did not run";

    const ProbeReport started = ReadReport(report);
    // Compares the folders themselves and not their spelling, so a short name or another letter
    // case for the same folder still matches.
    EXPECT_TRUE(fs::equivalent(started.currentFolder, elsewhere.Path())) << started.currentFolder;
    int arguments = 0;
    // Only the count matters here, so the returned block is released at once. The program's own
    // name counts as an argument, which makes 1 the count for none.
    LocalFree(CommandLineToArgvW(started.commandLine.c_str(), &arguments));
    EXPECT_EQ(arguments, 1) << started.commandLine;
    EXPECT_EQ(started.show, std::to_wstring(SW_SHOW));
}

// The command line's arguments after the program's own name.
std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine) {
    // Splits by the shell's own quoting rules. `"C:\x\setup.exe" /S` gives a count of 2, and the
    // loop from index 1 returns just /S.
    int count = 0;
    wchar_t** words = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(words[i]);
    }
    // The words and the array of pointers are one allocation, freed by one call; the loop has
    // copied the texts out before that.
    LocalFree(words);
    return arguments;
}

// The probe as a slot's program on a disc that holds installer.exe.
struct ProbeDisc {
    // The body runs after all members are initialized, so it can already use `program`, although
    // that is declared further down.
    explicit ProbeDisc(const std::wstring& stem) : disc(stem) {
        disc.AddProgram(L"installer.exe");
        fs::create_directories(program.parent_path());
        fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), program);
    }
    // `program` is built from `disc`, and `report` from `program`. Members are initialized in the
    // order of declaration, so this order has to stay.
    harness::Disc disc;
    const fs::path program = disc.Path() / L"Inst01" / L"setup.exe";
    const fs::path report = program.wstring() + L".txt";
};

// Follows one click through the whole chain: the menu file, the installer's button, the shell and
// the program, whose report shows the arguments as they really arrived.
TEST(ShellStartTest, ASlotStartsItsFileWithItsArgumentsAndTheDiscsRootForDiscThenClosesTheMenu) {
    ProbeDisc probe(L"SlotArguments");
    probe.disc.WriteFile(L"InstAP.Lum", "[ButtonsCaption]\r\nButton1Caption=Setup\r\n"
                                        "[ButtonsAction]\r\nButton1Action=Inst01\\setup.exe\r\n"
                                        "[ButtonsVisible]\r\nButton1Visible=True\r\n"
                                        "[ButtonsArguments]\r\nButton1Arguments=/config=\"%DISC%\\Inst01\\"
                                        "setup.ini\" /S \"%DISC%\"\r\n"
                                        "[ButtonsCloseMenu]\r\nButton1CloseMenu=True\r\n");
    // The file has to exist because the comparison below resolves both paths on the disk.
    probe.disc.WriteFile(L"Inst01\\setup.ini", "[Setup]\r\n");
    harness::Process process = probe.disc.Start(L"installer.exe");
    HWND menu = harness::WaitForMenu(process);
    ASSERT_NE(menu, nullptr);
    harness::ClickButton(harness::ButtonCaptioned(menu, L"Setup"));

    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(probe.report); }))
        << "the slot's file did not run";
    const std::vector<std::wstring> arguments = ArgumentsOf(ReadReport(probe.report).commandLine);
    // Fatal on a wrong count, since the checks below index all three arguments.
    ASSERT_EQ(arguments.size(), 3u) << ReadReport(probe.report).commandLine;
    const std::wstring prefix = L"/config=";
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    ASSERT_EQ(arguments[0].rfind(prefix, 0), 0u) << arguments[0];
    EXPECT_TRUE(
        fs::equivalent(arguments[0].substr(prefix.size()), probe.disc.Path() / L"Inst01" / L"setup.ini"))
        << arguments[0];
    EXPECT_EQ(arguments[1], L"/S");
    EXPECT_TRUE(fs::equivalent(arguments[2], probe.disc.Path())) << arguments[2];
    // The menu writes the root as "%DISC%" in quotes. With a trailing backslash the text would end
    // in \" and the splitting rules would read that as a literal quote instead of the closing one.
    EXPECT_NE(arguments[2].back(), L'\\') << "the root ends without a backslash";
    EXPECT_EQ(process.WaitForExit(), 0u) << "the menu did not close after the start";
}

// Both the address and the slot's action name the probe, so a report would also appear if the
// refusal fell back to starting the file.
TEST(ShellStartTest, ARefusedAddressNeverStartsAndTheMenuStays) {
    ProbeDisc probe(L"SlotRefused");
    // The address names the probe itself: a shell that took it would start the program.
    const std::string address = "file:///" + probe.program.generic_string();
    probe.disc.WriteFile(L"InstAP.Lum", "[ButtonsCaption]\r\nButton1Caption=Setup\r\n"
                                        "[ButtonsAction]\r\nButton1Action=Inst01\\setup.exe\r\n"
                                        "[ButtonsVisible]\r\nButton1Visible=True\r\n"
                                        "[ButtonsWebAddress]\r\nButton1WebAddress=" +
                                            address +
                                            "\r\n"
                                            "[ButtonsCloseMenu]\r\nButton1CloseMenu=True\r\n");
    harness::Process process = probe.disc.Start(L"installer.exe");
    HWND menu = harness::WaitForMenu(process);
    ASSERT_NE(menu, nullptr);
    harness::ClickButton(harness::ButtonCaptioned(menu, L"Setup"));
    // Nothing signals that a start did not happen, so the test waits out three seconds; checking
    // at once would pass before a slow start had written its report.
    EXPECT_FALSE(harness::WaitUntil([&] { return fs::exists(probe.report); }, std::chrono::seconds(3)))
        << "a refused address started something";
    EXPECT_TRUE(process.Running()) << "the menu closed without a start";
    // The menu is still open by design, so it is asked to close; otherwise the wait for its exit
    // would have nothing to wait for.
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

// The report does not contain the verb, so this shows that the program ran and that its arguments
// survived that way of starting.
TEST(ShellStartTest, AnAdministratorStartReachesTheProgramThroughTheRunasVerb) {
    harness::TemporaryFolder folder(L"ShellStartRunas");
    const fs::path program = folder.Path() / L"setup.exe";
    fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), program);
    const fs::path report = program.wstring() + L".txt";

    EXPECT_TRUE(ui::ShellStarter().OpenIfFile(program.wstring(), nullptr, L"/S /norestart", true));
    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(report); })) << "the program did not run";
    EXPECT_EQ(ArgumentsOf(ReadReport(report).commandLine), (std::vector<std::wstring>{L"/S", L"/norestart"}));
}

// The probe registered as the handler of a scheme; the handler before it comes back at the end.
class RegisteredHandler {
public:
    // Creating the key opens it when it is already there. The old command has to be read before
    // Set replaces it.
    RegisteredHandler(const std::wstring& scheme, const fs::path& program) {
        RegCreateKeyExW(HKEY_CLASSES_ROOT, (scheme + L"\\shell\\open\\command").c_str(), 0, nullptr, 0,
                        KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        wchar_t previous[1024] = {};
        // One character less than the buffer holds is offered, so the zero at its end survives
        // even if the stored text has no terminator of its own.
        DWORD size = sizeof(previous) - sizeof(wchar_t);
        hadPrevious_ = RegQueryValueExW(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous),
                                        &size) == ERROR_SUCCESS;
        previous_ = previous;
        // The quotes keep a path with spaces in one piece and pass the address, which the shell
        // puts in place of %1, as a single argument.
        Set(L"\"" + program.wstring() + L"\" \"%1\"");
    }
    ~RegisteredHandler() {
        if (hadPrevious_) {
            Set(previous_);
        } else {
            // With no earlier command there is nothing to write back, so the value is taken away
            // again.
            RegDeleteValueW(key_, nullptr);
        }
        RegCloseKey(key_);
    }
    // A copy would restore the command and close the same key a second time.
    RegisteredHandler(const RegisteredHandler&) = delete;
    RegisteredHandler& operator=(const RegisteredHandler&) = delete;

private:
    void Set(const std::wstring& command) const {
        // The length of a registry string is in bytes and includes its terminating zero, hence the
        // added 1.
        RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }

    HKEY key_ = nullptr;
    bool hadPrevious_ = false;
    std::wstring previous_;
};

TEST(ShellStartTest, AWebAddressSlotHandsTheAddressToTheSchemesHandler) {
    ProbeDisc probe(L"SlotAddress");
    // A second copy under its own name reports in handler.exe.txt, which keeps its start apart
    // from one of the slot's setup.exe.
    const fs::path handler = probe.disc.Path() / L"handler.exe";
    fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), handler);
    const fs::path report = handler.wstring() + L".txt";
    // Declared after `probe`, so the earlier handler is back before the disc folder goes, also
    // when an ASSERT leaves the test early.
    RegisteredHandler registered(L"mailto", handler);
    probe.disc.WriteFile(L"InstAP.Lum", "[ButtonsCaption]\r\nButton1Caption=Write to us\r\n"
                                        "[ButtonsVisible]\r\nButton1Visible=True\r\n"
                                        "[ButtonsWebAddress]\r\n"
                                        "Button1WebAddress=mailto:help@example.com?subject=Disc%201\r\n");
    harness::Process process = probe.disc.Start(L"installer.exe");
    HWND menu = harness::WaitForMenu(process);
    ASSERT_NE(menu, nullptr);
    harness::ClickButton(harness::ButtonCaptioned(menu, L"Write to us"));

    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(report); }, std::chrono::seconds(20)))
        << "the handler was not started";
    // The %20 must arrive still encoded: decoded to a space or expanded on the way, the address
    // would no longer match.
    EXPECT_EQ(ArgumentsOf(ReadReport(report).commandLine),
              (std::vector<std::wstring>{L"mailto:help@example.com?subject=Disc%201"}));
    EXPECT_FALSE(fs::exists(probe.report)) << "the slot's folder was opened as well";
    EXPECT_TRUE(process.Running()) << "the menu closed without being asked to";
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

} // namespace
