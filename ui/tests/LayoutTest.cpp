/*
 * Checks the layout arithmetic of ui::LayOut on plain values, without creating windows. A case
 * gives the parent's client size and a list of items, and the boxes that come back are compared
 * with the expected ones by index. Aligned items take their strips from the sides in table order
 * and the client item gets the rest; anchored items are moved or stretched by the difference
 * between the parent's present size and its design size.
 */
#include "ui/Layout.h"

#include "ui/tests/Printers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using ui::Align;
using ui::Anchors;
using ui::Box;
using ui::Extent;
using ui::LayoutItem;

// `size` stands for both width and height, because one of them is replaced: a top or bottom item
// spans the free width and a left or right item the free height. A client item takes neither, so
// it is given 0.
LayoutItem Aligned(Align align, int size) {
    return {align, {0, 0, size, size}, {}, {}, true};
}

// `parent` is the parent's size at which `design` was drawn. The distances to the right and bottom
// sides are worked out from it.
LayoutItem Anchored(Box design, Anchors anchors, Extent parent) {
    return {Align::None, design, anchors, parent, true};
}

// `expected` follows the order of `items`, not the order of placing, so a client item listed first
// is also expected first.
struct LayoutCase {
    const char* name;
    Extent client;
    std::vector<LayoutItem> items;
    std::vector<Box> expected;
};

void PrintTo(const LayoutCase& value, std::ostream* out) {
    *out << value.name;
}

class LayOutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutTest, PlacesEveryItem) {
    const std::vector<Box> boxes = ui::LayOut(GetParam().client, GetParam().items);
    // Stops on a different count, since the loop would otherwise index past the end of `expected`.
    ASSERT_EQ(boxes.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i], GetParam().expected[i]) << "item " << i;
    }
}

// Growth is the present size less the design size. The anchored top item becomes 300 + (500 - 389)
// = 411 high and leaves 89 for the client; in a parent 50 high it would be 300 - 339, so it stops
// at 0. The item anchored left, right and bottom moves from 346 to 346 + 411 = 757. Without
// anchors the centre keeps its share: 50 of 100 becomes 200 of 400, and less half the width that
// gives 190. When top and bottom both ask for 40 of 50, the first gets 40 and the second the
// remaining 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayOutTest,
    ::testing::Values(
        // The menu window's body: the bar at the bottom first, so it runs under the column on the right.
        LayoutCase{"BottomBeforeRight",
                   {790, 434},
                   {Aligned(Align::Bottom, 41), Aligned(Align::Right, 293), Aligned(Align::Client, 0)},
                   {{0, 393, 790, 41}, {497, 0, 293, 393}, {0, 0, 497, 393}}},
        // The other order: the column runs the full height and the bar stops at it.
        LayoutCase{"RightBeforeBottom",
                   {790, 434},
                   {Aligned(Align::Right, 293), Aligned(Align::Bottom, 41), Aligned(Align::Client, 0)},
                   {{497, 0, 293, 434}, {0, 393, 497, 41}, {0, 0, 497, 393}}},
        // The client control fills what all sides leave, even when it comes first in the table.
        LayoutCase{"ClientListedFirst",
                   {300, 200},
                   {Aligned(Align::Client, 0), Aligned(Align::Top, 20), Aligned(Align::Left, 50)},
                   {{50, 20, 250, 180}, {0, 0, 300, 20}, {0, 20, 50, 180}}},
        LayoutCase{"HiddenAlignedTakesNoRoom",
                   {300, 200},
                   {{Align::Top, {0, 0, 0, 20}, {}, {}, false}, Aligned(Align::Client, 0)},
                   {{0, 0, 0, 20}, {0, 0, 300, 200}}},
        // Anchored across its side, an aligned control grows with its parent (289 x 389 at design size).
        LayoutCase{
            "TopAnchoredToTheBottomGrows",
            {400, 500},
            {{Align::Top, {0, 0, 289, 300}, Anchors::All(), {289, 389}, true}, Aligned(Align::Client, 0)},
            {{0, 0, 400, 411}, {0, 411, 400, 89}}},
        LayoutCase{"TopAnchoredToTheBottomShrinksToNothing",
                   {289, 50},
                   {{Align::Top, {0, 0, 289, 300}, Anchors::All(), {289, 389}, true}},
                   {{0, 0, 289, 0}}},
        LayoutCase{"LeftAnchoredToTheRightGrows",
                   {400, 100},
                   {{Align::Left, {0, 0, 50, 10}, Anchors::LeftTopRight(), {300, 100}, true},
                    Aligned(Align::Client, 0)},
                   {{0, 0, 150, 100}, {150, 0, 250, 100}}},
        LayoutCase{"SidesLargerThanTheRoomAreCut",
                   {100, 50},
                   {Aligned(Align::Top, 40), Aligned(Align::Bottom, 40), Aligned(Align::Client, 0)},
                   {{0, 0, 100, 40}, {0, 40, 100, 10}, {0, 40, 100, 0}}},
        // Anchored controls keep their distances to the sides they hold on to, in a parent grown from
        // 289 x 389 to 289 x 800.
        LayoutCase{"LeftTopRightKeepsItsTop",
                   {289, 800},
                   {Anchored({2, 48, 287, 36}, Anchors::LeftTopRight(), {289, 389})},
                   {{2, 48, 287, 36}}},
        LayoutCase{"LeftRightBottomKeepsItsDistanceToTheBottom",
                   {289, 800},
                   {Anchored({2, 346, 287, 36}, Anchors::LeftRightBottom(), {289, 389})},
                   {{2, 757, 287, 36}}},
        LayoutCase{"LeftAndRightStretch",
                   {400, 100},
                   {Anchored({10, 5, 280, 20}, Anchors::LeftTopRight(), {300, 100})},
                   {{10, 5, 380, 20}}},
        LayoutCase{"AllFourStretchBothWays",
                   {400, 300},
                   {Anchored({10, 10, 80, 80}, Anchors::All(), {100, 100})},
                   {{10, 10, 380, 280}}},
        LayoutCase{"RightOnlyMoves",
                   {400, 100},
                   {Anchored({250, 5, 40, 20}, {false, true, true, false}, {300, 100})},
                   {{350, 5, 40, 20}}},
        LayoutCase{"NoSideKeepsItsCentreInProportion",
                   {400, 200},
                   {Anchored({40, 40, 20, 20}, {false, false, false, false}, {100, 100})},
                   {{190, 90, 20, 20}}},
        LayoutCase{"ShrinkingBelowTheMarginsGivesNoNegativeSize",
                   {20, 20},
                   {Anchored({10, 10, 80, 80}, Anchors::All(), {100, 100})},
                   {{10, 10, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
