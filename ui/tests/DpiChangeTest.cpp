// A window that moves to a screen of another DPI (WM_DPICHANGED) rescales its fonts and every place, takes
// the size the system suggests, and comes back exactly when it returns.
#include "ui/Form.h"
#include "ui/tests/Printers.h"
#include "ui/tests/TestWindow.h"
#include "ui/tests/WindowTree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using ui::Align;
using ui::Anchors;
using ui::ControlKind;

// One window's state at one moment. The defaulted comparison lets two whole trees be compared with
// a single ==.
struct Seen {
    ui::Box place;
    ui::Extent client;
    int fontHeight;
    bool operator==(const Seen&) const = default;
};

// The handles are the keys, so two snapshots match only while the same windows live on: a rescale
// that created a control anew would show up as a missing key.
std::map<HWND, Seen> Tree(HWND root) {
    std::map<HWND, Seen> seen;
    for (HWND window : windowtree::Descendants(root)) {
        seen[window] = {windowtree::InParent(window), windowtree::ClientSize(window),
                        windowtree::FontHeight(window)};
    }
    return seen;
}

// What the system sends when the window moves to a screen of `dpi`: the window's new place on it.
void MoveToDpi(HWND window, int dpi, RECT suggested) {
    // The low word carries the DPI for x, the high word the DPI for y. SendMessageW returns after
    // the window has handled the message, so the pointer to the local rectangle stays valid long
    // enough.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Mixes the ways a control gets its place: aligned, nested in a framed panel, anchored to opposite
// edges so that it stretches, or anchored to the right or bottom so that it moves. The heading
// names a font of its own and the list an item height, so both explicit values have to scale too.
std::unique_ptr<ui::Form> SampleWindow() {
    return testwindow::Build({200, 120}, {{.name = L"Bar",
                                           .kind = ControlKind::Panel,
                                           .align = Align::Top,
                                           .bounds = {0, 0, 200, 30},
                                           .frame = ui::Frame::SingleLine},
                                          {.name = L"Heading",
                                           .kind = ControlKind::Label,
                                           .parent = L"Bar",
                                           .align = Align::Client,
                                           .caption = L"Heading",
                                           .font = ui::FontDescription{L"Arial", 17, FW_BOLD}},
                                          {.name = L"Field",
                                           .kind = ControlKind::Edit,
                                           .bounds = {10, 40, 120, 22},
                                           .anchors = Anchors::LeftTopRight()},
                                          {.name = L"Lines",
                                           .kind = ControlKind::ListBox,
                                           .bounds = {10, 66, 120, 44},
                                           .anchors = Anchors::All(),
                                           .itemHeight = 16},
                                          {.name = L"Ok",
                                           .kind = ControlKind::PushButton,
                                           .bounds = {140, 86, 50, 24},
                                           .anchors = {false, false, true, true},
                                           .caption = L"OK"},
                                          {.name = L"Go",
                                           .kind = ControlKind::FlatButton,
                                           .bounds = {140, 40, 50, 30},
                                           .anchors = {false, true, true, false},
                                           .caption = L"Go"}});
}

TEST(DpiChange, EverySizePlaceAndFontFollowsTheNewDpiAndComesBackExactly) {
    auto form = SampleWindow();
    HWND window = form->Handle();
    const std::map<HWND, Seen> before = Tree(window);
    const ui::Extent client = windowtree::ClientSize(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    HWND lines = form->Find(L"Lines")->Handle();
    const auto itemHeight = [&] { return static_cast<int>(SendMessageW(lines, LB_GETITEMHEIGHT, 0, 0)); };
    ASSERT_EQ(itemHeight(), 16);

    // Twice the client area, with the frame the window has.
    const int frameWidth = (outer.right - outer.left) - client.width;
    const int frameHeight = (outer.bottom - outer.top) - client.height;
    // Shifted by 7 and 5 pixels as well, so that taking the size but not the position would fail.
    // The frame is added once, not doubled: a client width of 200 inside an outer width of 216
    // asks for 2 * 200 + 16 = 416.
    const RECT doubled{outer.left + 7, outer.top + 5, outer.left + 7 + 2 * client.width + frameWidth,
                       outer.top + 5 + 2 * client.height + frameHeight};
    MoveToDpi(window, 192, doubled);

    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &doubled)) << "the suggested place is taken";
    const std::map<HWND, Seen> after = Tree(window);
    // The counts must agree before the loop, which walks the old windows and would not notice an
    // extra new one.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [child, old] : before) {
        const Seen& seen = after.at(child);
        wchar_t name[64]{};
        GetClassNameW(child, name, 64);
        SCOPED_TRACE(testing::Message() << "a " << std::string(name, name + wcslen(name)) << " window");
        EXPECT_EQ(seen.place, (ui::Box{2 * old.place.left, 2 * old.place.top, 2 * old.place.width,
                                       2 * old.place.height}));
        // The system's own edges keep their width; our frames grow with the rest.
        if ((GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0) {
            // With a 2-pixel edge, a field 120 wide has 116 inside; at 240 it has 236, not 232.
            // That is why windows with such an edge skip this check.
            EXPECT_EQ(seen.client, (ui::Extent{2 * old.client.width, 2 * old.client.height}));
        }
        EXPECT_EQ(seen.fontHeight, 2 * old.fontHeight);
    }
    // The row height is kept by the list box and is not part of the tree, so it is asked for
    // separately.
    EXPECT_EQ(itemHeight(), 32);

    // Back to 96 with the first rectangle. The tree must equal the first snapshot in full, so a
    // rounding error picked up on the way would show.
    MoveToDpi(window, 96, outer);
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &outer));
    EXPECT_EQ(Tree(window), before);
    EXPECT_EQ(itemHeight(), 16);
}

} // namespace
