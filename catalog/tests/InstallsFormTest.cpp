/*
 * Drives the real catalog window against a catalog file in a temporary folder, with scripted
 * dialogs in place of the file, input and message boxes. A test writes the catalog, queues the
 * answers it expects to need, builds the form and shows it, since it is the showing that loads the
 * rows. It then clicks buttons through window messages and compares the rows, the recorded dialog
 * requests and the files on disk with what it expects. Answers have to be queued before the click,
 * because the click runs the whole command before it returns.
 */
#include "catalog/Installs.h"

#include "catalog/tests/CatalogFiles.h"
#include "ui/Dialogs.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/ScriptedDialogs.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

using catalogtest::Snapshot;
using catalogtest::Tree;
using Entries = std::vector<catalog::CatalogEntry>;

// Fixture shared by the tests below. A form made by a test is a local of the test body, so it is
// gone before TearDown takes the scripted dialogs away and before the members it was built from
// are destroyed.
class CatalogWindow : public ::testing::Test {
protected:
    // Registers the address of a member, so the registration must not outlive the fixture;
    // TearDown, which runs before the members are destroyed, clears it.
    void SetUp() override { ui::SetDialogsForTesting(&dialogs_); }
    void TearDown() override { ui::SetDialogsForTesting(nullptr); }

    std::unique_ptr<TInstallsForm> MakeForm() {
        return std::make_unique<TInstallsForm>(program_.Folder(), openDialog_, nullptr);
    }
    // The window shown, as its showing loads it, with the user's checks on `rows`.
    std::unique_ptr<TInstallsForm> ShownWithChecks(std::initializer_list<int> rows) {
        auto form = MakeForm();
        form->Show();
        // Checks can be set only on loaded rows, and loading leaves the rows unchecked, so this
        // loop has to follow Show.
        for (int row : rows) {
            form->TheListView().SetChecked(row, true);
        }
        return form;
    }
    // Caption, prompt and default of every input box asked for.
    std::vector<std::tuple<std::wstring, std::wstring, std::wstring>> InputBoxesAsked() const {
        std::vector<std::tuple<std::wstring, std::wstring, std::wstring>> asked;
        for (const auto& request : dialogs_.inputRequests) {
            asked.emplace_back(request.caption, request.prompt, request.defaultValue);
        }
        return asked;
    }
    // Clicks a push button as the user does.
    static void Press(const ui::Control& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

    testwindow::ScriptedDialogs dialogs_;
    catalogtest::ProgramFolder program_;
    ui::FileOpenDialog openDialog_;
};

// Asks the list view itself for a column's caption. The buffer starts zeroed, so a column that
// does not exist reads as an empty string instead of leftover memory, and at most 63 characters
// plus the terminator are copied.
std::wstring HeaderText(HWND list, int column) {
    wchar_t text[64]{};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = 64;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    return text;
}

TEST_F(CatalogWindow, IsBuiltHiddenAtItsDesignSizeWithItsControlsInPlace) {
    auto form = MakeForm();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->Caption(), L"Available Installs");
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 737);
    EXPECT_EQ(outer.bottom - outer.top, 463);
    EXPECT_NE(GetWindowLongPtrW(form->Handle(), GWL_STYLE) & WS_THICKFRAME, 0);

    // The design's client area is 729 x 436; whatever the frame leaves here, the anchors hold.
    const ui::Extent client = form->ClientSize();
    // Growth against the design, negative when the frame takes more room. With a client area of
    // 721 x 424 it is -8 and -12, so the list is expected to be 384 high and Assign at left 643,
    // top 393.
    const int grownWidth = client.width - 729;
    const int grownHeight = client.height - 436;
    HWND list = form->TheListView().Handle();
    EXPECT_EQ(form->TheListView().Bounds(), (ui::Box{0, 0, client.width, 396 + grownHeight}));
    struct Place {
        const ui::PushButton& button;
        const wchar_t* caption;
        int left;
    };
    // Assign alone gets grownWidth because it keeps its distance from the right edge; the other
    // three keep their left positions.
    for (const Place& place :
         {Place{form->Button1(), L"Assign", 651 + grownWidth}, Place{form->Button2(), L"Close", 5},
          Place{form->AddBtn(), L"Add", 85}, Place{form->RemoveBtn(), L"Remove", 165}}) {
        EXPECT_EQ(place.button.Caption(), place.caption);
        EXPECT_EQ(place.button.Bounds(), (ui::Box{place.left, 405 + grownHeight, 75, 25})) << place.caption;
    }

    EXPECT_EQ(HeaderText(list, 0), L"Folder");
    EXPECT_EQ(HeaderText(list, 1), L"Description");
    EXPECT_EQ(HeaderText(list, 2), L"Action");
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_INFOBK));
    const ui::FontDescription& font = form->TheListView().Font();
    EXPECT_EQ(font.face, L"Arial");
    EXPECT_EQ(font.pixelHeight, 15);
    EXPECT_EQ(font.weight, FW_BOLD);
    EXPECT_EQ(font.charset, HEBREW_CHARSET);

    // Tab order: the list, "Assign", "Close", "Add", "Remove", and round again.
    std::vector<std::wstring> order;
    // Six stops are recorded over five controls, so the list comes up a second time and the wrap
    // from Remove back to it is covered.
    HWND at = list;
    for (int i = 0; i < 6; ++i) {
        order.push_back(ui::Control::FromHandle(at)->Name());
        at = GetNextDlgTabItem(form->Handle(), at, FALSE);
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"TheListView", L"Button1", L"Button2", L"AddBtn",
                                                L"RemoveBtn", L"TheListView"}));
}

TEST_F(CatalogWindow, TheListGrowsWithTheWindowAndTheButtonsKeepToTheBottom) {
    auto form = MakeForm();
    const ui::Box list = form->TheListView().Bounds();
    const ui::Box assign = form->Button1().Bounds();
    const ui::Box close = form->Button2().Bounds();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    // SWP_NOMOVE and SWP_NOZORDER make the call ignore the zero position and the null window,
    // leaving a pure resize. The frame keeps its thickness, so 100 x 80 more outside is 100 x 80
    // more client area.
    SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 80,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    EXPECT_EQ(form->TheListView().Bounds(), (ui::Box{0, 0, list.width + 100, list.height + 80}));
    EXPECT_EQ(form->Button1().Bounds(), (ui::Box{assign.left + 100, assign.top + 80, 75, 25}));
    EXPECT_EQ(form->Button2().Bounds(), (ui::Box{close.left, close.top + 80, 75, 25}));
}

TEST_F(CatalogWindow, EveryShowingLoadsTheCatalogWithEveryRowUnchecked) {
    // Install2 is absent, so Install3 lies past a gap in the numbering and is not expected as a
    // row. Install1 has no description line and still makes a row, with the description empty.
    program_.WriteCatalog("[Buttons]\r\nInstall0=Viewer\r\nInstall1=Tools\r\nInstall3=Hidden\r\n"
                          "[Descriptions]\r\nInstall0=Picture viewer\r\n"
                          "[Actions]\r\nInstall0=Viewer\\setup.exe\r\nInstall1=Tools\\install.exe\r\n");
    auto form = MakeForm();
    form->Show();

    EXPECT_EQ(form->Rows(),
              (std::vector<catalog::CatalogRow>{{false, L"Viewer", L"Picture viewer", L"Viewer\\setup.exe"},
                                                {false, L"Tools", L"", L"Tools\\install.exe"}}));
    // Row 1 is checked before closing so that the loop below can tell a fresh load from checks
    // kept by row number.
    form->TheListView().SetChecked(1, true);
    EXPECT_TRUE(form->Rows()[1].checked);

    form->Close();
    ASSERT_TRUE(pointer::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }));
    program_.WriteCatalog(catalogtest::NumberedEntries(3));
    form->Show();
    ASSERT_EQ(form->TheListView().RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(form->TheListView().Checked(row)) << row;
    }
    EXPECT_EQ(form->Rows()[2].folder, L"Setup2");
}

// The width `text` takes in `control`'s font.
int TextWidth(const ui::Control& control, const std::wstring& text) {
    HDC dc = GetDC(control.Handle());
    // A DC from GetDC starts with the system font, so the control's own font has to be selected
    // before measuring. The earlier font goes back before the release, so the control's font is
    // not left selected in the DC.
    const HGDIOBJ old = SelectObject(dc, control.FontHandle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control.Handle(), dc);
    return size.cx;
}

// An empty catalog says how to fill it, naming the Add button by its caption; the hint goes with the
// first entry and comes back when the last is removed.
TEST_F(CatalogWindow, AnEmptyCatalogSaysHowToFillItUntilItHoldsAnEntry) {
    program_.WriteCatalog("");
    auto form = MakeForm();
    form->Show();
    const ui::Control* hint = form->Find(L"EmptyHintLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(IsWindowVisible(hint->Handle()));
    // The spaces on both sides make the caption match as a separate word, not as part of a longer
    // one such as "Address".
    EXPECT_NE(hint->Caption().find(L" " + form->AddBtn().Caption() + L" "), std::wstring::npos)
        << hint->Caption();
    EXPECT_LE(TextWidth(*hint, hint->Caption()), hint->Bounds().width) << "the whole hint shows";
    const ui::Box remove = form->RemoveBtn().Bounds();
    const ui::Box assign = form->Button1().Bounds();
    EXPECT_GE(hint->Bounds().left, remove.left + remove.width) << "beside the buttons, over none";
    EXPECT_LE(hint->Bounds().left + hint->Bounds().width, assign.left);

    form->Close();
    ASSERT_TRUE(pointer::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }));
    program_.WriteCatalog(catalogtest::NumberedEntries(1));
    form->Show();
    EXPECT_FALSE(IsWindowVisible(hint->Handle()));

    dialogs_.messageAnswers = {IDYES};
    form->TheListView().SetChecked(0, true);
    Press(form->RemoveBtn());
    EXPECT_EQ(form->TheListView().RowCount(), 0);
    EXPECT_TRUE(IsWindowVisible(hint->Handle()));
}

TEST_F(CatalogWindow, ACatalogFileThatCannotBeReadOpensAnEmptyListWithOneMessageAndAddAndRemoveOff) {
    program_.WriteCatalog(catalogtest::NumberedEntries(2));
    auto form = MakeForm();
    form->Show();
    ASSERT_EQ(form->TheListView().RowCount(), 2);
    form->Close();
    ASSERT_TRUE(pointer::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }));
    // A folder takes the file's place.
    ASSERT_TRUE(DeleteFileW(catalog::CatalogFilePath(program_.Folder()).c_str()));
    // Writing a file below Details.ini turns that name into a folder, which cannot be opened and
    // read as a catalog file.
    program_.MakeFile(L"Installs\\Details.ini\\keep.txt", "keep");
    // Taken after the folder is in place, so the comparison below shows that a failed load changes
    // nothing on disk.
    const Tree before = Snapshot(program_.Root());

    form->Show();

    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->TheListView().RowCount(), 0) << "no rows are left from the earlier showing";
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_NE(dialogs_.messages[0].text.find(catalog::CatalogFilePath(program_.Folder())),
              std::wstring::npos);
    EXPECT_FALSE(form->AddBtn().Enabled());
    EXPECT_FALSE(form->RemoveBtn().Enabled());
    EXPECT_TRUE(form->Button1().Enabled() && form->Button2().Enabled());
    EXPECT_FALSE(IsWindowVisible(form->Find(L"EmptyHintLabel")->Handle())) << "Add is off: no hint to use it";
    EXPECT_EQ(Snapshot(program_.Root()), before);

    // Once the file can be read again, the next showing has its rows and its commands back.
    form->Close();
    ASSERT_TRUE(pointer::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }));
    ASSERT_TRUE(DeleteFileW(program_.Path(L"Installs\\Details.ini\\keep.txt").c_str()));
    // RemoveDirectoryW takes only an empty folder, so keep.txt had to be deleted first; the name
    // is then free for a file again.
    ASSERT_TRUE(RemoveDirectoryW(catalog::CatalogFilePath(program_.Folder()).c_str()));
    program_.WriteCatalog(catalogtest::NumberedEntries(3));
    form->Show();
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(form->TheListView().RowCount(), 3);
    EXPECT_TRUE(form->AddBtn().Enabled());
    EXPECT_TRUE(form->RemoveBtn().Enabled());
}

// One way to end the modal window. The name becomes part of the test's name, so it has to stay
// unique and limited to letters, digits and underscores; end runs while the window is up, and
// result is what ShowModal has to return.
struct EndCase {
    const char* name;
    std::function<void(TInstallsForm&)> end;
    int result;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of a dump of its bytes.
void PrintTo(const EndCase& value, std::ostream* out) {
    *out << value.name;
}

class CatalogWindowResult : public CatalogWindow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CatalogWindowResult, EndsTheModalShowingWithItsResultAndKeepsTheChecks) {
    program_.WriteCatalog(catalogtest::NumberedEntries(3));
    auto form = MakeForm();
    dialogs_.modalScripts.push_back([&](ui::Form&) {
        form->TheListView().SetChecked(2, true);
        GetParam().end(*form);
    });

    EXPECT_EQ(ui::CurrentDialogs().ShowModal(*form), GetParam().result);

    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    const std::vector<catalog::CatalogRow> rows = form->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_TRUE(rows[2].checked) << "the caller reads the checks after the window closes";
}

// The two buttons are clicked with SendMessageW, so their handlers have finished when the lambda
// returns. The close box command is posted instead and gets handled later by the message loop, so
// that case depends on the modal loop still running.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogWindowResult,
    ::testing::Values(
        EndCase{"Assign", [](TInstallsForm& form) { SendMessageW(form.Button1().Handle(), BM_CLICK, 0, 0); },
                IDOK},
        EndCase{"Close", [](TInstallsForm& form) { SendMessageW(form.Button2().Handle(), BM_CLICK, 0, 0); },
                IDCANCEL},
        EndCase{"CloseBox",
                [](TInstallsForm& form) { PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
                IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogWindow, AddCopiesTheChosenFilesFolderRecordsItAndShowsTheNewRow) {
    program_.WriteCatalog(catalogtest::NumberedEntries(1));
    const std::wstring chosen = program_.MakePack();
    // What an earlier command left in the shared dialog.
    openDialog_.Title = L"Open";
    openDialog_.Filter = L"Bmp Files|*.bmp";
    openDialog_.InitialDir = L"C:\\Pictures\\";
    openDialog_.FileName = L"C:\\Pictures\\logo.bmp";
    dialogs_.openFileAnswers.push_back(chosen);
    dialogs_.inputAnswers = {L"Viewer", L"Picture viewer"};
    auto form = MakeForm();
    form->Show();

    Press(form->AddBtn());

    ASSERT_EQ(dialogs_.openFileRequests.size(), 1u);
    const ui::OpenFileRequest& request = dialogs_.openFileRequests[0];
    EXPECT_EQ(request.title, L"Add to the Trellis's list");
    EXPECT_EQ(request.filter, L"");
    EXPECT_EQ(request.initialFolder, program_.Folder());
    EXPECT_EQ(request.fileName, L"");
    // The description box offers the folder name just typed, hence Viewer as its default while the
    // first box starts empty.
    EXPECT_EQ(InputBoxesAsked(), (decltype(InputBoxesAsked()){{L"Add", L"Folder's name", L""},
                                                              {L"Add", L"Description", L"Viewer"}}));
    EXPECT_EQ(dialogs_.inputRequests.at(1).owner, form->Handle());
    EXPECT_TRUE(dialogs_.messages.empty());

    EXPECT_EQ(Snapshot(program_.Path(L"Installs\\Viewer")), Snapshot(program_.Path(L"Pack")));
    ASSERT_EQ(form->TheListView().RowCount(), 2);
    // The action is made from the new folder name and the chosen file's name, not from the path it
    // was picked at: Pack\setup.exe becomes Viewer\setup.exe.
    EXPECT_EQ(form->TheListView().Row(1),
              (ui::ListViewRow{false, L"Viewer", {L"Picture viewer", L"Viewer\\setup.exe"}}));
}

TEST_F(CatalogWindow, AddCancelledInTheFileDialogAsksNothingMoreAndChangesNothing) {
    program_.WriteCatalog(catalogtest::NumberedEntries(2));
    program_.MakePack();
    // The snapshot has to follow MakePack, which writes below the same root and would otherwise
    // count as a change.
    const Tree before = Snapshot(program_.Root());
    dialogs_.openFileAnswers.push_back(std::nullopt);
    auto form = MakeForm();
    form->Show();

    Press(form->AddBtn());

    EXPECT_EQ(dialogs_.openFileRequests.size(), 1u);
    EXPECT_TRUE(dialogs_.inputRequests.empty());
    EXPECT_EQ(Snapshot(program_.Root()), before);
    EXPECT_EQ(form->TheListView().RowCount(), 2);
}

TEST_F(CatalogWindow, AFolderNameLeftEmptyIsRefusedWithAMessageBeforeAnythingIsTouched) {
    program_.WriteCatalog(catalogtest::NumberedEntries(2));
    // Puts real content in the catalog folder, so that a copy into it or a deletion from it under
    // the empty name would show in the snapshot.
    program_.MakeFile(L"Installs\\Setup0\\setup.exe", "zero");
    dialogs_.openFileAnswers.push_back(program_.MakePack());
    // Cancel gives the box's default: an empty name, which would name the catalog folder itself.
    dialogs_.inputAnswers = {std::nullopt};
    const Tree before = Snapshot(program_.Root());
    auto form = MakeForm();
    form->Show();

    Press(form->AddBtn());

    EXPECT_EQ(dialogs_.inputRequests.size(), 1u) << "no description is asked for a refused name";
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_FALSE(dialogs_.messages[0].text.empty());
    EXPECT_EQ(Snapshot(program_.Root()), before);
    EXPECT_EQ(form->TheListView().RowCount(), 2);
}

TEST_F(CatalogWindow, ACancelledDescriptionIsTheFolderName) {
    program_.WriteCatalog(Entries{});
    dialogs_.openFileAnswers.push_back(program_.MakePack());
    // The second box defaults to the first one's answer, so cancelling it yields Viewer for the
    // description.
    dialogs_.inputAnswers = {L"Viewer", std::nullopt};
    auto form = MakeForm();
    form->Show();

    Press(form->AddBtn());

    EXPECT_EQ(program_.Entries(), (Entries{{L"Viewer", L"Viewer", L"Viewer\\setup.exe"}}));
    EXPECT_EQ(form->TheListView().RowCount(), 1);
}

TEST_F(CatalogWindow, RemoveAnsweredNoKeepsEverythingAsItWas) {
    program_.WriteCatalog(catalogtest::NumberedEntries(5));
    const std::string before = program_.CatalogBytes();
    dialogs_.messageAnswers.push_back(IDNO);
    auto form = ShownWithChecks({1});

    Press(form->RemoveBtn());

    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, L"Are you sure you want to remove the Checked items?");
    EXPECT_EQ(dialogs_.messages[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(program_.CatalogBytes(), before);
    EXPECT_EQ(form->TheListView().RowCount(), 5);
    // The surviving check means that No leaves the list alone; a reload would have cleared it.
    EXPECT_TRUE(form->TheListView().Checked(1));
}

TEST_F(CatalogWindow, RemoveAnsweredYesDropsTheCheckedRowsAndReloads) {
    const Entries five = catalogtest::NumberedEntries(5);
    program_.WriteCatalog(five);
    dialogs_.messageAnswers.push_back(IDYES);
    auto form = ShownWithChecks({1, 3});

    Press(form->RemoveBtn());

    // Rows 1 and 3 of 0 to 4 go, leaving 0, 2 and 4 in their order. Setup2 then sits at row 1: the
    // entry moves up but keeps its folder name.
    EXPECT_EQ(program_.Entries(), (Entries{five[0], five[2], five[4]}));
    const std::vector<catalog::CatalogRow> rows = form->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (catalog::CatalogRow{false, L"Setup2", L"Install number 2", L"Setup2\\setup.exe"}));
    EXPECT_FALSE(rows[0].checked || rows[2].checked);
}

TEST_F(CatalogWindow, RemoveThatCannotReplaceTheCatalogFileSaysSoAndKeepsIt) {
    program_.WriteCatalog(catalogtest::NumberedEntries(3));
    // A read-only file can still be loaded and shown, so the command gets as far as replacing it
    // and fails there.
    program_.SetAttributes(L"Installs\\Details.ini", FILE_ATTRIBUTE_READONLY);
    const std::string before = program_.CatalogBytes();
    dialogs_.messageAnswers.push_back(IDYES);
    auto form = ShownWithChecks({0});

    Press(form->RemoveBtn());

    // The confirmation is at index 0 and the error at index 1.
    ASSERT_EQ(dialogs_.messages.size(), 2u);
    EXPECT_EQ(dialogs_.messages[1].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_NE(dialogs_.messages[1].text.find(L"Details.ini"), std::wstring::npos);
    EXPECT_EQ(program_.CatalogBytes(), before);
    EXPECT_FALSE(program_.Exists(L"Installs\\TempDetails.ini"));
}

TEST_F(CatalogWindow, ACatalogOfMoreThan256EntriesShowsAndRemovesCorrectly) {
    program_.WriteCatalog(catalogtest::NumberedEntries(300));
    dialogs_.messageAnswers.push_back(IDYES);
    // Row 256 is the first whose number does not fit in a byte; cut to 8 bits it would be 0, and
    // 299 would be 43. Checking it with rows 0 and 299 covers both ends as well.
    auto form = ShownWithChecks({0, 256, 299});
    ASSERT_EQ(form->TheListView().RowCount(), 300);
    EXPECT_EQ(form->TheListView().Row(299).caption, L"Setup299");
    const std::vector<catalog::CatalogRow> rows = form->Rows();
    EXPECT_TRUE(rows[256].checked);
    EXPECT_FALSE(rows[1].checked);

    Press(form->RemoveBtn());

    // Of 300 entries three go. Setup1 to Setup255 fill rows 0 to 254, Setup256 is gone, so
    // Setup257 lands at row 255, and Setup298 is the last at row 296.
    ASSERT_EQ(form->TheListView().RowCount(), 297);
    EXPECT_EQ(form->TheListView().Row(0).caption, L"Setup1");
    EXPECT_EQ(form->TheListView().Row(255).caption, L"Setup257");
    EXPECT_EQ(form->TheListView().Row(296).caption, L"Setup298");
}

} // namespace
