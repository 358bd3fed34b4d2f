/*
 * Computes two grey textures and two small icons from constants alone. The textures are calculated
 * pixel by pixel: a base tone is adjusted by distances and noise, then Level turns it into an
 * index into a palette where index and grey value are equal. The icons are painted on a 32 x 32
 * Canvas from back to front, so moving a Paint call changes what covers what. Random draws are
 * taken in a fixed sequence, and an added or removed draw would alter those after it.
 */
#include "tools/pictures/Drawings.h"

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Noise.h"

#include <cmath>
#include <vector>

namespace pictures {
namespace {

std::uint8_t Level(double v) {
    // The clamp keeps added noise from wrapping round: 260 becomes 255, not 4.
    return static_cast<std::uint8_t>(Clamp(v, 0.0, 255.0) + 0.5);
}

// Shortest distance on a ring of circumference `period`.
double RingDistance(double a, double b, double period) {
    // On a ring of 64, positions 63 and 1 differ by 62, which is more than 32, so the distance is
    // 64 - 62 = 2. Both positions should lie within one period; a slight overshoot can give a
    // small negative result, which DrawGranite squares away.
    double d = a - b;
    if (d < 0) {
        d = -d;
    }
    return d > period / 2 ? period - d : d;
}

struct Grain {
    double x, y;
    double reach; // larger grains win more of the surface
    double tone;
};

} // namespace

// Gives every pixel the tone of the grain that is nearest after dividing by its reach, then
// darkens the seams and adds noise. Each pixel is compared with all 420 grains.
IndexedImage DrawGranite() {
    constexpr int kSize = 64;
    Random random(0x6a7e);
    // Quartz (light), feldspar (mid grey) and mica (dark, smaller), scattered over a torus so that
    // the cells close across the picture's edges.
    std::vector<Grain> grains;
    for (int i = 0; i < 420; ++i) {
        const double kind = random.Unit();
        // Braces evaluate their items from left to right, so x is always drawn before y; a
        // function call would not fix that order.
        Grain g{random.Between(0, kSize), random.Between(0, kSize), 1.0, 0};
        if (kind < 0.2) {
            g.reach = 0.7;
            g.tone = random.Between(45, 85);
        } else if (kind < 0.6) {
            g.reach = 1.0;
            g.tone = random.Between(138, 172);
        } else {
            g.reach = 1.15;
            g.tone = random.Between(180, 218);
        }
        grains.push_back(g);
    }

    // Grey tones only: a palette picture is half the size of a true-colour one on every disc.
    IndexedImage image(kSize, kSize);
    // Index i holds grey i, so the computed level can be stored directly as the pixel, and with
    // 256 entries no index falls outside the palette.
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        image.palette.push_back(Rgba{v, v, v, 255});
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Bent cell borders look like crystals rather than a Voronoi diagram.
            const double wx = x + 0.5 + 1.6 * (TileableFractal(11, 8, x / 8.0, y / 8.0, 2, 0.5) - 0.5);
            // x / 8.0 covers 8 units over the 64 pixels, matching the 8 passed as second argument.
            // Change them together, or the pattern may no longer meet at the edges. The first
            // argument differs from the one for wx, so the two shifts are not the same.
            const double wy = y + 0.5 + 1.6 * (TileableFractal(12, 8, x / 8.0, y / 8.0, 2, 0.5) - 0.5);
            double best = 1e9, second = 1e9;
            const Grain* nearest = &grains.front();
            for (const Grain& g : grains) {
                const double dx = RingDistance(wx, g.x, kSize);
                const double dy = RingDistance(wy, g.y, kSize);
                // A larger reach makes a grain count as closer. Between a dark grain (0.7) and a
                // light one (1.15) that are 10 apart, the border lies 10 * 0.7 / 1.85, about 3.8,
                // from the dark one.
                const double d = std::sqrt(dx * dx + dy * dy) / g.reach;
                if (d < best) {
                    // The old best must move to `second` before it is overwritten; their
                    // difference locates the seams below.
                    second = best;
                    best = d;
                    nearest = &g;
                } else if (d < second) {
                    second = d;
                }
            }
            double v = nearest->tone;
            // On a border both distances are equal, so the factor is 0.82 and a tone of 200 drops
            // to 164; from a gap of 0.9 on the tone is unchanged.
            v *= 0.82 + 0.18 * SmoothStep(0.0, 0.9, second - best); // darker seams between grains
            v += 18.0 * (TileableFractal(13, 4, x / 16.0, y / 16.0, 3, 0.5) - 0.5);
            v += 22.0 * (Hash01(14, x, y) - 0.5);
            if (Hash01(15, x, y) < 0.025) {
                v *= 0.55; // specks
            }
            image.At(x, y) = Level(v);
        }
    }
    return image;
}

// Starts every pixel at a light grey and subtracts the streaks that reach it, so overlapping
// streaks add up.
IndexedImage DrawStreaks() {
    constexpr int kSize = 106;
    IndexedImage image(kSize, kSize);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        image.palette.push_back(Rgba{v, v, v, 255});
    }

    struct Streak {
        double centre, halfWidth, depth;
        std::uint32_t seed;
    };
    Random random(0x57ea);
    std::vector<Streak> streaks;
    for (int i = 0; i < 16; ++i) {
        // A negative factor makes the depth negative, and subtracting it brightens: a drawn depth
        // of 40 becomes -20 and lifts 212 towards 232.
        const double dark = random.Unit() < 0.75 ? 1.0 : -0.5; // a few light ones between the dark
        streaks.push_back(Streak{random.Between(0, kSize), random.Between(0.7, 4.0),
                                 dark * random.Between(25, 70), 100U + static_cast<std::uint32_t>(i)});
    }

    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Across the streaks and along them; both repeat with the picture.
            const double across = (x + y) % kSize + 0.5;
            // Adding kSize keeps the left side of % from going negative: x = 0, y = 105 gives 1.
            const double along = (x - y + kSize) % kSize + 0.5;
            double v = 212;
            for (const Streak& s : streaks) {
                const double d = RingDistance(across, s.centre, kSize) / s.halfWidth;
                if (d >= 1) {
                    continue;
                }
                // Falls smoothly from 1 on the middle line to 0 at the edge; halfway out it is
                // 0.75 * 0.75 = 0.5625.
                const double profile = (1 - d * d) * (1 - d * d);
                const double fade = 0.25 + 0.75 * TileableNoise(s.seed, 3, along * 3 / kSize, 0);
                v -= s.depth * profile * fade;
            }
            // Fine fibres along the streaks, then a little grain.
            v += 10.0 * (TileableNoise(21, 53, across / 2, along * 4 / kSize) - 0.5);
            v += 6.0 * (Hash01(22, x, y) - 0.5);
            image.At(x, y) = Level(v);
        }
    }
    return image;
}

// Everything outside the painted shapes stays transparent, since the canvas starts with its
// default background.
Image DrawFistGlyph() {
    const Colour outline = Rgb(92, 52, 34);
    const Colour skinLight = Rgb(252, 210, 164);
    const Colour skin = Rgb(236, 180, 128);
    const Colour skinShade = Rgb(200, 138, 92);
    const Colour brick = Rgb(178, 74, 52);
    const Colour brickDark = Rgb(150, 58, 40);
    const Colour mortar = Rgb(206, 196, 182);
    const Colour brokenEdge = Rgb(214, 150, 118);
    const Colour hole = Rgb(36, 26, 24);

    Canvas canvas(32, 32);

    // The wall: staggered courses of bricks, four pixels high.
    const Shape wall = Box(0, 2, 32, 30);
    // Mortar goes down over the whole wall first; the bricks then leave one pixel of it free on
    // their left and top.
    canvas.Paint(wall, mortar);
    for (int row = 0; row < 7; ++row) {
        const double top = 2 + row * 4;
        const double shift = (row % 2) * 4.0;
        // Odd rows are shifted by 4, so column -1 supplies the half brick at the left edge, from
        // -3 to 4; intersecting with the wall cuts off the rest.
        for (int column = -1; column < 5; ++column) {
            const double left = column * 8 + shift;
            const bool dark = Hash01(31, column, row) < 0.4;
            canvas.Paint(Intersect(wall, Box(left + 1, top + 1, left + 8, top + 4)),
                         dark ? brickDark : brick);
        }
    }

    // The hole the fist broke, with the broken brick showing at its rim and cracks running off it.
    const Shape breach =
        Polygon({{15, 3.5}, {18, 6},    {21.5, 4},  {23, 8},   {27.5, 8.5}, {25.5, 13}, {28.5, 17},
                 {25, 20},  {27, 25.5}, {21.5, 25}, {19, 29},  {15.5, 26},  {11, 28.5}, {10, 24.5},
                 {4.5, 25}, {7, 20},    {3.5, 16},  {7, 12.5}, {4.5, 7.5},  {9.5, 8},   {11, 3.5}});
    const Point cracks[][3] = {{{4.5, 7.5}, {2.5, 5.5}, {0.5, 5.5}}, {{21.5, 4}, {23, 2.5}, {24, 2}},
                               {{28.5, 17}, {30, 15.5}, {31.5, 16}}, {{19, 29}, {20.5, 29.5}, {21, 30}},
                               {{4.5, 25}, {2.5, 26.5}, {1, 26}},    {{27.5, 8.5}, {29.5, 7}, {31, 7.5}}};
    for (const auto& c : cracks) {
        canvas.Paint(Union(Segment(c[0], c[1], 0.45), Segment(c[1], c[2], 0.4)), hole);
    }
    // Painted after the cracks, so that it covers their inner ends, and before the hole, which
    // leaves only a rim of about 1.1 pixels.
    canvas.Paint(Grow(breach, 1.1), brokenEdge);
    canvas.Paint(breach, hole);

    // The fist, knuckles towards the viewer: wrist, four curled fingers, the thumb across them.
    const Shape wrist = Box(12, 20, 22, 29);
    const Shape fingers = RoundBox(9, 7.5, 24, 21, 2.5);
    const Shape thumb = RoundBox(8, 16.5, 19, 22, 2.6);
    // One outline round the union, so no dark line runs where the wrist, fingers and thumb meet.
    canvas.Paint(Grow(Union(Union(wrist, fingers), thumb), 1.0), outline);
    // Capturing by reference is enough here, because Paint has finished with the fill when it
    // returns.
    canvas.Paint(wrist, [&](double, double y) { return Mix(skin, hole, SmoothStep(21, 29, y)); });
    for (int f = 0; f < 4; ++f) {
        // Four fingers of 3.75 fill the 15 pixels from 9 to 24.
        const double left = 9 + f * 3.75;
        const Shape finger = RoundBox(left, 7.5, left + 3.75, 21, 1.8);
        canvas.Paint(finger,
                     [&](double, double y) { return Mix(skinLight, skinShade, SmoothStep(9, 20, y)); });
        canvas.Paint(Ellipse(left + 1.9, 9.6, 1.1, 0.8), Rgb(255, 236, 210));
        if (f > 0) {
            // Drawn after the finger on its right, which would otherwise cover half of the line.
            canvas.Paint(Segment({left, 9}, {left, 17}, 0.42), outline);
        }
    }
    // The thumb lies over the fingers, so it needs its own edge on top of them.
    canvas.Paint(Grow(thumb, 0.7), outline);
    canvas.Paint(thumb, [&](double, double y) { return Mix(skinLight, skin, SmoothStep(17, 21.5, y)); });
    canvas.Paint(Segment({16.2, 18.2}, {16.2, 20.4}, 0.35), skinShade); // the thumbnail

    // Bits of brick flying off.
    const std::vector<Point> chips[] = {{{1, 0.5}, {4, 0}, {3.5, 2.5}, {0.5, 2}},
                                        {{27, 0}, {30, 0.5}, {29, 2.5}},
                                        {{28.5, 29.5}, {31.5, 30}, {30.5, 32}, {28, 31.5}},
                                        {{2, 29.5}, {4.5, 30.5}, {2.5, 32}}};
    for (const auto& chip : chips) {
        canvas.Paint(Grow(Polygon(chip), 0.5), outline);
        canvas.Paint(Polygon(chip), brick);
    }
    return canvas.ToImage();
}

Image DrawExitDoor(bool open) {
    const Colour frame = Rgb(84, 52, 30);
    const Colour woodLight = Rgb(196, 132, 74);
    const Colour wood = Rgb(160, 100, 52);
    const Colour knob = Rgb(240, 200, 60);
    // The background is opaque, and painting over an opaque pixel keeps its alpha at 1, so the
    // whole icon is opaque.
    Canvas canvas(32, 32, open ? Rgb(255, 255, 0) : Rgb(240, 240, 240));

    canvas.Paint(Box(3, 29.5, 29, 31), Rgb(120, 120, 120)); // the floor
    canvas.Paint(Box(9, 2, 25, 30), frame);
    if (!open) {
        const Shape leaf = Box(10.5, 3.5, 23.5, 29.5);
        canvas.Paint(leaf, [&](double x, double) { return Mix(woodLight, wood, SmoothStep(10, 24, x)); });
        canvas.Paint(Box(12.5, 6, 21.5, 14), wood);
        canvas.Paint(Box(12.5, 17, 21.5, 27), wood);
        // Starts half a pixel further right and down than the darker box beneath, which stays
        // visible as a thin line on the left and top.
        canvas.Paint(Box(13, 6.5, 21.5, 14), Mix(woodLight, wood, 0.4));
        canvas.Paint(Box(13, 17.5, 21.5, 27), Mix(woodLight, wood, 0.4));
        canvas.Paint(Circle(21.3, 16, 1.2), knob);
        return canvas.ToImage();
    }
    // The light outside, the leaf swung out towards the viewer, and the way out.
    canvas.Paint(Box(10.5, 3.5, 23.5, 29.5), [](double, double y) {
        return Mix(Rgb(255, 255, 255), Rgb(170, 215, 255), SmoothStep(3, 29, y));
    });
    // The hinge side is 26 pixels high and the free side at x = 4 is 30, which makes the leaf seem
    // to come forward.
    const Shape leaf = Polygon({{10.5, 3.5}, {4, 1}, {4, 31}, {10.5, 29.5}});
    canvas.Paint(Grow(leaf, 0.6), frame);
    canvas.Paint(leaf, [&](double x, double) { return Mix(wood, woodLight, SmoothStep(4, 10, x)); });
    canvas.Paint(Circle(5.6, 16, 1.1), knob);
    const Shape arrow = Polygon({{12, 14}, {20, 14}, {20, 10}, {28.5, 16}, {20, 22}, {20, 18}, {12, 18}});
    // Painted last with its darker edge below it, because the tip at 28.5 reaches across the
    // frame, which ends at 25.
    canvas.Paint(Grow(arrow, 0.9), Rgb(20, 80, 30));
    canvas.Paint(arrow, Rgb(60, 180, 70));
    return canvas.ToImage();
}

} // namespace pictures
