// The program folder users get: everything beside Trellis.exe that a first disc needs, and the sample
// project, which opens and previews as it is.
#include "base/WholeFile.h"
#include "maker/Program.h"
#include "runtime/process_tests/ProcessHarness.h"
#include "ui/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The folder as the build names it, as Windows sees it under Wine.
std::wstring DistFolder() {
    // The trailing backslash lets callers append a relative name directly, as in DistFolder() +
    // L"Sample\\InstAP.Lum". Without it the folder's name and the file's would run together.
    return harness::BuiltFile(DIST_FOLDER).wstring() + L"\\";
}

// A folder of the given name does not count, and neither does a path whose attributes cannot be
// read. An empty path therefore gives false, so a slot without a file fails the check in the
// sample project's test below.
bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

TEST(DistTest, HoldsWhatAFirstBuildNeeds) {
    for (const wchar_t* file : {L"Trellis.exe", L"installer.exe", L"Autorun.inf", L"Wiz\\Exit1.bmp",
                                L"Wiz\\Exit2.bmp", L"Installs\\Details.ini"}) {
        EXPECT_TRUE(IsFile(DistFolder() + file)) << std::wstring(file);
    }
}

// Line ends as the programs write them: CR LF after every line, no LF or CR alone.
TEST(DistTest, ItsTextFilesEndEveryLineInCrLf) {
    for (const wchar_t* file :
         {L"Sample\\InstAP.Lum", L"Sample\\Trellis.Disc", L"Installs\\Details.ini", L"Autorun.inf"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(file)));
        const std::optional<std::string> bytes = wholefile::Read(DistFolder() + file);
        ASSERT_TRUE(bytes);
        // Keeps size() - 2 from wrapping round on a file of fewer than two bytes, where substr
        // would throw instead of failing the test.
        ASSERT_GE(bytes->size(), 2u);
        EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
        for (std::size_t at = 0; at < bytes->size(); ++at) {
            const char c = (*bytes)[at];
            // An LF looks one byte back and a CR one byte ahead, with the bounds tested first at
            // both ends of the file. In "a\r\r\n" the CR at byte 1 fails, because the byte after
            // it is another CR.
            if (c == '\n') {
                ASSERT_TRUE(at > 0 && (*bytes)[at - 1] == '\r') << "an LF alone at byte " << at;
            } else if (c == '\r') {
                ASSERT_TRUE(at + 1 < bytes->size() && (*bytes)[at + 1] == '\n')
                    << "a CR alone at byte " << at;
            }
        }
    }
}

TEST(DistTest, TheSampleProjectOpensAndPreviewsAtOnce) {
    // Declared outside the inner block so that it outlives the program. The pointer to it is
    // withdrawn only after the program has been destroyed.
    testwindow::ScriptedDialogs dialogs;
    ui::SetDialogsForTesting(&dialogs);
    {
        TrellisProgram program(DistFolder(), nullptr);
        TTrellisForm& editor = program.TrellisForm;
        editor.Show();
        // The answer has to be queued before the click, because Open1Click asks for the file while
        // it runs.
        dialogs.openFileAnswers.push_back(DistFolder() + L"Sample\\InstAP.Lum");
        editor.Open1Click(editor);
        EXPECT_EQ(editor.ProjectName, L"Sample");
        EXPECT_NE(editor.TitleEdit().Text().find(L"Sample Disc"), std::wstring::npos);
        for (int slot = 1; slot <= 2; ++slot) {
            EXPECT_TRUE(IsFile(editor.SlotActionButton(slot).Hint()))
                << "slot " << slot << " names a file of ours";
            EXPECT_TRUE(editor.SlotVisibleBox(slot).Checked());
        }
        EXPECT_TRUE(IsFile(editor.LogoFile));

        // These start as false and are set inside the script, so the expectations after
        // Preview1Click also fail when no preview was shown at all.
        bool logoShown = false;
        bool slotsShown = false;
        // Runs while the preview is open, the time at which its buttons and the logo can be looked
        // at. The script closes the window itself, as no user is there to do it.
        dialogs.modalScripts.push_back([&](ui::Form& preview) {
            logoShown = !program.MainForm.LogoImage().CurrentPicture().Empty();
            slotsShown = preview.Find(L"Button1")->Visible() && preview.Find(L"Button2")->Visible();
            preview.Close();
        });
        editor.Preview1Click(editor);
        EXPECT_TRUE(logoShown);
        EXPECT_TRUE(slotsShown);
        EXPECT_TRUE(dialogs.messages.empty()) << "no question and no error";
    }
    ui::SetDialogsForTesting(nullptr);
}

} // namespace
