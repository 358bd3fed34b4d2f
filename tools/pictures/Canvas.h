#pragma once
// Anti-aliased painting of shapes given as inside-tests, for the small drawn pictures.
#include "tools/pictures/Image.h"

#include <functional>
#include <vector>

namespace pictures {

// Straight alpha, each channel 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour Rgb(int r, int g, int b, double a = 1.0);
Colour Mix(const Colour& from, const Colour& to, double t);

// Whether a point (in pixels, y downwards) lies inside a shape.
using Shape = std::function<bool(double x, double y)>;
// The colour at a point, for gradients and textures.
using Fill = std::function<Colour(double x, double y)>;

struct Point {
    double x, y;
};

// A rectangle of whole pixels: from (left, top) up to but not including (right, bottom).
struct Area {
    int left, top, right, bottom;
};

Shape Circle(double cx, double cy, double radius);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Box(double left, double top, double right, double bottom);
Shape RoundBox(double left, double top, double right, double bottom, double radius);
Shape Polygon(std::vector<Point> points);
Shape Segment(Point from, Point to, double halfWidth);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// The shape grown by about `by` pixels in every direction (for outlines drawn under a shape).
Shape Grow(Shape shape, double by);

class Canvas {
public:
    Canvas(int width, int height, Colour background = Colour{0, 0, 0, 0});

    // Paints `fill` over what is there, weighted by how much of each pixel the shape covers.
    void Paint(const Shape& shape, const Fill& fill);
    void Paint(const Shape& shape, Colour colour);
    // The same, looking only at the pixels in `within` (clipped to the canvas): for a shape known to
    // lie there, the same result in less time.
    void Paint(const Shape& shape, const Fill& fill, Area within);
    void Paint(const Shape& shape, Colour colour, Area within);

    Image ToImage() const;

private:
    struct Premultiplied {
        double r, g, b, a;
    };
    int width_;
    int height_;
    std::vector<Premultiplied> pixels_;
};

} // namespace pictures
