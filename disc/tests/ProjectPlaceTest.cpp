// Whether Trellis may work in a project's folder, and the messages that stop a save before it writes half.
#include "disc/ProjectPlace.h"

#include "foldertree/tests/TempTree.h"
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the folder and path guards of disc against a temporary tree and a locked folder. A guard
// that refuses throws a Failure, and FailureOf turns that into its text, so an empty string means
// the guard let the path through. The tests then compare that text or search it for the path at
// fault. CanWriteIn and IsFullPath answer with a bool instead and are asked directly.
std::wstring FailureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const Failure& failure) {
        return failure.Text();
    }
    return {};
}

// A folder nobody can make files in, made by the test's fixture on the host (see places/tests).
std::wstring LockedFolder() {
    return harness::BuiltFile(LOCKED_FOLDER).wstring();
}

TEST(CanWriteInTest, MakesAndDeletesAProbeAndTellsFoldersItCannotWrite) {
    treetest::TempTree tree;
    tree.MakeFolder(L"Open");
    tree.MakeFile(L"File.txt");
    EXPECT_TRUE(disc::CanWriteIn(tree.Path(L"Open")));
    EXPECT_TRUE(disc::CanWriteIn(tree.Path(L"Open") + L"\\"));
    // Looks once after both calls above, so a probe left behind by either spelling of the folder
    // would show.
    EXPECT_EQ(treetest::Snapshot(tree.Path(L"Open")).size(), 0u) << "the probe is gone again";
    EXPECT_FALSE(disc::CanWriteIn(tree.Path(L"Missing")));
    EXPECT_FALSE(disc::CanWriteIn(tree.Path(L"File.txt")));
    // A missing folder also gives false, so without this line a fixture that made no folder would
    // let the next check pass for the wrong reason.
    ASSERT_TRUE(disc::FolderExists(LockedFolder()));
    EXPECT_FALSE(disc::CanWriteIn(LockedFolder()));
}

TEST(ProjectPlaceTest, AMenuFileWhoseFolderCannotBeWrittenIsNamedBeforeAnythingIsWritten) {
    treetest::TempTree tree;
    tree.MakeFile(L"Demo\\InstAP.Lum", "[Title]\r\n");
    EXPECT_EQ(FailureOf([&] { disc::CheckProjectCanBeWritten(tree.Path(L"Demo\\InstAP.Lum")); }), L"");

    const std::wstring locked = LockedFolder() + L"\\InstAP.Lum";
    const std::wstring refusal = FailureOf([&] { disc::CheckProjectCanBeWritten(locked); });
    EXPECT_NE(refusal.find(locked), std::wstring::npos) << refusal;
    // The comma straight after the folder pins where the name ends: the text must name the folder
    // itself, not just the file inside it.
    EXPECT_NE(refusal.find(L"cannot write in " + LockedFolder() + L","), std::wstring::npos) << refusal;

    const std::wstring nowhere = tree.Path(L"Gone\\InstAP.Lum");
    // When nothing is thrown the text is empty and find gives npos, so this fails on a missing
    // refusal as well as on one that leaves out the path.
    EXPECT_NE(FailureOf([&] { disc::CheckProjectCanBeWritten(nowhere); }).find(nowhere), std::wstring::npos);
    EXPECT_EQ(disc::ProjectFolderOfMenuFile(tree.Path(L"Demo\\InstAP.Lum")), tree.Path(L"Demo"));
}

TEST(ProjectPlaceTest, AProjectFolderDeletedWhileOpenIsNamed) {
    treetest::TempTree tree;
    tree.MakeFile(L"Demo\\InstAP.Lum", "[Title]\r\n");
    const disc::Project project{tree.Path(L"Demo"), {}};
    EXPECT_EQ(FailureOf([&] { disc::CheckProjectStillThere(project); }), L"");
    treetest::RemoveFolder(tree.Path(L"Demo"));
    const std::wstring refusal = FailureOf([&] { disc::CheckProjectStillThere(project); });
    EXPECT_NE(refusal.find(L"The project folder " + tree.Path(L"Demo") + L" is gone"), std::wstring::npos)
        << refusal;
    // The check may only look; making the folder again would hide that the project was deleted.
    EXPECT_FALSE(tree.Exists(L"Demo"));
}

TEST(ProjectPlaceTest, APathRelativeToTheFolderOfAnotherDriveIsRefusedAndNamed) {
    for (const wchar_t* path : {L"D:setup.exe", L"d:Tools\\setup.exe", L"Q:"}) {
        const std::wstring refusal = FailureOf([&] { disc::CheckNotDriveRelative(path); });
        // Position 0 means the message opens with the path as it was given. An accepted path gives
        // npos and fails here too.
        EXPECT_EQ(refusal.find(path), 0u) << refusal;
    }
    // A path from the root of the current drive passes here, though IsFullPath below refuses that
    // form.
    for (const wchar_t* path : {L"D:\\setup.exe", L"setup.exe", L"..\\Tools\\setup.exe", L"\\\\srv\\s\\a.exe",
                                L"\\setup.exe", L""}) {
        EXPECT_EQ(FailureOf([&] { disc::CheckNotDriveRelative(path); }), L"") << path;
    }
}

TEST(ProjectPlaceTest, IsFullPathTakesOnlyPathsWholeByThemselves) {
    for (const wchar_t* path : {L"C:\\a", L"c:/a", L"\\\\server\\share\\a"}) {
        EXPECT_TRUE(disc::IsFullPath(path)) << path;
    }
    for (const wchar_t* path : {L"C:a", L"\\a", L"a\\b", L"", L"\\\\", L"C:"}) {
        EXPECT_FALSE(disc::IsFullPath(path)) << path;
    }
}

} // namespace
