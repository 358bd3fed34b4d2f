#pragma once
// The pictures the programs ship, drawn from fixed seeds.
#include "tools/pictures/Image.h"

namespace pictures {

// 64 x 64 grey granite grain, seamless when tiled.
IndexedImage DrawGranite();

// 106 x 106 grey diagonal streaks on a 256-grey palette, seamless when tiled.
IndexedImage DrawStreaks();

// 32 x 32 with alpha: a fist punching through a brick wall.
Image DrawFistGlyph();

// 32 x 32 opaque: an exit door, closed (normal) or open (hover). The background fills the corners,
// the lower left one included, in the face colour of the button state it is shown in.
Image DrawExitDoor(bool open);

} // namespace pictures
