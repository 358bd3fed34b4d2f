// Ctrl+C during a build, as a console delivers it: the build stops even in the middle of a large file,
// leaves no half file, keeps what it finished, changes nothing outside the project, exits 1, and the next
// build completes the disc.
#include "cli/process_tests/CliFolder.h"
#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerSlot = 300;
// Large enough that its copy takes seconds; sparse, so that the source takes no room.
constexpr std::uintmax_t kBigFile = 1ull << 30;

// Every file of `folder`, with its size and last-write time, by name.
std::map<std::wstring, std::pair<std::uintmax_t, fs::file_time_type>> FilesOf(const fs::path& folder) {
    std::map<std::wstring, std::pair<std::uintmax_t, fs::file_time_type>> files;
    if (fs::exists(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().wstring()] = {entry.file_size(), entry.last_write_time()};
        }
    }
    return files;
}

TEST(StopTest, ControlCStopsTheBuildInsideALargeFileAndTheNextBuildCompletesTheDisc) {
    const clitest::CliFolder folder(L"CliStop");
    for (int slot = 1; slot <= 8; ++slot) {
        folder.WriteFiles(L"Sources\\Slot" + std::to_wstring(slot), kFilesPerSlot, 64 * 1024);
    }
    treetest::MakeSparseFile(folder.Full(L"Sources\\Slot2\\big.bin"), kBigFile);
    ASSERT_EQ(folder.Cli({L"new", L"Demo", L"--quiet"}).exitCode, 0u);
    std::vector<std::wstring> set{L"set", L"Demo", L"--quiet"};
    for (int slot = 1; slot <= 8; ++slot) {
        const std::wstring key = L"slot" + std::to_wstring(slot) + L".";
        set.push_back(key + L"caption=Slot " + std::to_wstring(slot));
        set.push_back(key + L"action=Sources\\Slot" + std::to_wstring(slot) + L"\\file0.dat");
        set.push_back(key + L"visible=true");
    }
    ASSERT_EQ(folder.Cli(set).exitCode, 0u);
    std::vector<std::map<std::wstring, std::pair<std::uintmax_t, fs::file_time_type>>> sources;
    for (int slot = 1; slot <= 8; ++slot) {
        sources.push_back(FilesOf(folder.Path(L"Sources\\Slot" + std::to_wstring(slot))));
    }

    // Ctrl+C once a few megabytes of the large file are on the disc.
    clitest::CliProcess build = folder.Start({L"build", L"Demo"});
    const fs::path big = folder.Path(L"Demo\\Inst02\\big.bin");
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(big, error);
            return !error && size >= (8u << 20);
        },
        std::chrono::seconds(60)))
        << "the build did not reach the large file";
    ASSERT_TRUE(build.SendControlC()) << GetLastError();
    const clitest::CliResult stopped = build.Wait();

    EXPECT_EQ(stopped.exitCode, 1u);
    EXPECT_EQ(stopped.ErrorText(), L"trellis-cli: The build was stopped.\r\n");
    const std::vector<std::wstring> lines = stopped.OutLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), L" # Stopped: the disc is incomplete; building again completes it.");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::wstring& line) { return line.starts_with(L" # Stopped"); }),
              1);
    EXPECT_FALSE(fs::exists(big)) << "no half file is left";
    EXPECT_EQ(FilesOf(folder.Path(L"Demo\\Inst01")), sources[0]) << "slot 1 was done and stays";
    for (const auto& [name, file] : FilesOf(folder.Path(L"Demo\\Inst02"))) {
        EXPECT_EQ(file, sources[1].at(name)) << "slot 2's " << testing::PrintToString(name) << " is whole";
    }
    for (int slot = 3; slot <= 8; ++slot) {
        EXPECT_FALSE(fs::exists(folder.Path(L"Demo\\Inst0" + std::to_wstring(slot))))
            << "slot " << slot << " is not begun";
    }

    const clitest::CliResult again = folder.Cli({L"build", L"Demo", L"--quiet"});
    EXPECT_EQ(again.exitCode, 0u) << testing::PrintToString(again.ErrorText());
    for (int slot = 1; slot <= 8; ++slot) {
        const std::wstring name = std::to_wstring(slot);
        EXPECT_EQ(FilesOf(folder.Path(L"Demo\\Inst0" + name)), sources[slot - 1]) << "slot " << slot;
        EXPECT_EQ(FilesOf(folder.Path(L"Sources\\Slot" + name)), sources[slot - 1])
            << "slot " << slot << "'s source";
    }
    EXPECT_EQ(FilesOf(folder.Path(L"Demo\\Inst02")).at(L"big.bin").first, kBigFile);
}

} // namespace
