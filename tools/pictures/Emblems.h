#pragma once
// The pictures that stand for the project: the sample disc's logo and the two programs' icons.
#include "tools/pictures/Image.h"

namespace pictures {

// 360 x 260 opaque, on white: a disc with a soft sheen leaning on a garden trellis with a climbing vine.
// The border is plain white, so the picture blends into the white area the menu shows it in.
Image DrawSampleLogo();

// `size` x `size` with alpha, for the menu program: a disc with a green play mark.
Image DrawInstallerIcon(int size);

// `size` x `size` with alpha, for the menu maker: a green trellis panel with a disc before it.
Image DrawTrellisIcon(int size);

} // namespace pictures
