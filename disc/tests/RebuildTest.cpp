// A build over an earlier one: the disc folder comes out exactly as a build into an empty folder makes it,
// names, bytes, read-only marks and times alike, while what is already right is left as it is and the
// sources are never touched.
#include "disc/Build.h"

#include "foldertree/TestHook.h"
#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using treetest::TempTree;

class LinesLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    void AddErrorLine(const std::wstring& line) override { lines.push_back(L"error: " + line); }
    std::vector<std::wstring> lines;
};

// Every entry under a folder as it stands: names in their stored spelling, then bytes, the read-only mark
// and the last-write time of files.
struct Entry {
    std::string content; // "<dir>" for a folder
    bool readOnly = false;
    std::uint64_t lastWrite = 0;
    bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::wstring, Entry>;

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << testing::PrintToString(entry.content) << (entry.readOnly ? " read-only" : "") << " @"
         << entry.lastWrite;
}

// The menu file's time is left out: every save writes it anew; so, in a disc folder (`disc`), are the
// times of the other files a build writes itself rather than copies.
Tree TreeOf(const std::wstring& folder, bool disc = false) {
    Tree tree;
    for (const auto& [path, content] : treetest::Snapshot(folder)) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW((folder + L"\\" + path).c_str(), GetFileExInfoStandard, &data);
        Entry entry{content, (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, 0};
        // The files a build writes rather than copies are as new as the build.
        const bool written =
            path == L"InstAP.Lum" || (disc && (path == L"Trellis.Disc" || path == L"Autorun.inf"));
        if (content != "<dir>" && !written) {
            entry.lastWrite = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                              data.ftLastWriteTime.dwLowDateTime;
        }
        tree[path] = entry;
    }
    return tree;
}

// Sets the file's last-write time `hours` away from what it is.
void ShiftTime(const std::wstring& path, int hours) {
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    ULARGE_INTEGER ticks{{written.dwLowDateTime, written.dwHighDateTime}};
    ticks.QuadPart += static_cast<std::int64_t>(hours) * 36'000'000'000LL;
    written = {ticks.LowPart, ticks.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

// Every file under `folder` held open for reading only, as a scanner might: a build that wrote to one of
// them would fail on it.
class HeldFiles {
public:
    explicit HeldFiles(const std::wstring& folder) {
        for (const auto& [path, content] : treetest::Snapshot(folder)) {
            if (content != "<dir>") {
                handles_.push_back(CreateFileW((folder + L"\\" + path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
            }
        }
    }
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;
    ~HeldFiles() {
        for (HANDLE handle : handles_) {
            CloseHandle(handle);
        }
    }
    std::size_t Count() const { return handles_.size(); }

private:
    std::vector<HANDLE> handles_;
};

class RebuildTest : public ::testing::Test {
protected:
    RebuildTest() {
        tree.MakeFile(L"Program\\installer.exe", "MZ installer");
        tree.MakeFile(L"Program\\Autorun.inf", "[autorun]");
        tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit 1");
        tree.MakeFile(L"Program\\Wiz\\Exit2.bmp", "BM exit 2");
        tree.MakeFile(L"Art\\Logo.bmp", "BM logo");
        tree.MakeFile(L"Src\\setup.exe", "MZ setup");
        tree.MakeFile(L"Src\\a.txt", "a");
        tree.MakeFile(L"Src\\readonly.txt", "ro");
        tree.SetAttributes(L"Src\\readonly.txt", FILE_ATTRIBUTE_READONLY);
        tree.MakeFile(L"Src\\Data\\data.bin", "data");
        tree.MakeFile(L"Src\\Data\\Deep\\deep.bin", "deep");
        tree.MakeFolder(L"Src\\Empty");
        tree.MakeFile(L"Other\\setup.exe", "MZ other setup");
        tree.MakeFile(L"Other\\Docs\\readme.txt", "read me");
        menu.logoPath = tree.Path(L"Art\\Logo.bmp");
        menu.slots[0] = {L"Setup", L"", tree.Path(L"Src\\setup.exe"), L"", true};
        menu.slots[2] = {L"Again", L"", tree.Path(L"Src\\setup.exe"), L"", true};
    }

    bool Build(const std::wstring& folder, LinesLog& log) {
        return disc::BuildProject(disc::Project{tree.Path(folder), menu}, tree.Path(L"Program\\"), log);
    }

    TempTree tree;
    menufile::Menu menu;
};

struct RebuildCase {
    const char* name;
    std::function<void(TempTree&, menufile::Menu&)> change;
};

void PrintTo(const RebuildCase& c, std::ostream* out) {
    *out << c.name;
}

class RebuildCases : public RebuildTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildCases, TheDiscEqualsAFreshBuildAndTheSourcesStayAsTheyWere) {
    LinesLog first;
    ASSERT_TRUE(Build(L"Demo", first));
    GetParam().change(tree, menu);
    const Tree sources = TreeOf(tree.Root() + L"\\Src");
    const Tree others = TreeOf(tree.Root() + L"\\Other");
    const Tree program = TreeOf(tree.Root() + L"\\Program");

    LinesLog again;
    EXPECT_TRUE(Build(L"Demo", again)) << testing::PrintToString(again.lines);
    LinesLog fresh;
    ASSERT_TRUE(Build(L"Fresh", fresh));

    EXPECT_EQ(TreeOf(tree.Path(L"Demo"), true), TreeOf(tree.Path(L"Fresh"), true));
    // After the save's lines, which say whether the project folder was there.
    ASSERT_GT(again.lines.size(), 5u);
    EXPECT_EQ(std::vector<std::wstring>(again.lines.begin() + 5, again.lines.end()),
              std::vector<std::wstring>(fresh.lines.begin() + 5, fresh.lines.end()))
        << "the log reads as a first build's";
    EXPECT_EQ(TreeOf(tree.Root() + L"\\Src"), sources);
    EXPECT_EQ(TreeOf(tree.Root() + L"\\Other"), others);
    EXPECT_EQ(TreeOf(tree.Root() + L"\\Program"), program);
}

void Rewrite(TempTree& tree, const std::wstring& file, const std::string& content) {
    const std::wstring path = tree.Path(file);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    tree.MakeFile(file, content);
    SetFileAttributesW(path.c_str(), attributes);
}

void Rename(TempTree& tree, const std::wstring& from, const std::wstring& to) {
    ASSERT_TRUE(MoveFileW(tree.Path(from).c_str(), tree.Path(to + L".moving").c_str()));
    ASSERT_TRUE(MoveFileW(tree.Path(to + L".moving").c_str(), tree.Path(to).c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Build, RebuildCases,
    ::testing::Values(RebuildCase{"Unchanged", [](TempTree&, menufile::Menu&) {}},
                      RebuildCase{"SameSizeOtherTime",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rewrite(tree, L"Src\\Data\\data.bin", "DATA");
                                      ShiftTime(tree.Path(L"Src\\Data\\data.bin"), 1);
                                      Rewrite(tree, L"Program\\installer.exe", "MZ INSTALLER");
                                      ShiftTime(tree.Path(L"Program\\installer.exe"), -1);
                                      Rewrite(tree, L"Art\\Logo.bmp", "BM LOGO");
                                      ShiftTime(tree.Path(L"Art\\Logo.bmp"), 2);
                                  }},
                      RebuildCase{"OtherSize",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rewrite(tree, L"Src\\a.txt", "a longer a");
                                      Rewrite(tree, L"Program\\Wiz\\Exit1.bmp", "BM");
                                      Rewrite(tree, L"Program\\Autorun.inf", "[autorun]\r\nicon=x.ico");
                                  }},
                      RebuildCase{"Added",
                                  [](TempTree& tree, menufile::Menu&) {
                                      tree.MakeFile(L"Src\\new.txt", "new");
                                      tree.MakeFile(L"Src\\Data\\New\\inner.txt", "inner");
                                      tree.MakeFolder(L"Src\\Data\\NewEmpty");
                                      tree.MakeFile(L"Program\\Wiz\\Exit3.bmp", "BM exit 3");
                                  }},
                      RebuildCase{"Removed",
                                  [](TempTree& tree, menufile::Menu&) {
                                      ASSERT_TRUE(DeleteFileW(tree.Path(L"Src\\a.txt").c_str()));
                                      treetest::RemoveFolder(tree.Path(L"Src\\Data"));
                                      treetest::RemoveFolder(tree.Path(L"Src\\Empty"));
                                      ASSERT_TRUE(DeleteFileW(tree.Path(L"Program\\Wiz\\Exit2.bmp").c_str()));
                                  }},
                      RebuildCase{"Renamed",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rename(tree, L"Src\\a.txt", L"Src\\b.txt");
                                      Rename(tree, L"Src\\Data", L"Src\\Facts");
                                  }},
                      RebuildCase{"RenamedInLetterCaseOnly",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rename(tree, L"Src\\a.txt", L"Src\\A.TXT");
                                      Rename(tree, L"Src\\Data", L"Src\\DATA");
                                      Rename(tree, L"Src\\DATA\\Deep", L"Src\\DATA\\deep");
                                      Rename(tree, L"Program\\Wiz\\Exit1.bmp", L"Program\\Wiz\\exit1.BMP");
                                  }},
                      RebuildCase{"FileBecameAFolderAndAFolderAFile",
                                  [](TempTree& tree, menufile::Menu&) {
                                      ASSERT_TRUE(DeleteFileW(tree.Path(L"Src\\a.txt").c_str()));
                                      tree.MakeFile(L"Src\\a.txt\\inside.txt", "inside");
                                      treetest::RemoveFolder(tree.Path(L"Src\\Data"));
                                      tree.MakeFile(L"Src\\Data", "now a file");
                                  }},
                      RebuildCase{"ReadOnlyChanged",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rewrite(tree, L"Src\\readonly.txt", "RO, changed");
                                      tree.SetAttributes(L"Src\\a.txt", FILE_ATTRIBUTE_READONLY);
                                  }},
                      RebuildCase{"ReadOnlyRemoved",
                                  [](TempTree& tree, menufile::Menu&) {
                                      SetFileAttributesW(tree.Path(L"Src\\readonly.txt").c_str(),
                                                         FILE_ATTRIBUTE_NORMAL);
                                      ASSERT_TRUE(DeleteFileW(tree.Path(L"Src\\readonly.txt").c_str()));
                                  }},
                      RebuildCase{"SourceMovedToAnotherFolder",
                                  [](TempTree& tree, menufile::Menu& menu) {
                                      menu.slots[0].actionPath = tree.Path(L"Other\\setup.exe");
                                  }},
                      RebuildCase{"DiscCopyEditedOrAddedTo",
                                  [](TempTree& tree, menufile::Menu&) {
                                      Rewrite(tree, L"Demo\\Inst01\\a.txt", "edited on the disc");
                                      tree.MakeFile(L"Demo\\Inst03\\Data\\stray.txt", "stray");
                                      tree.SetAttributes(L"Demo\\Inst03\\Data\\stray.txt",
                                                         FILE_ATTRIBUTE_READONLY);
                                      tree.MakeFile(L"Demo\\Wiz\\stray.bmp", "stray");
                                  }}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

// What is already right is not written again: every file of the disc held open for reading, a build over
// an unchanged project succeeds.
TEST_F(RebuildTest, AnUnchangedProjectWritesNoFileOfTheDisc) {
    LinesLog first;
    ASSERT_TRUE(Build(L"Demo", first));
    ASSERT_TRUE(DeleteFileW(tree.Path(L"Demo\\InstAP.Lum").c_str())); // the save writes it again
    const HeldFiles held(tree.Path(L"Demo"));
    ASSERT_GE(held.Count(), 10u);
    LinesLog again;
    EXPECT_TRUE(Build(L"Demo", again)) << testing::PrintToString(again.lines);
}

// A rebuild that cannot remove what its source lost names it, and the disc is not reported complete.
TEST_F(RebuildTest, AStaleFileThatCannotGoIsNamedAndTheDiscIsIncomplete) {
    LinesLog first;
    ASSERT_TRUE(Build(L"Demo", first));
    ASSERT_TRUE(DeleteFileW(tree.Path(L"Src\\a.txt").c_str()));
    const HANDLE held = CreateFileW(tree.Path(L"Demo\\Inst01\\a.txt").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LinesLog again;
    const bool complete = Build(L"Demo", again);
    CloseHandle(held);
    EXPECT_FALSE(complete);
    const std::wstring named = L"error:    ** Could not remove " + tree.Path(L"Demo\\Inst01\\a.txt") + L": " +
                               treetest::SystemMessage(ERROR_SHARING_VIOLATION);
    EXPECT_NE(std::find(again.lines.begin(), again.lines.end(), named), again.lines.end())
        << testing::PrintToString(again.lines);
    EXPECT_EQ(
        again.lines.back(),
        L"error:  # Error: The disc is incomplete: 1 entry left from an earlier build was not removed.");
}

// A build lists each folder of its sources and of the disc once, however many of its steps look at it
// (the check's plan and its look at the copies, the sizes the progress expects, the copies), whether the
// disc is new or already there.
TEST_F(RebuildTest, ABuildListsEachFolderOnce) {
    for (const char* build : {"first", "again"}) {
        std::map<std::wstring, int> listed;
        foldertree::SetOnFolderRead([&](const std::wstring& folder) { ++listed[folder]; });
        disc::Monitor progressShown;
        LinesLog log;
        const bool complete = disc::BuildProject(disc::Project{tree.Path(L"Demo"), menu},
                                                 tree.Path(L"Program\\"), log, &progressShown);
        foldertree::SetOnFolderRead({});
        EXPECT_TRUE(complete) << build << testing::PrintToString(log.lines);
        EXPECT_GE(listed.size(), 5u) << build;
        for (const auto& [folder, times] : listed) {
            EXPECT_EQ(times, 1) << build << " build: " << testing::PrintToString(folder);
        }
    }
}

// A slot's source inside another slot's folder is copied as that folder stands once the other slot's copy
// has brought it up to date, not as it stood before.
TEST_F(RebuildTest, ASourceInsideAnEarlierSlotsFolderIsCopiedAsThatSlotLeftIt) {
    LinesLog first;
    ASSERT_TRUE(Build(L"Demo", first));
    menu.slots[1] = {L"Inner", L"", tree.Path(L"Demo\\Inst01\\Data\\data.bin"), L"", true};
    tree.MakeFile(L"Src\\Data\\new.txt", "new");
    tree.MakeFile(L"Src\\Data\\Deep\\deeper.txt", "deeper");
    Rewrite(tree, L"Src\\Data\\data.bin", "newer data");
    LinesLog again;
    EXPECT_TRUE(Build(L"Demo", again)) << testing::PrintToString(again.lines);
    EXPECT_EQ(TreeOf(tree.Path(L"Demo\\Inst01\\Data"))[L"new.txt"].content, "new");
    EXPECT_EQ(TreeOf(tree.Path(L"Demo\\Inst02")), TreeOf(tree.Path(L"Demo\\Inst01\\Data")));
}

} // namespace

// Asks for a stop once a report comes from inside a file, after the files before it were counted.
class StopInsideAFile : public disc::Monitor {
public:
    void Report(const disc::Progress& progress) override {
        if (progress.filesDone == last.filesDone && progress.bytesDone > last.bytesDone) {
            ++insideAFile;
        }
        last = progress;
    }
    bool StopRequested() override { return insideAFile > 0; }
    disc::Progress last;
    int insideAFile = 0;
};

TEST_F(RebuildTest, AStopInsideALargeFileLeavesNoHalfFileAndTheNextBuildCompletesIt) {
    constexpr std::uint64_t kLarge = 64u << 20;
    treetest::MakeSparseFile(tree.Path(L"Src\\big.bin"), kLarge);
    const Tree sources = TreeOf(tree.Path(L"Src"));
    StopInsideAFile monitor;
    LinesLog log;
    EXPECT_THROW(
        disc::BuildProject(disc::Project{tree.Path(L"Demo"), menu}, tree.Path(L"Program\\"), log, &monitor),
        disc::Stopped);

    EXPECT_EQ(monitor.insideAFile, 1);
    // Wiz's two, the logo, installer.exe, Autorun.inf and six in each of the two slots.
    EXPECT_EQ(monitor.last.filesTotal, 5u + 2 * 6u);
    EXPECT_GE(monitor.last.bytesTotal, 2 * kLarge);
    EXPECT_LT(monitor.last.bytesTotal, 2 * kLarge + 1000);
    EXPECT_LT(monitor.last.bytesDone, monitor.last.bytesTotal);
    EXPECT_FALSE(tree.Exists(L"Demo\\Inst01\\big.bin")) << "no half file is left";
    EXPECT_EQ(log.lines.back(), L"error:  # Stopped: the disc is incomplete; building again completes it.");
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::wstring& line) { return line.find(L"Stopped") != std::wstring::npos; }),
        1);
    EXPECT_EQ(TreeOf(tree.Path(L"Src")), sources);

    LinesLog again;
    EXPECT_TRUE(Build(L"Demo", again)) << testing::PrintToString(again.lines);
    const Tree built = TreeOf(tree.Path(L"Demo\\Inst01"));
    for (const auto& [path, entry] : sources) {
        EXPECT_EQ(built.at(path), entry) << testing::PrintToString(path);
    }
    EXPECT_EQ(built.size(), sources.size());
}

// A project kept in the program folder itself: its Wiz, installer.exe and Autorun.inf are the program's
// own, which a build must leave as they are.
TEST_F(RebuildTest, AProjectInTheProgramFolderKeepsTheProgramsOwnFiles) {
    const Tree program = TreeOf(tree.Path(L"Program"));
    LinesLog log;
    EXPECT_TRUE(disc::BuildProject(disc::Project{tree.Path(L"Program"), menu}, tree.Path(L"Program\\"), log))
        << testing::PrintToString(log.lines);
    Tree after = TreeOf(tree.Path(L"Program"));
    for (const auto& [path, entry] : program) {
        EXPECT_EQ(after[path], entry) << testing::PrintToString(path);
    }
    EXPECT_EQ(after[L"Inst01\\setup.exe"].content, "MZ setup");
}

// The check opens only what the build will read: a source it cannot read raises no warning while the disc
// holds its copy unchanged, and does once it changed.
TEST_F(RebuildTest, TheCheckWarnsOfAnUnreadableSourceOnlyWhenTheBuildMustReadIt) {
    LinesLog first;
    ASSERT_TRUE(Build(L"Demo", first));
    const auto unreadable = [&](const LinesLog& log, const std::wstring& file) {
        const std::wstring line = L" # Warning: Slot 1: the file " + tree.Path(file) + L" cannot be read: " +
                                  treetest::SystemMessage(ERROR_SHARING_VIOLATION);
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    };
    {
        const HANDLE held = CreateFileW(tree.Path(L"Src\\Data\\data.bin").c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        LinesLog again;
        EXPECT_TRUE(Build(L"Demo", again)) << testing::PrintToString(again.lines);
        EXPECT_FALSE(unreadable(again, L"Src\\Data\\data.bin")) << testing::PrintToString(again.lines);
        CloseHandle(held);
    }
    Rewrite(tree, L"Src\\Data\\data.bin", "newer data");
    const HANDLE held = CreateFileW(tree.Path(L"Src\\Data\\data.bin").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LinesLog changed;
    EXPECT_FALSE(Build(L"Demo", changed)) << "the copy fails on it";
    CloseHandle(held);
    EXPECT_TRUE(unreadable(changed, L"Src\\Data\\data.bin")) << testing::PrintToString(changed.lines);
}
