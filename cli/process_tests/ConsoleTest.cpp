// trellis-cli.exe writing to a console: wide text through the console itself, and the build's progress on
// the error stream, gone once the build ends.
#include "cli/process_tests/CliFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clitest::CliProcess;
using clitest::Output;

class ConsoleTest : public ::testing::Test {
protected:
    clitest::CliFolder folder{L"CliConsole"};
};

TEST_F(ConsoleTest, HebrewAndLatinTextReachTheConsoleAsTyped) {
    const std::wstring title = L"Disc \u05E9\u05DC\u05D5\u05DD";
    ASSERT_EQ(folder.Cli({L"new", L"Demo", L"--quiet", L"--title", title}).exitCode, 0u);
    // Clears what earlier runs left, so that text found afterwards comes from this command.
    clitest::ClearConsoleScreen();
    EXPECT_EQ(folder.Cli({L"show", L"Demo"}, Output::Console).exitCode, 0u);
    const std::wstring screen = clitest::ConsoleScreenText();
    // The line feed right after the title shows that nothing was added or lost at its end.
    EXPECT_NE(screen.find(L"title=" + title + L"\n"), std::wstring::npos) << screen;
    EXPECT_NE(screen.find(L"slot8.visible=false"), std::wstring::npos) << screen;
}

TEST_F(ConsoleTest, ABuildShowsItsProgressWhileItCopiesAndClearsItAfter) {
    // 1500 files of 16 KB are 24,576,000 bytes, or 23.4 MB: enough work for the polling below to
    // catch the build while it is copying.
    folder.WriteFiles(L"Sources\\App", 1500, 16 * 1024);
    ASSERT_EQ(folder.Cli({L"new", L"Demo", L"--quiet"}).exitCode, 0u);
    ASSERT_EQ(folder
                  .Cli({L"set", L"Demo", L"slot1.caption=App", L"slot1.action=Sources\\App\\file0.dat",
                        L"slot1.visible=true"})
                  .exitCode,
              0u);
    clitest::ClearConsoleScreen();

    // Start does not wait for the end, so the screen can be read while the build runs; Wait below
    // collects the exit code.
    CliProcess build = folder.Start({L"build", L"Demo"}, Output::Console);
    std::wstring progress;
    harness::WaitUntil(
        [&] {
            const std::wstring screen = clitest::ConsoleScreenText();
            const std::size_t at = screen.find(L"Copying: ");
            // Keeps the last progress line seen, so it is still there for the checks once the
            // build has cleared it from the screen.
            if (at != std::wstring::npos) {
                progress = screen.substr(at, screen.find(L'\n', at) - at);
            }
            // The percentage closes the line, so waiting for it avoids taking a line that is only
            // half drawn.
            return !progress.empty() && progress.find(L"%)") != std::wstring::npos;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(build.Wait().exitCode, 0u);
    // The slot's 1500 files (23.4 MB) and the four every disc gets: the two Exit pictures, the installer
    // and Autorun.inf; "Copying: 120/1504 files, 1.9/23.9 MB (8%)".
    std::wsmatch parts;
    ASSERT_TRUE(std::regex_match(progress, parts,
                                 std::wregex(LR"(Copying: \d+/1504 files, [\d.]+/([\d.]+) MB \((\d+)%\))")))
        << progress;
    EXPECT_GT(std::stod(parts[1].str()), 23.4) << "the slot's bytes and the installer's";
    EXPECT_LT(std::stod(parts[1].str()), 25.0);
    // Less than 100 shows the line was caught during the copying and not at its end.
    EXPECT_LT(std::stoi(parts[2].str()), 100);
    const std::wstring screen = clitest::ConsoleScreenText();
    EXPECT_EQ(screen.find(L"Copying: "), std::wstring::npos) << "the progress line stays: " << screen;
    // The heading and its result must be on adjacent rows, with no remains of the progress line
    // between them.
    EXPECT_NE(screen.find(L"Creating Buttons Directories...\n # Done."), std::wstring::npos) << screen;
}

} // namespace
