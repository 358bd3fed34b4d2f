// What the shell is really asked to do when a menu button starts its file.
#include "ProcessHarness.h"

#include "ui/ShellStarter.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// What the probe program wrote down about its start.
struct ProbeReport {
    std::wstring currentFolder;
    std::wstring commandLine;
    std::wstring show;
};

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
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(ShellStartTest, AProgramRunsShownWithoutArgumentsInOurCurrentFolder) {
    harness::TemporaryFolder disc(L"ShellStart");
    harness::TemporaryFolder elsewhere(L"ShellStartCurrent");
    const fs::path program = disc.Path() / L"Inst01" / L"setup.exe";
    fs::create_directories(program.parent_path());
    fs::copy_file(harness::BuiltFile(SHELL_PROBE_EXE), program);
    const fs::path report = program.wstring() + L".txt";

    {
        CurrentFolder current(elsewhere.Path());
        ui::ShellStarter().OpenIfFile(program.wstring(), nullptr);
    }
    ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(report); })) << "the program did not run";

    const ProbeReport started = ReadReport(report);
    EXPECT_TRUE(fs::equivalent(started.currentFolder, elsewhere.Path())) << started.currentFolder;
    int arguments = 0;
    LocalFree(CommandLineToArgvW(started.commandLine.c_str(), &arguments));
    EXPECT_EQ(arguments, 1) << started.commandLine;
    EXPECT_EQ(started.show, std::to_wstring(SW_SHOW));
}

} // namespace
