// The disc's name and icon: the Autorun.inf a build writes from the program folder's, the icon beside it,
// and a slot that opens a web address copying no folder.
#include "disc/DiscAutorun.h"
#include "base/WholeFile.h"
#include "disc/Build.h"
#include "disc/Project.h"
#include "disc/Sources.h"

#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the build's log lines in order, so a test can check which one came last.
class LinesLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    std::vector<std::wstring> lines;
};

// The smallest icon Windows shows: one 1 x 1 image of 32 bits with its mask.
std::string TinyIcon() {
    // The length has to be given because the data holds zero bytes; built from the bare literal,
    // the string would end at its first byte and be empty. The 70 bytes are 6 of file header, 16
    // of directory entry, 40 of bitmap header, 4 of pixel and 4 of mask. The bitmap header gives a
    // height of 2 for a one-row image, since it counts the mask's row too.
    std::string bytes("\0\0\1\0\1\0" // reserved, type icon, one image
                      "\1\1\0\0\1\0\x20\0"
                      "\x30\0\0\0\x16\0\0\0" // 48 bytes at offset 22
                      "\x28\0\0\0\1\0\0\0\2\0\0\0\1\0\x20\0"
                      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" // the header's rest
                      "\x10\x20\x30\xFF"                                 // the pixel
                      "\0\0\0\0",                                        // the mask's row
                      70);
    return bytes;
}

// Each test gets a fresh tree with a program folder and one slot's source. The program folder has
// no Autorun.inf yet: every test writes its own before calling Build.
class DiscAutorunTest : public ::testing::Test {
protected:
    DiscAutorunTest() {
        tree.MakeFile(L"Program\\installer.exe", "MZ installer");
        tree.MakeFile(L"Program\\Wiz\\Exit1.bmp", "BM exit");
        tree.MakeFile(L"Sources\\App\\setup.exe", "MZ setup");
        project.menu.title = L"Tools Disc";
        // Slots are indexed from 0 but numbered from 1 on the disc, so slots[0] is copied to
        // Inst01.
        project.menu.slots[0] = {L"Setup", L"", tree.Path(L"Sources\\App\\setup.exe"), L"", true};
    }

    bool Build() { return disc::BuildProject(project, tree.Path(L"Program\\"), log); }
    std::string DiscFile(const std::wstring& name) const {
        // A file that cannot be read gives "(missing)", so a comparison that fails tells an absent
        // file from an empty one.
        return wholefile::Read(tree.Path(L"Demo\\" + name)).value_or("(missing)");
    }

    // Must stay declared ahead of project, whose initializer calls tree.Path; members are built in
    // the order of declaration.
    treetest::TempTree tree;
    disc::Project project{tree.Path(L"Demo"), {}};
    LinesLog log;
};

// An existing label is replaced where it stands, while action, which the section lacks, is added
// at the end of [autorun], ahead of [Content]. The icon line stays because no disc icon is chosen
// here.
TEST_F(DiscAutorunTest, TheDiscNamesItselfAndKeepsTheUsersOwnLines) {
    tree.MakeFile(L"Program\\Autorun.inf", "; made for our discs\r\n"
                                           "[autorun]\r\n"
                                           "open=installer.exe\r\n"
                                           "label=Old\r\n"
                                           "icon=installer.exe\r\n"
                                           "shell\\readme=Read &Me\r\n"
                                           "[Content]\r\n"
                                           "MusicFiles=false\r\n");
    ASSERT_TRUE(Build());
    EXPECT_EQ(DiscFile(L"Autorun.inf"), "; made for our discs\r\n"
                                        "[autorun]\r\n"
                                        "open=installer.exe\r\n"
                                        "label=Tools Disc\r\n"
                                        "icon=installer.exe\r\n"
                                        "shell\\readme=Read &Me\r\n"
                                        "action=Tools Disc\r\n"
                                        "[Content]\r\n"
                                        "MusicFiles=false\r\n");
    EXPECT_EQ(wholefile::Read(tree.Path(L"Program\\Autorun.inf")).value().substr(0, 22),
              "; made for our discs\r\n")
        << "the program folder's own file is left as it was";
}

// With an icon chosen, the icon line changes in place to the bare name Tools.ico, as the icon is
// copied to the disc's root. Label and action are both absent, so they follow in that order. The
// title of 40 letters is cut to 32 for the label but stays whole in action.
TEST_F(DiscAutorunTest, TheChosenIconGoesOntoTheDiscAndIntoAutorunInf) {
    tree.MakeFile(L"Program\\Autorun.inf", "[autorun]\r\nopen=installer.exe\r\nicon=installer.exe\r\n");
    tree.MakeFile(L"Art\\Tools.ico", TinyIcon());
    project.menu.discIconPath = tree.Path(L"Art\\Tools.ico");
    project.menu.title = std::wstring(40, L'T');
    ASSERT_TRUE(Build());
    EXPECT_EQ(DiscFile(L"Tools.ico"), TinyIcon());
    EXPECT_EQ(DiscFile(L"Autorun.inf"),
              "[autorun]\r\nopen=installer.exe\r\nicon=Tools.ico\r\nlabel=" + std::string(32, 'T') +
                  "\r\naction=" + std::string(40, 'T') + "\r\n");
    EXPECT_EQ(log.lines.back(), L" # Done.");
}

// The name ends in .ico but the content starts with BM, so it is the content that decides. Build
// returns false here instead of throwing.
TEST_F(DiscAutorunTest, AnIconThatIsNoIconStopsTheBuildBeforeAnythingIsCopied) {
    tree.MakeFile(L"Program\\Autorun.inf", "[autorun]\r\n");
    tree.MakeFile(L"Art\\Tools.ico", "BM not an icon");
    project.menu.discIconPath = tree.Path(L"Art\\Tools.ico");
    EXPECT_FALSE(Build());
    EXPECT_FALSE(tree.Exists(L"Demo\\Tools.ico"));
    EXPECT_FALSE(tree.Exists(L"Demo\\Autorun.inf"));
}

TEST_F(DiscAutorunTest, ASlotThatOpensAWebAddressCopiesNoFolder) {
    tree.MakeFile(L"Program\\Autorun.inf", "[autorun]\r\n");
    // A real file, so that when the slot points to it below, a false from CopiesSlot comes from
    // the address and not from a missing source.
    tree.MakeFile(L"Sources\\Web\\index.html", "<p>");
    project.menu.slots[1] = {L"Web", L"", L"", L"", true};
    // starts runs parallel to slots: index 1 in both is the disc's slot 2, whose folder would be
    // Inst02.
    project.menu.starts[1].webAddress = L"https://example.com/";
    ASSERT_TRUE(Build());
    EXPECT_TRUE(tree.Exists(L"Demo\\Inst01\\setup.exe"));
    EXPECT_FALSE(tree.Exists(L"Demo\\Inst02"));

    // Should the address and a file both be set, the address wins and nothing is copied for it.
    project.menu.slots[1].actionPath = tree.Path(L"Sources\\Web\\index.html");
    // Made after the slot is changed, so it sees both the address and the path. CopiesSlot takes
    // the number counted from 1.
    const disc::DiscSources sources(project, tree.Path(L"Program\\"));
    EXPECT_FALSE(sources.CopiesSlot(2));
    EXPECT_TRUE(sources.CopiesSlot(1));
}

} // namespace
