// The recent projects: newest first, eight at most, each folder once, a project that is gone dropped with a
// message, the settings file written all or nothing.
#include "places/RecentProjects.h"

#include "base/WholeFile.h"
#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The settings file is only named here, not made, so a test starts without one unless it writes
// it. The tree comes first because the file's path is built from it.
struct Settings {
    treetest::TempTree tree;
    std::wstring file = tree.Path(L"Trellis.ini");

    // A saved project in `name`, its folder returned.
    std::wstring Project(const std::wstring& name) const {
        // The menu file is what makes a folder count as a project that is still there.
        tree.MakeFile(name + L"\\InstAP.Lum", "[Title]\r\n");
        return tree.Path(name);
    }
};

// Ten folders go in, A to J, so A and B fall off the end. None of them exists on disk: adding a
// project does not require its folder to be there.
TEST(RecentProjectsTest, KeepsTheEightNewestFirstAndEachFolderOnceWhateverItsLetterCase) {
    Settings s;
    EXPECT_TRUE(places::ReadRecentProjects(s.file).empty()) << "no settings file yet";
    std::vector<std::wstring> folders;
    for (wchar_t letter = L'A'; letter <= L'J'; ++letter) {
        folders.push_back(s.tree.Path(std::wstring(L"Discs\\") + letter));
        places::AddRecentProject(s.file, folders.back());
    }
    // Taken from the back: J at index 9 comes first and C at index 2 last.
    const std::vector<std::wstring> newest(folders.rbegin(), folders.rbegin() + 8);
    EXPECT_EQ(places::ReadRecentProjects(s.file), newest);

    // E again, spelt otherwise and with a trailing backslash: it moves to the front, the list keeps eight.
    std::wstring again = folders[4];
    // The whole path changes case, the temporary folder's part included, so only a comparison that
    // ignores case finds the earlier entry.
    for (wchar_t& c : again) {
        c = static_cast<wchar_t>(towupper(c));
    }
    const std::vector<std::wstring> list = places::AddRecentProject(s.file, again + L"\\");
    // Stops the test before a shorter list is indexed below.
    ASSERT_EQ(list.size(), 8u);
    // The entry takes the new spelling and loses the trailing backslash.
    EXPECT_EQ(list[0], again);
    EXPECT_EQ(std::count_if(
                  list.begin(), list.end(),
                  [&](const std::wstring& folder) { return _wcsicmp(folder.c_str(), again.c_str()) == 0; }),
              1);
    // J, the newest until now, moves down to second place.
    EXPECT_EQ(list[1], folders[9]);
    EXPECT_EQ(list, places::ReadRecentProjects(s.file));

    EXPECT_EQ(places::AddRecentProject(s.file, L""), list) << "no project, no entry";
    // J leaves index 1, so I, which is folders[8], moves up into its place.
    EXPECT_EQ(places::DropRecentProject(s.file, folders[9]).size(), 7u);
    EXPECT_EQ(places::ReadRecentProjects(s.file)[1], folders[8]);
}

TEST(RecentProjectsTest, AHandWrittenListIsReadWithoutGapsOrTwins) {
    Settings s;
    // Project1 loses its backslash, the empty Project2 is skipped, Project3 repeats Project1 in
    // other letter case, and Project9 lies beyond the eight entries. That leaves A and B, in the
    // order of their numbers.
    s.tree.MakeFile(L"Trellis.ini",
                    "[Recent]\r\nProject1=C:\\Discs\\A\\\r\nProject2=\r\nProject3=c:\\discs\\a\r\n"
                    "Project4=C:\\Discs\\B\r\nProject9=C:\\Discs\\Nine\r\n");
    EXPECT_EQ(places::ReadRecentProjects(s.file),
              (std::vector<std::wstring>{L"C:\\Discs\\A", L"C:\\Discs\\B"}));
}

TEST(RecentProjectsTest, AProjectThatIsGoneIsDroppedWithAMessageNamingIt) {
    Settings s;
    const std::wstring kept = s.Project(L"Kept");
    const std::wstring gone = s.Project(L"Gone");
    const std::wstring emptied = s.Project(L"Emptied");
    for (const std::wstring& folder : {kept, gone, emptied}) {
        places::AddRecentProject(s.file, folder);
    }
    treetest::RemoveFolder(gone);
    // The second way to be gone: the folder stays but its menu file does not.
    DeleteFileW((emptied + L"\\InstAP.Lum").c_str());
    // Newest first: Emptied, Gone, Kept.
    EXPECT_EQ(places::RecentProjectToOpen(s.file, 2), kept);
    // Index 0 serves both rounds: the first failure takes Emptied off the list, which brings Gone
    // to the front.
    for (const std::wstring& folder : {emptied, gone}) {
        try {
            places::RecentProjectToOpen(s.file, 0);
            ADD_FAILURE() << "opened " << testing::PrintToString(folder);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Text(), places::GoneProjectText(folder));
            EXPECT_NE(failure.Text().find(folder), std::wstring::npos);
        }
    }
    EXPECT_EQ(places::ReadRecentProjects(s.file), std::vector<std::wstring>{kept});
    // Only Kept is left, at index 0, so index 1 is beyond the list and throws as well.
    EXPECT_THROW(places::RecentProjectToOpen(s.file, 1), Failure);
}

TEST(RecentProjectsTest, ASettingsFileThatCannotBeReadOrWrittenIsNamedAndLeftAsItWas) {
    Settings s;
    places::AddRecentProject(s.file, s.Project(L"Demo"));
    const std::string before = *wholefile::Read(s.file);
    // As a full disk stops it half way.
    const std::wstring other = s.Project(L"Other");
    // Set just before the call, after the other project's file is made, so that the replacement it
    // breaks is that of the settings file.
    wholefile::FailNextReplaceAfter(10);
    EXPECT_THROW(places::AddRecentProject(s.file, other), Failure);
    EXPECT_EQ(*wholefile::Read(s.file), before);
    // The partial text must not stay behind under the temporary name either.
    EXPECT_FALSE(s.tree.Exists(L"Trellis.ini.tmp"));

    // Text whose mark promises UTF-16 but whose bytes are broken.
    const std::string broken = "\xFF\xFE[\0R\0e\0c\0";
    // A string built from a literal ends at the first zero byte, so the file holds three bytes:
    // the two of the mark and a lone bracket, which is half a UTF-16 unit.
    s.tree.MakeFile(L"Trellis.ini", broken);
    // The plus signs turn both lambdas into plain function pointers of one type. Without them the
    // list would hold two unrelated types and the loop would not compile.
    for (const auto& change :
         {+[](const std::wstring& file) { places::ReadRecentProjects(file); },
          +[](const std::wstring& file) { places::AddRecentProject(file, L"C:\\Discs\\A"); }}) {
        try {
            change(s.file);
            ADD_FAILURE() << "a broken settings file was taken";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Text().find(s.file), std::wstring::npos) << failure.Text();
        }
        // Adding must not replace a file it could not read, or the user's other settings would be
        // lost with it.
        EXPECT_EQ(*wholefile::Read(s.file), broken);
    }
}

TEST(RecentProjectsTest, TheEditorShowsAProjectByItsFoldersName) {
    EXPECT_EQ(places::ProjectName(L"C:\\Discs\\Demo"), L"Demo");
    EXPECT_EQ(places::ProjectName(L"C:\\Discs\\Demo\\"), L"Demo");
    EXPECT_EQ(places::CaptionFor(L"C:\\Discs\\Demo", L"Trellis"), L"Demo - Trellis");
    EXPECT_EQ(places::CaptionFor(L"", L"Trellis"), L"Trellis");
    EXPECT_EQ(places::RecentItemCaption(0, L"C:\\Discs\\Demo"), L"&1 Demo  (C:\\Discs\\Demo)");
    // Index 7 gives key 8. An ampersand marks the key in a caption, so one that belongs to the
    // name is doubled to be shown as itself.
    EXPECT_EQ(places::RecentItemCaption(7, L"C:\\A&B"), L"&8 A&&B  (C:\\A&&B)");
}

} // namespace
