// Ctrl+C during a build, as a console delivers it: the build stops between two files, the slot being
// copied is removed, nothing outside the project changes, and the exit code is 1.
#include "cli/process_tests/CliFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerSlot = 300;

TEST(StopTest, ControlCStopsTheBuildBetweenFilesAndRemovesTheSlotBeingCopied) {
    const clitest::CliFolder folder(L"CliStop");
    for (int slot = 1; slot <= 8; ++slot) {
        folder.WriteFiles(L"Sources\\Slot" + std::to_wstring(slot), kFilesPerSlot, 64 * 1024);
    }
    ASSERT_EQ(folder.Cli({L"new", L"Demo", L"--quiet"}).exitCode, 0u);
    std::vector<std::wstring> set{L"set", L"Demo", L"--quiet"};
    for (int slot = 1; slot <= 8; ++slot) {
        const std::wstring key = L"slot" + std::to_wstring(slot) + L".";
        set.push_back(key + L"caption=Slot " + std::to_wstring(slot));
        set.push_back(key + L"action=Sources\\Slot" + std::to_wstring(slot) + L"\\file0.dat");
        set.push_back(key + L"visible=true");
    }
    ASSERT_EQ(folder.Cli(set).exitCode, 0u);

    // Ctrl+C while slot 2 is being copied.
    clitest::CliProcess build = folder.Start({L"build", L"Demo"});
    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(folder.Path(L"Demo\\Inst02\\file3.dat")); },
                                   std::chrono::seconds(60)))
        << "the build did not reach slot 2";
    ASSERT_TRUE(build.SendControlC()) << GetLastError();
    const clitest::CliResult stopped = build.Wait();

    EXPECT_EQ(stopped.exitCode, 1u);
    EXPECT_EQ(stopped.ErrorText(), L"trellis-cli: The build was stopped.\r\n");
    const auto filesIn = [](const fs::path& path) {
        return fs::exists(path) ? std::distance(fs::directory_iterator(path), fs::directory_iterator()) : -1;
    };
    EXPECT_EQ(filesIn(folder.Path(L"Demo\\Inst01")), kFilesPerSlot) << "slot 1 was done and stays";
    for (int slot = 2; slot <= 8; ++slot) {
        EXPECT_FALSE(fs::exists(folder.Path(L"Demo\\Inst0" + std::to_wstring(slot))))
            << "slot " << slot << ": the slot being copied goes, and no later one is begun";
    }
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(filesIn(folder.Path(L"Sources\\Slot" + std::to_wstring(slot))), kFilesPerSlot)
            << "slot " << slot << "'s source";
    }
}

} // namespace
