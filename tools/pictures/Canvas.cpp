/*
 * Draws by asking, for sample points in every pixel of an area, whether a shape contains them and
 * what colour the fill has there. Shapes are closures that own copies of their parameters, so they
 * can be nested freely and outlive the code that built them. Paint blends each result over the
 * pixels already stored, which makes the order of calls the stacking order. Pixels stay in
 * premultiplied floating point until ToImage converts them to bytes with straight alpha, so
 * repeated painting adds no byte rounding.
 */
#include "tools/pictures/Canvas.h"

#include "tools/pictures/Noise.h"

#include <utility>

namespace pictures {
namespace {

constexpr int kSamples = 4; // per pixel side: 16 samples per pixel

std::uint8_t ToByte(double v) {
    // Clamping first keeps the conversion in range when sums drift past 1; adding 0.5 rounds to
    // nearest, so 0.5 becomes 128.
    return static_cast<std::uint8_t>(Clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

} // namespace

Colour Rgb(int r, int g, int b, double a) {
    return Colour{r / 255.0, g / 255.0, b / 255.0, a};
}

Colour Mix(const Colour& from, const Colour& to, double t) {
    return Colour{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t};
}

Shape Circle(double cx, double cy, double radius) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape Box(double left, double top, double right, double bottom) {
    // Left and top edges belong to the box, right and bottom do not, so two boxes sharing an edge
    // never both claim a point.
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundBox(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x >= right || y < top || y >= bottom) {
            return false;
        }
        // Finds the nearest point of the box shrunk by `radius`. Away from the corners at least
        // one coordinate is unchanged, so only corners are cut round. The radius must not exceed
        // half the shorter side, or the limits would cross.
        const double cx = Clamp(x, left + radius, right - radius);
        const double cy = Clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Polygon(std::vector<Point> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. The
            // first test also rules out level edges, so b.y - a.y is not zero in the division.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside;
    };
}

Shape Segment(Point from, Point to, double halfWidth) {
    return [=](double x, double y) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length2 = dx * dx + dy * dy;
        // Projects the point onto the line; clamping `t` gives the segment round ends. Equal end
        // points leave t at 0 and make a circle.
        double t = length2 > 0 ? ((x - from.x) * dx + (y - from.y) * dy) / length2 : 0;
        t = Clamp(t, 0.0, 1.0);
        const double px = from.x + t * dx - x;
        const double py = from.y + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && b(x, y); };
}

Shape Grow(Shape shape, double by) {
    return [shape = std::move(shape), by](double x, double y) {
        // Diagonal steps are shortened so that all eight outer probes lie `by` away. With so few
        // probes, a shape much smaller than `by` would become separate spots.
        const double d = by * 0.7071;
        const Point offsets[] = {{0, 0}, {by, 0}, {-by, 0}, {0, by}, {0, -by},
                                 {d, d}, {d, -d}, {-d, d},  {-d, -d}};
        for (const Point& o : offsets) {
            if (shape(x + o.x, y + o.y)) {
                return true;
            }
        }
        return false;
    };
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * height,
              Premultiplied{background.r * background.a, background.g * background.a,
                            background.b * background.a, background.a}) {}

void Canvas::Paint(const Shape& shape, const Fill& fill) {
    Paint(shape, fill, Area{0, 0, width_, height_});
}

void Canvas::Paint(const Shape& shape, const Fill& fill, Area within) {
    constexpr double weight = 1.0 / (kSamples * kSamples);
    // An area wholly off the canvas leaves an empty range, and nothing is painted.
    const int left = within.left < 0 ? 0 : within.left;
    const int top = within.top < 0 ? 0 : within.top;
    const int right = within.right > width_ ? width_ : within.right;
    const int bottom = within.bottom > height_ ? height_ : within.bottom;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            Premultiplied source{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
                    const double x = px + (sx + 0.5) / kSamples;
                    const double y = py + (sy + 0.5) / kSamples;
                    if (!shape(x, y)) {
                        continue;
                    }
                    const Colour c = fill(x, y);
                    source.r += c.r * c.a * weight;
                    source.g += c.g * c.a * weight;
                    source.b += c.b * c.a * weight;
                    source.a += c.a * weight;
                }
            }
            Premultiplied& d = pixels_[static_cast<std::size_t>(py) * width_ + px];
            // With 8 of 16 samples inside an opaque shape, source.a is 0.5 and half the old pixel
            // stays. Two shapes that each cover half a pixel therefore still leave a quarter of
            // the background.
            const double keep = 1.0 - source.a;
            d = Premultiplied{source.r + d.r * keep, source.g + d.g * keep, source.b + d.b * keep,
                              source.a + d.a * keep};
        }
    }
}

void Canvas::Paint(const Shape& shape, Colour colour) {
    Paint(shape, colour, Area{0, 0, width_, height_});
}

void Canvas::Paint(const Shape& shape, Colour colour, Area within) {
    const Fill plain = [colour](double, double) { return colour; };
    Paint(shape, plain, within);
}

Image Canvas::ToImage() const {
    Image image(width_, height_);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Premultiplied& p = pixels_[i];
        Rgba& out = image.pixels[i];
        out.a = ToByte(p.a);
        // Tested after rounding, so the divisions below cannot meet a zero alpha.
        if (out.a == 0) {
            out = Rgba{0, 0, 0, 0};
            continue;
        }
        out.r = ToByte(p.r / p.a);
        out.g = ToByte(p.g / p.a);
        out.b = ToByte(p.b / p.a);
    }
    return image;
}

} // namespace pictures
