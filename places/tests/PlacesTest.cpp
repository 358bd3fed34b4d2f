// Where Trellis keeps projects, the catalog and its settings: beside a program folder it can write, in the
// user's folders otherwise, with the catalog copied there at the first start.
#include "places/Places.h"

#include "base/WholeFile.h"
#include "disc/Project.h"
#include "foldertree/tests/TempTree.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A folder nobody can make files in, with a menu file and a catalog (tools/locked-folder.sh).
std::wstring LockedFolder() {
    // The trailing backslash matters: the tests append names such as Installs straight to this
    // path.
    return harness::BuiltFile(LOCKED_FOLDER).wstring() + L"\\";
}

struct UserTree {
    treetest::TempTree tree;
    places::UserFolders user{tree.Path(L"User\\Documents\\"), tree.Path(L"User\\AppData\\Roaming\\")};
    UserTree() {
        tree.MakeFolder(L"User\\Documents");
        tree.MakeFolder(L"User\\AppData\\Roaming");
    }
};

TEST(PlacesTest, AProgramFolderThatCanBeWrittenKeepsEverythingAndTheUsersFoldersStayUntouched) {
    UserTree t;
    t.tree.MakeFolder(L"Program");
    const std::wstring program = t.tree.Path(L"Program\\");
    const places::Places found = places::FindPlaces(program, t.user);
    EXPECT_TRUE(found.programFolderWritable);
    EXPECT_EQ(found.projectsFolder, program);
    EXPECT_EQ(found.catalogHome, program);
    EXPECT_EQ(found.settingsFile, program + L"Trellis.ini");
    // A project's folder comes back without a trailing backslash, unlike the places themselves,
    // which carry one.
    EXPECT_EQ(places::NewProjectFolder(found, L"Demo"), program + L"Demo");
    places::PreparePlaces(found);
    // The three folders that UserTree made are all that may be found here, so preparing places
    // beside the program must add nothing for the user.
    EXPECT_TRUE(treetest::Snapshot(t.tree.Path(L"User")) ==
                (std::map<std::wstring, std::string>{
                    {L"AppData", "<dir>"}, {L"AppData\\Roaming", "<dir>"}, {L"Documents", "<dir>"}}));
    EXPECT_TRUE(treetest::Snapshot(t.tree.Path(L"Program")).empty()) << "the probe is gone";
}

TEST(PlacesTest, AProgramFolderThatCannotBeWrittenSendsProjectsAndTheCatalogToTheUsersFolders) {
    UserTree t;
    const places::Places found = places::FindPlaces(LockedFolder(), t.user);
    EXPECT_FALSE(found.programFolderWritable);
    EXPECT_EQ(found.projectsFolder, t.user.documents + L"Trellis Projects\\");
    EXPECT_EQ(found.catalogHome, t.user.appData + L"Trellis\\");
    EXPECT_EQ(found.settingsFile, t.user.appData + L"Trellis\\Trellis.ini");

    places::PreparePlaces(found);
    EXPECT_TRUE(disc::FolderExists(t.user.documents + L"Trellis Projects"));
    // Snapshots are keyed by paths relative to their root, so two trees in different places can be
    // compared directly.
    const auto catalog = treetest::Snapshot(found.catalogHome + L"Installs");
    EXPECT_EQ(catalog, treetest::Snapshot(LockedFolder() + L"Installs"));
    // Keeps the comparison above from passing on two empty trees.
    EXPECT_TRUE(catalog.contains(L"Tools\\setup.exe"));
    EXPECT_FALSE(disc::FolderExists(found.catalogHome + L"Installs.copying"));

    // Later starts leave the user's own catalog as it has become.
    wholefile::Replace(found.catalogHome + L"Installs\\Details.ini", "[Buttons]\r\n");
    // Finding and preparing the places afresh acts as a second start. A repeated copy would bring
    // back the catalog's own Details.ini and undo the replacement above.
    places::PreparePlaces(places::FindPlaces(LockedFolder(), t.user));
    EXPECT_EQ(*wholefile::Read(found.catalogHome + L"Installs\\Details.ini"), "[Buttons]\r\n");
}

// The temporary program folder is writable, so the places are altered by hand to make
// PreparePlaces copy the catalog, and a file is then put in the way of that copy.
TEST(PlacesTest, ACatalogCopyThatFailsLeavesNoCatalogAndIsNamed) {
    UserTree t;
    t.tree.MakeFile(L"Program\\Installs\\Details.ini", "[Buttons]\r\n");
    places::Places found = places::FindPlaces(t.tree.Path(L"Program\\"), t.user);
    // As a program folder it cannot write would have it.
    found.programFolderWritable = false;
    found.catalogHome = t.user.appData + L"Trellis\\";
    found.projectsFolder = t.user.documents + L"Trellis Projects\\";
    // This is the name whose absence the test above checks after a finished copy. A plain file
    // holding it stops the copy.
    t.tree.MakeFile(L"User\\AppData\\Roaming\\Trellis\\Installs.copying", "in the way");
    try {
        places::PreparePlaces(found);
        ADD_FAILURE() << "the copy was taken as done";
    } catch (const Failure& failure) {
        // The message must name the folder being copied from.
        EXPECT_NE(failure.Text().find(t.tree.Path(L"Program\\Installs")), std::wstring::npos)
            << failure.Text();
    }
    // A partial Installs folder left here would pass for the user's own catalog at the next start.
    EXPECT_FALSE(t.tree.Exists(L"User\\AppData\\Roaming\\Trellis\\Installs"));
}

TEST(PlacesTest, TheMessageSaysWhereThingsAreOnceForEachPlace) {
    UserTree t;
    const places::Places locked = places::FindPlaces(LockedFolder(), t.user);
    places::PreparePlaces(locked);
    const std::optional<std::wstring> first = places::PlacesNotice(locked);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, places::PlacesText(locked));
    for (const std::wstring& named :
         {locked.projectsFolder, locked.catalogHome + L"Installs\\", LockedFolder()}) {
        EXPECT_NE(first->find(named), std::wstring::npos) << named;
    }
    // Asking for the notice does not count as telling it: only this call silences it for these
    // places.
    places::RememberPlacesTold(locked);
    EXPECT_EQ(places::PlacesNotice(locked), std::nullopt);

    places::Places moved = locked;
    // One changed folder is enough to bring the notice back, and that folder need not exist.
    moved.projectsFolder = t.tree.Path(L"Other\\");
    EXPECT_TRUE(places::PlacesNotice(moved)) << "told again once the places change";

    t.tree.MakeFolder(L"Program");
    const places::Places beside = places::FindPlaces(t.tree.Path(L"Program\\"), t.user);
    EXPECT_NE(places::PlacesText(beside).find(beside.projectsFolder), std::wstring::npos);
}

// These are the real folders of whoever runs the test, so their form and existence are checked
// rather than fixed paths.
TEST(PlacesTest, TheUsersFoldersAreTheSystemsOwn) {
    const places::UserFolders user = places::TheUsersFolders();
    for (const std::wstring& folder : {user.documents, user.appData}) {
        // Stops the test here, because back() on an empty string is undefined.
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), L'\\');
        EXPECT_TRUE(disc::FolderExists(folder)) << folder;
    }
    EXPECT_NE(user.documents, user.appData);
}

} // namespace
