#pragma once
// Where the children of a container go when it changes size, as the form designer lays them out:
// controls aligned to a side, in table order, each take the full length of that side of what remains;
// controls aligned to the client fill what is left after all of them; the others keep their distances
// to the sides they are anchored to.
#include <span>
#include <vector>

namespace ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;

    static constexpr Anchors LeftTop() { return {}; }
    static constexpr Anchors LeftTopRight() { return {true, true, true, false}; }
    static constexpr Anchors LeftRightBottom() { return {true, false, true, true}; }
    static constexpr Anchors All() { return {true, true, true, true}; }
    friend bool operator==(const Anchors&, const Anchors&) = default;
};

// Position and size in the parent's client area.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    friend bool operator==(const Box&, const Box&) = default;
};

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

struct LayoutItem {
    Align align = Align::None;
    // For an aligned control only the height (top, bottom) or the width (left, right) counts; anchored to
    // both sides across its side, that length grows and shrinks with the parent.
    Box design;
    Anchors anchors;
    // The parent's client size that `design` was given for.
    Extent designParent;
    // Hidden aligned controls take no room.
    bool visible = true;
};

// The boxes of `items` in a client area of `client`, in the same order.
std::vector<Box> LayOut(Extent client, std::span<const LayoutItem> items);

} // namespace ui
