/*
 * Checks which files and addresses ui::ShellStarter hands to the shell, and with what verb,
 * arguments and owner. RecordingStarter stands at the last step, Submit, so the tests read the
 * finished requests from its vector and set the shell's answer through its flag. The files are
 * real ones in a temporary folder built anew for each test, because the outcome of OpenIfFile
 * depends on what is on disk at the call. Two parameterised suites reuse that fixture, one for
 * addresses and one for paths without a file.
 */
#include "ui/ShellStarter.h"
#include "ui/tests/RecordingStarter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testwindow::RecordingStarter;

// A folder with one file and one subfolder, gone with the test.
class ShellStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / (L"ShellStarterTest" + std::to_wstring(GetCurrentProcessId()));
        // A run that was cut off before TearDown can leave a folder behind, and process ids come
        // round again. Removing a folder that is not there does nothing.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / L"Inst01");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement and no open handle hinders a later removal.
        std::ofstream(folder_ / L"Inst01" / L"setup.txt") << "x";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Joined as plain text, so that a test can compare the request's file with exactly the string
    // it passed in. An empty argument gives the folder with a trailing backslash, not an empty
    // path.
    std::wstring Path(const std::wstring& relative) const { return folder_.wstring() + L"\\" + relative; }

    fs::path folder_;
    RecordingStarter starter_;
    // Not a real window: the tests just compare this value with the owner that arrives in the
    // request.
    HWND owner_ = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
};

TEST_F(ShellStarterTest, AnExistingFileIsOpenedWithTheMenusSettings) {
    const std::wstring file = Path(L"Inst01\\setup.txt");
    // Arguments and rights are left at their defaults, which must come out as the verb "open" with
    // empty parameters.
    starter_.OpenIfFile(file, owner_);

    // An assertion that ends the test here, since reading the first element of an empty vector
    // would be undefined.
    ASSERT_EQ(starter_.requests.size(), 1u);
    const ui::ShellRequest& request = starter_.requests[0];
    EXPECT_EQ(request.verb, L"open");
    EXPECT_EQ(request.file, file);
    EXPECT_EQ(request.parameters, L"");
    EXPECT_EQ(request.directory, L"");
    EXPECT_EQ(request.show, SW_SHOW);
    EXPECT_EQ(request.owner, owner_);
}

TEST_F(ShellStarterTest, EveryCallStartsTheFileAgainAndARemovedFileIsNoLongerStarted) {
    const std::wstring file = Path(L"Inst01\\setup.txt");
    starter_.OpenIfFile(file, owner_);
    starter_.OpenIfFile(file, owner_);
    EXPECT_EQ(starter_.requests.size(), 2u);

    // The same path was accepted twice above, so a count that stays at 2 shows that the file is
    // looked for at each call and no earlier finding is reused.
    fs::remove(folder_ / L"Inst01" / L"setup.txt");
    starter_.OpenIfFile(file, owner_);
    EXPECT_EQ(starter_.requests.size(), 2u);
}

TEST_F(ShellStarterTest, ArgumentsAndAdministratorRightsReachTheShellWithTheFile) {
    const std::wstring file = Path(L"Inst01\\setup.txt");
    // The quotes, the backslash and the space inside the arguments must arrive unchanged. The last
    // argument selects the verb: true gives "runas", with which Windows asks for administrator
    // rights, and false gives "open".
    EXPECT_TRUE(starter_.OpenIfFile(file, owner_, L"/S /D=\"E:\\x y\"", true));
    EXPECT_TRUE(starter_.OpenIfFile(file, owner_, L"/q", false));

    ASSERT_EQ(starter_.requests.size(), 2u);
    EXPECT_EQ(starter_.requests[0].verb, L"runas");
    EXPECT_EQ(starter_.requests[0].file, file);
    EXPECT_EQ(starter_.requests[0].parameters, L"/S /D=\"E:\\x y\"");
    EXPECT_EQ(starter_.requests[0].owner, owner_);
    EXPECT_EQ(starter_.requests[1].verb, L"open");
    EXPECT_EQ(starter_.requests[1].parameters, L"/q");
}

TEST_F(ShellStarterTest, TheAnswerIsWhetherTheShellTookTheRequest) {
    starter_.taken = false; // the user declined the rights prompt
    EXPECT_FALSE(starter_.OpenIfFile(Path(L"Inst01\\setup.txt"), owner_, L"", true));
    EXPECT_FALSE(starter_.OpenAddress(L"https://example.com/", owner_));
    // Both refused requests were still submitted, so the two false results came from the shell's
    // answer and not from a check before it.
    EXPECT_EQ(starter_.requests.size(), 2u);
    starter_.taken = true;
    // With the shell accepting again, false can come only from the missing file.
    EXPECT_FALSE(starter_.OpenIfFile(Path(L"Inst01\\gone.exe"), owner_)) << "nothing was there to start";
}

// Addresses: only the openable ones reach the shell, as given.
class ShellStarterAddressTest : public ShellStarterTest,
                                public ::testing::WithParamInterface<std::pair<const wchar_t*, bool>> {};

// The second half of the pair serves twice: as the expected return value and as whether a request
// is recorded at all.
TEST_P(ShellStarterAddressTest, OnlyAnOpenableAddressReachesTheShell) {
    const std::wstring address = GetParam().first;
    EXPECT_EQ(starter_.OpenAddress(address, owner_), GetParam().second);
    if (!GetParam().second) {
        EXPECT_TRUE(starter_.requests.empty());
        return;
    }
    ASSERT_EQ(starter_.requests.size(), 1u);
    EXPECT_EQ(starter_.requests[0].verb, L"open");
    EXPECT_EQ(starter_.requests[0].file, address);
    EXPECT_EQ(starter_.requests[0].parameters, L"");
    EXPECT_EQ(starter_.requests[0].show, SW_SHOW);
    EXPECT_EQ(starter_.requests[0].owner, owner_);
}

// The web and mail schemes pass; a file: address and a plain path do not, even where they name a
// program. The address with a line break starts like an accepted one, so looking at the scheme
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(Addresses, ShellStarterAddressTest,
                         ::testing::Values(std::pair{L"https://example.com/a?b=c", true},
                                           std::pair{L"http://example.com", true},
                                           std::pair{L"mailto:help@example.com", true},
                                           std::pair{L"file:///C:/Windows/notepad.exe", false},
                                           std::pair{L"C:\\Windows\\notepad.exe", false},
                                           std::pair{L"https://example.com/\r\nx", false},
                                           std::pair{L"", false}));

// Paths at which there is no file: nothing reaches the shell.
class ShellStarterNoFileTest : public ShellStarterTest,
                               public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(ShellStarterNoFileTest, NothingIsStarted) {
    const std::wstring relative = GetParam();
    // The empty case skips Path, which would turn it into the folder with a backslash and leave
    // the truly empty path untested.
    starter_.OpenIfFile(relative.empty() ? std::wstring() : Path(relative), owner_);
    EXPECT_TRUE(starter_.requests.empty());
}

// The folder cases exist on disk, so a mere test for existence would wrongly start them.
INSTANTIATE_TEST_SUITE_P(Paths, ShellStarterNoFileTest,
                         ::testing::Values(L"",                // a slot saved without any path
                                           L"Inst01",          // a folder
                                           L"Inst01\\",        // a slot without an action file
                                           L"Inst01\\gone.exe" // removed since the menu was loaded
                                           ));

} // namespace
