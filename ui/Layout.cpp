/*
 * Computes the boxes of a container's children for a new client size, without touching any window.
 * LayOut goes over the items twice: side-aligned ones first cut their strips from the shared
 * remaining room, then client-aligned ones receive what is left and unaligned ones are placed by
 * their anchors. Results stay at the index of their item.
 */
#include "ui/Layout.h"

#include <algorithm>

namespace ui {

namespace {

// The room not yet taken by aligned controls.
struct Remaining {
    // The edges may cross once the room is used up; Width and Height then give 0 rather than a
    // negative length.
    int left, top, right, bottom;
    int Width() const { return std::max(0, right - left); }
    int Height() const { return std::max(0, bottom - top); }
};

// An aligned control anchored to both sides across its side grows and shrinks with its parent that way.
Box StretchedDesign(const LayoutItem& item, Extent client) {
    Box design = item.design;
    if (item.anchors.top && item.anchors.bottom) {
        // A height of 100 designed for a parent of 400 becomes 200 in a client of 500, and never
        // drops below 0.
        design.height = std::max(0, design.height + client.height - item.designParent.height);
    }
    if (item.anchors.left && item.anchors.right) {
        design.width = std::max(0, design.width + client.width - item.designParent.width);
    }
    return design;
}

// Cuts the item's strip from one edge of the room and moves that edge inwards, so the order of
// calls decides who gets the corners. A strip is never thicker than the room left: 40 wanted with
// 25 left gives 25.
Box TakeSide(Remaining& room, const LayoutItem& item, Extent client) {
    const Box design = StretchedDesign(item, client);
    Box box;
    switch (item.align) {
    case Align::Top: {
        const int height = std::min(design.height, room.Height());
        box = {room.left, room.top, room.Width(), height};
        room.top += height;
        break;
    }
    case Align::Bottom: {
        const int height = std::min(design.height, room.Height());
        box = {room.left, room.bottom - height, room.Width(), height};
        room.bottom -= height;
        break;
    }
    case Align::Left: {
        const int width = std::min(design.width, room.Width());
        box = {room.left, room.top, width, room.Height()};
        room.left += width;
        break;
    }
    case Align::Right: {
        const int width = std::min(design.width, room.Width());
        box = {room.right - width, room.top, width, room.Height()};
        room.right -= width;
        break;
    }
    default:
        break;
    }
    return box;
}

// One axis of an anchored control: `start`/`size` at design time in a parent `designLength` long.
void Anchor(int start, int size, int designLength, int length, bool nearSide, bool farSide, int& outStart,
            int& outSize) {
    // For start 10 and size 80 in a length of 100 the far distance is 10. At length 150, both
    // sides give size 130, the far side alone gives start 60, and neither side gives centre 75 and
    // start 35.
    const int farDistance = designLength - (start + size);
    if (nearSide && farSide) {
        outStart = start;
        outSize = std::max(0, length - start - farDistance);
    } else if (farSide) {
        outStart = length - farDistance - size;
        outSize = size;
    } else if (nearSide) {
        outStart = start;
        outSize = size;
    } else {
        // Anchored to neither side: the centre keeps its place in proportion.
        const int centre =
            designLength > 0 ? (2 * start + size) * length / (2 * designLength) : start + size / 2;
        outStart = centre - size / 2;
        outSize = size;
    }
}

} // namespace

std::vector<Box> LayOut(Extent client, std::span<const LayoutItem> items) {
    std::vector<Box> boxes(items.size());
    Remaining room{0, 0, client.width, client.height};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& item = items[i];
        if (item.align != Align::None && item.align != Align::Client) {
            // A hidden item keeps its design box and leaves the room as it was.
            boxes[i] = item.visible ? TakeSide(room, item, client) : item.design;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& item = items[i];
        if (item.align == Align::Client) {
            // The room is not reduced here, so several client-aligned items would get the same
            // box.
            boxes[i] = {room.left, room.top, room.Width(), room.Height()};
        } else if (item.align == Align::None) {
            Box& box = boxes[i];
            Anchor(item.design.left, item.design.width, item.designParent.width, client.width,
                   item.anchors.left, item.anchors.right, box.left, box.width);
            Anchor(item.design.top, item.design.height, item.designParent.height, client.height,
                   item.anchors.top, item.anchors.bottom, box.top, box.height);
        }
    }
    return boxes;
}

} // namespace ui
