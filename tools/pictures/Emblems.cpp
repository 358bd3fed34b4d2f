#include "tools/pictures/Emblems.h"

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Noise.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pictures {
namespace {

constexpr double kRootHalf = 0.70710678118654752; // 1 / sqrt(2)

const Colour kWhite = Rgb(255, 255, 255);

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

Point Unit(Point v) {
    const double length = Length(v.x, v.y);
    return Point{v.x / length, v.y / length};
}

// The pixels a shape between these bounds can touch.
Area Bounds(double left, double top, double right, double bottom) {
    return Area{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
}

Area Around(double cx, double cy, double reach) {
    return Bounds(cx - reach, cy - reach, cx + reach, cy + reach);
}

// A box `halfWidth` either side of cx from `spring` down to `bottom`, under a half circle: an arch.
Shape Arch(double cx, double spring, double halfWidth, double bottom) {
    return [=](double x, double y) {
        const double dx = x - cx;
        if (y >= spring) {
            return y < bottom && dx >= -halfWidth && dx < halfWidth;
        }
        const double dy = y - spring;
        return dx * dx + dy * dy <= halfWidth * halfWidth;
    };
}

// --- The disc -----------------------------------------------------------------------------------

// Radii as parts of the disc's: the hole, and the clear hub around it.
constexpr double kHole = 0.14;
constexpr double kHub = 0.36;

// The colours light splits into on the disc's surface, `h` from 0 to 1.
Colour Rainbow(double h) {
    static const Colour stops[] = {Rgb(255, 238, 176), Rgb(255, 178, 206), Rgb(196, 168, 255),
                                   Rgb(150, 214, 255), Rgb(170, 242, 206)};
    h = Clamp(h, 0.0, 1.0) * 4;
    const int i = std::min(3, static_cast<int>(h));
    return Mix(stops[i], stops[i + 1], h - i);
}

// The disc's face at (dx, dy) from its centre: a clear hub with a stacking ring, then the silver data
// area with a sheen across it in two opposite wedges, fringed with colour, and a darker rim.
Colour DiscSurface(double dx, double dy, double radius, bool grooves) {
    const double r = Length(dx, dy);
    const double t = r / radius;
    if (t < kHub) {
        Colour c = Mix(Rgb(206, 214, 224), Rgb(242, 245, 249), SmoothStep(kHole, kHub, t));
        const double fromRing = std::abs(t - 0.25) * radius;
        c = Mix(c, Rgb(168, 178, 192), 1 - SmoothStep(0.3, 1.2, fromRing));
        return c;
    }
    // The light falls along (0.8, 0.6): `a` is 1 along that line, -1 across it.
    const double p = dx * 0.8 + dy * 0.6;
    const double q = dy * 0.8 - dx * 0.6;
    const double a = (p * p - q * q) / (r * r);
    Colour c = Mix(Rgb(170, 180, 196), Rgb(210, 217, 228), SmoothStep(kHub, 1.0, t));
    if (grooves) {
        // Tracks of slightly different brightness, a few pixels wide.
        const double g = Hash01(41, static_cast<int>(r / 2.0)) - 0.5;
        c = Mix(c, g < 0 ? Rgb(150, 160, 178) : kWhite, std::abs(g) * 0.16);
    }
    const double fringe = SmoothStep(0.0, 0.45, a) * (1 - SmoothStep(0.72, 0.92, a));
    c = Mix(c, Rainbow((a - 0.05) / 0.8 + 0.35 * (t - 0.65)), 0.62 * fringe);
    c = Mix(c, kWhite, 0.92 * SmoothStep(0.78, 1.0, a));
    c = Mix(c, Rgb(128, 140, 164), 0.35 * SmoothStep(-0.3, -1.0, a));
    // A soft glow towards the upper left, as from a lamp above the disc.
    const double glow = 1 - SmoothStep(0.0, 0.75, Length(dx / radius + 0.42, dy / radius + 0.42));
    c = Mix(c, kWhite, 0.35 * glow);
    // A thin line where the data area starts, and the rim.
    c = Mix(c, Rgb(150, 160, 176), 1 - SmoothStep(0.0, 1.0, (t - kHub) * radius));
    c = Mix(c, Rgb(158, 168, 184), SmoothStep(radius - 2.0, radius - 0.5, r) * 0.8);
    return c;
}

// A disc centred on (cx, cy), seen face on, with a dark edge `outline` pixels wide round it and its hole.
void PaintDisc(Canvas& canvas, double cx, double cy, double radius, double outline, bool grooves) {
    const Colour edge = Rgb(78, 88, 108);
    const Area area = Around(cx, cy, radius + outline + 1);
    if (outline > 0) {
        canvas.Paint(Minus(Circle(cx, cy, radius + outline), Circle(cx, cy, radius * kHole - outline)), edge,
                     area);
    }
    canvas.Paint(
        Minus(Circle(cx, cy, radius), Circle(cx, cy, radius * kHole)),
        [=](double x, double y) { return DiscSurface(x - cx, y - cy, radius, grooves); }, area);
}

// --- The trellis --------------------------------------------------------------------------------

// Slats running both ways at 45 degrees, `pitch` apart and `halfWidth` either side of their middle
// line, woven: at each crossing one or the other lies on top, by turns, and shades the one below.
struct Lattice {
    double originX, originY;
    double pitch, halfWidth;
    Colour light, mid, dark, shadow;
};

// How far (x, y) is from the middle of the nearest slat of each direction, and which crossing it is at.
struct LatticePlace {
    double along, across; // distances from the two nearest slats' middle lines
    long long crossing;   // whose parity tells which slat is on top
};

LatticePlace Locate(const Lattice& l, double x, double y) {
    const double u = ((x - l.originX) + (y - l.originY)) * kRootHalf / l.pitch;
    const double v = ((x - l.originX) - (y - l.originY)) * kRootHalf / l.pitch;
    const double iu = std::floor(u + 0.5);
    const double iv = std::floor(v + 0.5);
    return LatticePlace{std::abs(u - iu) * l.pitch, std::abs(v - iv) * l.pitch,
                        static_cast<long long>(iu + iv)};
}

Shape LatticeShape(const Lattice& l) {
    return [l](double x, double y) {
        const LatticePlace at = Locate(l, x, y);
        return at.along < l.halfWidth || at.across < l.halfWidth;
    };
}

Fill LatticeFill(const Lattice& l) {
    return [l](double x, double y) {
        const LatticePlace at = Locate(l, x, y);
        const bool onA = at.along < l.halfWidth;
        const bool onB = at.across < l.halfWidth;
        const bool aOnTop = at.crossing % 2 == 0;
        const bool showA = onA && (!onB || aOnTop);
        const double d = (showA ? at.along : at.across) / l.halfWidth;
        Colour c = Mix(l.light, l.mid, SmoothStep(0.0, 0.9, d));
        c = Mix(c, l.dark, SmoothStep(0.7, 1.0, d));
        // The slat on top shades the one below it beside the crossing.
        const double other = showA ? at.across : at.along;
        const bool otherOnTop = showA ? !aOnTop : aOnTop;
        if (otherOnTop && other < l.halfWidth * 1.9) {
            c = Mix(c, l.shadow, 0.45 * (1 - SmoothStep(l.halfWidth, l.halfWidth * 1.9, other)));
        }
        return c;
    };
}

// --- The vine -----------------------------------------------------------------------------------

struct Curve {
    Point p0, p1, p2, p3; // a cubic Bezier curve

    Point At(double t) const {
        const double s = 1 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        return Point{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    }
    Point Direction(double t) const {
        const double s = 1 - t;
        const double a = 3 * s * s, b = 6 * s * t, c = 3 * t * t;
        return Unit(Point{a * (p1.x - p0.x) + b * (p2.x - p1.x) + c * (p3.x - p2.x),
                          a * (p1.y - p0.y) + b * (p2.y - p1.y) + c * (p3.y - p2.y)});
    }
};

// The curve as a stem, `baseWidth` across at its start and `tipWidth` at its end.
Shape Stem(const Curve& curve, double baseWidth, double tipWidth) {
    constexpr int kPieces = 40;
    std::vector<Point> points;
    Point low = curve.p0, high = curve.p0;
    for (int i = 0; i <= kPieces; ++i) {
        points.push_back(curve.At(static_cast<double>(i) / kPieces));
        low = Point{std::min(low.x, points.back().x), std::min(low.y, points.back().y)};
        high = Point{std::max(high.x, points.back().x), std::max(high.y, points.back().y)};
    }
    const double reach = std::max(baseWidth, tipWidth);
    return [=, points = std::move(points)](double x, double y) {
        if (x < low.x - reach || x > high.x + reach || y < low.y - reach || y > high.y + reach) {
            return false;
        }
        for (int i = 0; i < kPieces; ++i) {
            const Point& a = points[i];
            const Point& b = points[i + 1];
            if ((x < a.x - reach && x < b.x - reach) || (x > a.x + reach && x > b.x + reach) ||
                (y < a.y - reach && y < b.y - reach) || (y > a.y + reach && y > b.y + reach)) {
                continue;
            }
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double t = Clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double halfWidth = (baseWidth + (tipWidth - baseWidth) * (i + t) / kPieces) / 2;
            const double px = a.x + t * dx - x, py = a.y + t * dy - y;
            if (px * px + py * py <= halfWidth * halfWidth) {
                return true;
            }
        }
        return false;
    };
}

// A pointed leaf from `base` to `tip`, `width` across at its widest: where two equal circles overlap.
Shape Leaf(Point base, Point tip, double width) {
    const double length = Length(tip.x - base.x, tip.y - base.y);
    const Point axis = Unit(Point{tip.x - base.x, tip.y - base.y});
    const Point middle{(base.x + tip.x) / 2, (base.y + tip.y) / 2};
    const double offset = (length * length - width * width) / (4 * width);
    const double radius = offset + width / 2;
    return Intersect(Circle(middle.x - axis.y * offset, middle.y + axis.x * offset, radius),
                     Circle(middle.x + axis.y * offset, middle.y - axis.x * offset, radius));
}

Fill LeafFill(Point base, Point tip) {
    const double length = Length(tip.x - base.x, tip.y - base.y);
    const Point axis = Unit(Point{tip.x - base.x, tip.y - base.y});
    return [=](double x, double y) {
        const double along = ((x - base.x) * axis.x + (y - base.y) * axis.y) / length;
        const double side = (y - base.y) * axis.x - (x - base.x) * axis.y;
        Colour c = Mix(Rgb(120, 190, 64), Rgb(70, 142, 44), SmoothStep(0.0, 1.0, along));
        if (side < 0) {
            c = Mix(c, Rgb(40, 100, 36), 0.3); // the half turned from the light
        }
        if (std::abs(side) < 0.7 && along > 0.08 && along < 0.85) {
            c = Mix(c, Rgb(196, 232, 150), 0.7); // the vein
        }
        return c;
    };
}

void PaintVine(Canvas& canvas, const Curve& curve, int leaves, double leafLength, double stemWidth) {
    canvas.Paint(Stem(curve, stemWidth, stemWidth * 0.4), Rgb(92, 112, 44));
    for (int i = 0; i < leaves; ++i) {
        const double t = 0.08 + 0.88 * (i + 0.5) / leaves;
        const Point base = curve.At(t);
        const Point along = curve.Direction(t);
        const double side = i % 2 == 0 ? 1.0 : -1.0;
        const double length = leafLength * (1.0 - 0.35 * t);
        const Point out = Unit(Point{-along.y * side + along.x * 0.8, along.x * side + along.y * 0.8});
        const Point tip{base.x + out.x * length, base.y + out.y * length};
        // The dark edge: the same leaf a little longer and wider, under it.
        const Point axis = Unit(Point{tip.x - base.x, tip.y - base.y});
        const Area area = Around(base.x, base.y, length + 2);
        canvas.Paint(Leaf(Point{base.x - axis.x * 0.9, base.y - axis.y * 0.9},
                          Point{tip.x + axis.x * 0.9, tip.y + axis.y * 0.9}, length * 0.48 + 1.8),
                     Rgb(46, 92, 30), area);
        canvas.Paint(Leaf(base, tip, length * 0.48), LeafFill(base, tip), area);
    }
}

// --- The icons' common parts --------------------------------------------------------------------

// A round green badge with a white play mark pointing right.
void PaintPlayBadge(Canvas& canvas, double cx, double cy, double radius, double outline) {
    canvas.Paint(Circle(cx, cy, radius + outline), Rgb(18, 84, 36));
    canvas.Paint(Circle(cx, cy, radius), [=](double, double y) {
        return Mix(Rgb(120, 214, 110), Rgb(30, 140, 56), SmoothStep(cy - radius, cy + radius, y));
    });
    const double r = radius * 0.62;
    canvas.Paint(Polygon({{cx - r * 0.5, cy - r * 0.87}, {cx + r, cy}, {cx - r * 0.5, cy + r * 0.87}}),
                 kWhite);
}

} // namespace

Image DrawSampleLogo() {
    constexpr int kWidth = 360, kHeight = 260;
    Canvas canvas(kWidth, kHeight, kWhite);

    // The trellis: an arched frame round a woven lattice, with dark edges.
    const Area trellisArea = Bounds(176, 14, 344, 246);
    const Shape edge = Arch(260, 98, 83, 245);
    const Shape outer = Arch(260, 98, 82, 244);
    const Shape inner = Arch(260, 98, 73, 235);
    const Shape innerEdge = Arch(260, 98, 72, 234);
    const Lattice lattice{
        260, 98, 30, 4.2, Rgb(122, 196, 132), Rgb(54, 140, 84), Rgb(28, 92, 52), Rgb(20, 60, 36)};
    canvas.Paint(Intersect(inner, LatticeShape(lattice)), LatticeFill(lattice), trellisArea);
    canvas.Paint(Minus(edge, innerEdge), Rgb(24, 72, 42), trellisArea);
    canvas.Paint(
        Minus(outer, inner),
        [](double x, double y) {
            const double grain = TileableNoise(51, 64, x / 6.0, y / 40.0) - 0.5;
            return Mix(Mix(Rgb(58, 144, 86), Rgb(34, 104, 60), SmoothStep(20, 250, x + y * 0.3)),
                       Rgb(20, 70, 40), std::abs(grain) * 0.5);
        },
        trellisArea);

    // A vine climbing it.
    PaintVine(canvas, Curve{{318, 240}, {352, 168}, {222, 150}, {276, 34}}, 9, 30, 3.4);

    // The disc before it, with its shadow, which shows a little through the hole.
    const double cx = 124, cy = 134, radius = 104;
    const double shadowX = cx + 5, shadowY = cy + 7;
    canvas.Paint(
        Minus(Circle(shadowX, shadowY, radius + 6), Circle(shadowX, shadowY, radius * kHole)),
        [=](double x, double y) {
            const double d = Length(x - shadowX, y - shadowY);
            return Colour{0.16, 0.2, 0.26, 0.28 * (1 - SmoothStep(radius - 12, radius + 6, d))};
        },
        Around(shadowX, shadowY, radius + 7));
    PaintDisc(canvas, cx, cy, radius, 1.4, true);
    return canvas.ToImage();
}

Image DrawInstallerIcon(int size) {
    const double k = size / 48.0;
    const double outline = std::max(1.0, 1.3 * k);
    Canvas canvas(size, size);
    const double radius = size / 2.0 - outline - 0.2;
    PaintDisc(canvas, size / 2.0, size / 2.0, radius, outline, false);
    const double badge = std::max(4.6, 11.5 * k);
    PaintPlayBadge(canvas, size - badge - outline, size - badge - outline, badge, outline);
    return canvas.ToImage();
}

Image DrawTrellisIcon(int size) {
    const double k = size / 48.0;
    const double outline = std::max(1.0, 1.3 * k);
    Canvas canvas(size, size);
    // The panel: a frame with rounded corners, dark edged, round a woven lattice.
    const double frameWidth = std::max(1.6, 3.4 * k);
    const double corner = std::max(2.0, 5 * k);
    const double side = size * 0.84;
    const Shape edge = RoundBox(0.2, 0.2, side + outline, side + outline, corner + outline);
    const Shape outer = RoundBox(outline + 0.2, outline + 0.2, side, side, corner);
    const double in = outline + 0.2 + frameWidth;
    const Shape inner = Box(in, in, side - frameWidth, side - frameWidth);
    const Lattice lattice{
        side / 2,           side / 2,         std::max(5.0, 11.0 * k), std::max(0.9, 1.9 * k),
        Rgb(132, 208, 132), Rgb(44, 136, 70), Rgb(20, 80, 42),         Rgb(12, 50, 26)};
    canvas.Paint(Minus(edge, outer), Rgb(18, 64, 34));
    canvas.Paint(Minus(outer, inner), [=](double x, double y) {
        return Mix(Rgb(80, 172, 100), Rgb(30, 100, 54), SmoothStep(0, 2.0 * side, x + y));
    });
    canvas.Paint(Box(in, in, side - frameWidth, in + std::max(0.5, 0.7 * k)), Rgb(18, 64, 34)); // inner edge
    canvas.Paint(Box(in, in, in + std::max(0.5, 0.7 * k), side - frameWidth), Rgb(18, 64, 34));
    canvas.Paint(Intersect(inner, LatticeShape(lattice)), LatticeFill(lattice));
    // A disc leaning on it.
    const double radius = size * 0.27;
    PaintDisc(canvas, size - radius - outline - 0.2, size - radius - outline - 0.2, radius, outline, false);
    return canvas.ToImage();
}

} // namespace pictures
