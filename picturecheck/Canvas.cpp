#include "picturecheck/Canvas.h"

#include "picturecheck/Limits.h"

#include <algorithm>
#include <cmath>

namespace picturecheck {
namespace {

constexpr std::int64_t kText = 1, kLoMetric = 2, kHiMetric = 3, kLoEnglish = 4, kHiEnglish = 5, kTwips = 6,
                       kIsotropic = 7, kAnisotropic = 8;

// The platform's work, in about a nanosecond each on a slow machine (measured under Wine), for:
constexpr double kRecordWork = 2000;   // taking any record
constexpr double kTextWork = 100000;   // setting out a run of text
constexpr double kGlyphPixelWork = 2;  // rendering a glyph's pixel
constexpr double kPointWork = 100;     // joining an outline's point, or painting one rectangle
constexpr double kCrossingWork = 50;   // a polygon edge crossing a scan line when a region is made,
constexpr double kActiveEdgeWork = 2;  // and more for every other edge crossing the same line
constexpr double kRectangleWork = 10;  // a region's rectangle, in every operation on the region
constexpr double kSourcePixelWork = 2; // converting a bitmap's pixel
// Bezier curves are flattened into at most this many lines for every three points, and never into
// lines shorter than a pixel.
constexpr double kBezierPointsPerPoint = 86;
// Glyph outlines a path gets from text: points and scan-line crossings for each glyph.
constexpr double kGlyphOutlinePoints = 256;
constexpr double kGlyphCrossings = 8;
// The height a font of the default height has, in logical units.
constexpr double kDefaultFontHeight = 16;
// Beyond this the count of a clip region's rectangles stops mattering: the work is refused anyway.
constexpr double kManyRectangles = 1e12;

bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e30;
}

} // namespace

Transform Transform::Then(const Transform& n) const {
    return Transform{m11 * n.m11 + m12 * n.m21,      m11 * n.m12 + m12 * n.m22,
                     m21 * n.m11 + m22 * n.m21,      m21 * n.m12 + m22 * n.m22,
                     dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
}

double Transform::Stretch() const {
    // The larger singular value of the linear part.
    const double sum = m11 * m11 + m12 * m12 + m21 * m21 + m22 * m22;
    const double det = m11 * m22 - m12 * m21;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

bool Transform::Sound() const {
    const double det = m11 * m22 - m12 * m21;
    return Finite(m11) && Finite(m12) && Finite(m21) && Finite(m22) && Finite(dx) && Finite(dy) &&
           std::fabs(det) > 1e-30;
}

// What one drawing covers, in device pixels.
struct Canvas::Drawn {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    double edgeRise = 0;      // scan lines its edges cross, for a fill
    double outlinePoints = 0; // points its outline joins, for a stroke
    double length = 0;        // of its outline
    bool fill = false;
    bool stroke = false;

    void Add(Point p) {
        if (empty) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            empty = false;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double Width() const { return empty ? 0 : maxX - minX; }
    double Height() const { return empty ? 0 : maxY - minY; }
    double Area() const { return std::min((Width() + 1) * (Height() + 1), limits::kScreenArea); }
};

Canvas::Canvas(const Screen& screen, const Transform& toPicture) : screen_(screen), toPicture_(toPicture) {}

bool Canvas::Record() {
    return ++records_ <= limits::kRecords && Spend(kRecordWork);
}

// --- The coordinate mapping ------------------------------------------------------------------------

void Canvas::ResetExtents() {
    State& s = state_;
    const double mmX = screen_.millimetresX, mmY = screen_.millimetresY;
    auto set = [&s, this](double windowW, double windowH) {
        s.windowW = windowW;
        s.windowH = windowH;
        s.viewportW = screen_.pixelsX;
        s.viewportH = -screen_.pixelsY;
    };
    switch (s.mode) {
    case kText:
        s.windowW = s.windowH = s.viewportW = s.viewportH = 1;
        break;
    case kLoMetric:
    case kIsotropic:
        set(mmX * 10, mmY * 10);
        break;
    case kHiMetric:
        set(mmX * 100, mmY * 100);
        break;
    case kLoEnglish:
        set(std::round(1000 * mmX / 254), std::round(1000 * mmY / 254));
        break;
    case kHiEnglish:
        set(std::round(10000 * mmX / 254), std::round(10000 * mmY / 254));
        break;
    case kTwips:
        set(std::round(14400 * mmX / 254), std::round(14400 * mmY / 254));
        break;
    default: // anisotropic keeps its extents
        break;
    }
}

// Isotropic mapping shrinks one viewport extent so that a unit is as long on both axes.
void Canvas::FixIsotropic() {
    State& s = state_;
    const double xdim =
        std::fabs(s.viewportW * screen_.millimetresX / (static_cast<double>(screen_.pixelsX) * s.windowW));
    const double ydim =
        std::fabs(s.viewportH * screen_.millimetresY / (static_cast<double>(screen_.pixelsY) * s.windowH));
    if (xdim > ydim) {
        const double sign = s.viewportW >= 0 ? 1 : -1;
        s.viewportW = std::floor(s.viewportW * ydim / xdim + 0.5);
        if (s.viewportW == 0) {
            s.viewportW = sign;
        }
    } else {
        const double sign = s.viewportH >= 0 ? 1 : -1;
        s.viewportH = std::floor(s.viewportH * xdim / ydim + 0.5);
        if (s.viewportH == 0) {
            s.viewportH = sign;
        }
    }
}

bool Canvas::SetMapMode(std::int64_t mode) {
    if (mode < kText || mode > kAnisotropic) {
        return false;
    }
    if (mode == state_.mode && (mode == kIsotropic || mode == kAnisotropic)) {
        return true;
    }
    state_.mode = mode;
    ResetExtents();
    return true;
}

bool Canvas::Extents(double& w, double& h, double x, double y) {
    if (x == 0 || y == 0 || !Finite(x) || !Finite(y)) {
        return false;
    }
    if (state_.mode == kIsotropic || state_.mode == kAnisotropic) {
        w = x;
        h = y;
        if (state_.mode == kIsotropic) {
            FixIsotropic();
        }
    }
    return true;
}

bool Canvas::SetWindowOrigin(double x, double y) {
    state_.windowX = x;
    state_.windowY = y;
    return true;
}

bool Canvas::SetWindowExtent(double x, double y) {
    return Extents(state_.windowW, state_.windowH, x, y);
}

bool Canvas::SetViewportOrigin(double x, double y) {
    state_.viewportX = x;
    state_.viewportY = y;
    return true;
}

bool Canvas::SetViewportExtent(double x, double y) {
    return Extents(state_.viewportW, state_.viewportH, x, y);
}

bool Canvas::OffsetWindowOrigin(double x, double y) {
    return SetWindowOrigin(state_.windowX + x, state_.windowY + y);
}

bool Canvas::OffsetViewportOrigin(double x, double y) {
    return SetViewportOrigin(state_.viewportX + x, state_.viewportY + y);
}

// Extents scaled by fractions; one that rounds to nothing becomes one unit.
bool Canvas::ScaleExtents(double& w, double& h, double xNum, double xDenom, double yNum, double yDenom) {
    if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) {
        return false;
    }
    const double x = std::round(w * xNum / xDenom);
    const double y = std::round(h * yNum / yDenom);
    return Extents(w, h, x == 0 ? 1 : x, y == 0 ? 1 : y);
}

bool Canvas::ScaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom) {
    return ScaleExtents(state_.windowW, state_.windowH, xNum, xDenom, yNum, yDenom);
}

bool Canvas::ScaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom) {
    return ScaleExtents(state_.viewportW, state_.viewportH, xNum, xDenom, yNum, yDenom);
}

bool Canvas::SetWorldTransform(const Transform& world) {
    if (!world.Sound()) {
        return false;
    }
    state_.world = world;
    return true;
}

bool Canvas::ModifyWorldTransform(const Transform& change, std::int64_t mode) {
    switch (mode) {
    case 1:
        state_.world = Transform{};
        return true;
    case 2:
        return change.Sound() && SetWorldTransform(change.Then(state_.world));
    case 3:
        return change.Sound() && SetWorldTransform(state_.world.Then(change));
    default:
        return false;
    }
}

void Canvas::Save() {
    saved_.push_back(state_);
}

void Canvas::Restore(std::int64_t level) {
    const auto depth = static_cast<std::int64_t>(saved_.size());
    if (level == 0 || level > depth || -level > depth) {
        return;
    }
    const std::int64_t keep = level < 0 ? depth + level : level - 1;
    state_ = saved_[static_cast<std::size_t>(keep)];
    saved_.resize(static_cast<std::size_t>(keep));
}

Transform Canvas::Current() const {
    const State& s = state_;
    const double sx = s.viewportW / s.windowW;
    const double sy = s.viewportH / s.windowH;
    const Transform mapping{sx, 0, 0, sy, s.viewportX - sx * s.windowX, s.viewportY - sy * s.windowY};
    return s.world.Then(mapping).Then(toPicture_);
}

// --- Objects ---------------------------------------------------------------------------------------

void Canvas::PenCreated(double width, bool dashed) {
    penWidth_ = std::max(penWidth_, std::fabs(width));
    if (dashed) {
        dashedPenWidth_ = std::max(dashedPenWidth_, std::fabs(width));
    }
}

void Canvas::FontCreated(double height) {
    fontHeight_ = std::max(fontHeight_, std::fabs(height));
}

// --- Drawing ---------------------------------------------------------------------------------------

bool Canvas::Spend(double work) {
    work_ += work;
    return work_ <= limits::kWork;
}

bool Canvas::Map(const Transform& t, Point logical, Drawn& drawn) {
    const Point p = t.Apply(logical);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > limits::kCoordinate ||
        std::fabs(p.y) > limits::kCoordinate) {
        return false;
    }
    drawn.Add(p);
    return true;
}

// A wide pen's outline is made as a region, every piece of it combined into all before it: each piece
// costs as many rectangles as the region has, at most one for every scan line a piece before it
// crosses and never more than half the pixels. A dashed pen makes a piece of every dash.
double Canvas::StrokeWork(const Drawn& drawn) const {
    const double stretch = Current().Stretch();
    const double pen = std::max(1.0, penWidth_ * stretch);
    double work = drawn.outlinePoints * kPointWork + drawn.length * pen;
    if (pen > 1) {
        const double dashed = dashedPenWidth_ * stretch;
        const double pieces = drawn.outlinePoints + (dashed > 1 ? drawn.length / dashed : 0);
        const double rectangles =
            std::min(drawn.edgeRise + pieces * pen, (drawn.Width() + pen) * (drawn.Height() + pen) / 2 + 1);
        work += pieces * rectangles * kRectangleWork;
    }
    return work;
}

// Making a region of a polygon walks every scan line, keeping the edges that cross it in order.
double Canvas::ScanWork(double crossings, double height) {
    return crossings * (kCrossingWork + kActiveEdgeWork * crossings / std::max(1.0, height));
}

bool Canvas::Finish(const Drawn& drawn) {
    if (!Current().Sound()) {
        return false;
    }
    if (path_.open) {
        // Drawing inside a path only adds to the path; the work comes when it is used.
        if (!drawn.empty) {
            if (path_.empty) {
                path_.minX = drawn.minX;
                path_.minY = drawn.minY;
                path_.maxX = drawn.maxX;
                path_.maxY = drawn.maxY;
                path_.empty = false;
            } else {
                path_.minX = std::min(path_.minX, drawn.minX);
                path_.minY = std::min(path_.minY, drawn.minY);
                path_.maxX = std::max(path_.maxX, drawn.maxX);
                path_.maxY = std::max(path_.maxY, drawn.maxY);
            }
        }
        path_.edgeRise += drawn.edgeRise;
        path_.points += drawn.outlinePoints;
        path_.length += drawn.length;
        return true;
    }
    double work = state_.clipRectangles * kRectangleWork;
    if (drawn.fill) {
        work += drawn.Area() + ScanWork(drawn.edgeRise, drawn.Height());
    }
    if (drawn.stroke) {
        if (std::max(1.0, penWidth_ * Current().Stretch()) > limits::kPenWidth) {
            return false;
        }
        work += StrokeWork(drawn);
    }
    return Spend(work);
}

bool Canvas::MoveTo(Point p) {
    Drawn drawn;
    const Transform t = Current();
    if (!Map(t, p, drawn)) {
        return false;
    }
    state_.position = p;
    return true;
}

bool Canvas::LineTo(Point p) {
    return Polyline(std::span<const Point>(&p, 1), false, true);
}

// Adds a run of points to `drawn`: its edges' rise and its length, closing it when asked.
bool Canvas::Run(const Transform& t, std::span<const Point> points, bool closed, Drawn& drawn) {
    Point previous{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Map(t, points[i], drawn)) {
            return false;
        }
        const Point p = t.Apply(points[i]);
        if (i > 0) {
            drawn.edgeRise += std::fabs(p.y - previous.y);
            drawn.length += std::hypot(p.x - previous.x, p.y - previous.y);
        }
        previous = p;
    }
    if (closed && points.size() > 1) {
        const Point first = t.Apply(points.front());
        drawn.edgeRise += std::fabs(first.y - previous.y);
        drawn.length += std::hypot(first.x - previous.x, first.y - previous.y);
    }
    drawn.outlinePoints += static_cast<double>(points.size());
    return true;
}

bool Canvas::Polyline(std::span<const Point> points, bool bezier, bool continueFromPosition) {
    Drawn drawn;
    drawn.stroke = true;
    const Transform t = Current();
    std::vector<Point> run;
    run.reserve(points.size() + 1);
    if (continueFromPosition) {
        run.push_back(state_.position);
    }
    run.insert(run.end(), points.begin(), points.end());
    if (!Run(t, run, false, drawn)) {
        return false;
    }
    if (bezier) {
        drawn.outlinePoints =
            std::min(drawn.outlinePoints * kBezierPointsPerPoint, drawn.length + drawn.outlinePoints);
    }
    if (continueFromPosition && !points.empty()) {
        state_.position = points.back();
    }
    return Finish(drawn);
}

bool Canvas::Polygon(std::span<const Point> points) {
    const std::uint32_t count = static_cast<std::uint32_t>(points.size());
    return PolyPolygon(points, std::span<const std::uint32_t>(&count, 1), true);
}

bool Canvas::PolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts, bool closed) {
    Drawn drawn;
    drawn.fill = closed;
    drawn.stroke = true;
    const Transform t = Current();
    std::size_t at = 0;
    for (const std::uint32_t count : counts) {
        if (count > points.size() - at || !Run(t, points.subspan(at, count), closed, drawn)) {
            return false;
        }
        at += count;
    }
    return Finish(drawn);
}

bool Canvas::Shape(Box kind, Point a, Point b, std::span<const Point> ends) {
    Drawn drawn;
    const Transform t = Current();
    for (const Point corner : {a, Point{b.x, a.y}, b, Point{a.x, b.y}}) {
        if (!Map(t, corner, drawn)) {
            return false;
        }
    }
    for (const Point& end : ends) {
        Drawn ignored;
        if (!Map(t, end, ignored)) {
            return false;
        }
    }
    // Curves are drawn through about one point a pixel of their outline.
    drawn.length = 2 * (drawn.Width() + drawn.Height()) + 4;
    drawn.outlinePoints = kind == Box::Rectangle ? 4 : drawn.length;
    drawn.fill = kind != Box::Arc;
    drawn.stroke = true;
    drawn.edgeRise = 2 * drawn.Height();
    return Finish(drawn);
}

bool Canvas::Pixel(Point p) {
    Drawn drawn;
    const Transform t = Current();
    return Map(t, p, drawn) && Spend(1 + state_.clipRectangles * kRectangleWork);
}

bool Canvas::Text(Point reference, std::uint64_t chars, const Point* rectangle) {
    Drawn drawn;
    const Transform t = Current();
    if (!Map(t, reference, drawn)) {
        return false;
    }
    const double height = std::max(fontHeight_, kDefaultFontHeight) * t.Stretch();
    if (height > limits::kFontHeight || !t.Sound()) {
        return false;
    }
    const auto glyphs = static_cast<double>(chars);
    if (path_.open) {
        Drawn outline;
        outline.Add(t.Apply(reference));
        outline.outlinePoints = glyphs * kGlyphOutlinePoints;
        outline.length = glyphs * height * 4;
        outline.edgeRise = glyphs * height * kGlyphCrossings;
        return Finish(outline);
    }
    double work = state_.clipRectangles * kRectangleWork + kTextWork +
                  glyphs * (height + 1) * (height + 1) * kGlyphPixelWork;
    if (rectangle != nullptr) {
        Drawn box;
        for (const Point corner : {rectangle[0], rectangle[1], Point{rectangle[0].x, rectangle[1].y},
                                   Point{rectangle[1].x, rectangle[0].y}}) {
            if (!Map(t, corner, box)) {
                return false;
            }
        }
        work += box.Area();
    }
    return Spend(work);
}

bool Canvas::Blit(Point origin, double width, double height, std::int64_t sourcePixels) {
    Drawn drawn;
    const Transform t = Current();
    for (const Point corner : {origin, Point{origin.x + width, origin.y}, Point{origin.x, origin.y + height},
                               Point{origin.x + width, origin.y + height}}) {
        if (!Map(t, corner, drawn)) {
            return false;
        }
    }
    return t.Sound() &&
           Spend(state_.clipRectangles * kRectangleWork + drawn.Area() +
                 static_cast<double>(std::max<std::int64_t>(sourcePixels, 0)) * kSourcePixelWork);
}

void RegionExtent::Add(Point a, Point b) {
    const Point low{std::min(a.x, b.x), std::min(a.y, b.y)}, high{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (rectangles++ == 0) {
        min = low;
        max = high;
        return;
    }
    min = Point{std::min(min.x, low.x), std::min(min.y, low.y)};
    max = Point{std::max(max.x, high.x), std::max(max.y, high.y)};
}

bool Canvas::Region(const RegionExtent& region, const Point* frame) {
    const Transform t = Current();
    Drawn box;
    if (region.rectangles != 0) {
        for (const Point corner :
             {region.min, region.max, Point{region.min.x, region.max.y}, Point{region.max.x, region.min.y}}) {
            if (!Map(t, corner, box)) {
                return false;
            }
        }
    }
    const auto rectangles = static_cast<double>(region.rectangles);
    double work = state_.clipRectangles * kRectangleWork + box.Area() + rectangles * kPointWork;
    if (frame != nullptr) {
        // The outline is the region less itself moved by the stroke four ways.
        const double stroke = std::max(std::fabs(frame->x), std::fabs(frame->y)) * t.Stretch();
        if (stroke > limits::kPenWidth) {
            return false;
        }
        work += 4 * kRectangleWork * rectangles;
    }
    return t.Sound() && Spend(work);
}

bool Canvas::Triangle(Point a, Point b, Point c) {
    Drawn drawn;
    drawn.fill = true;
    const Transform t = Current();
    const Point corners[3] = {a, b, c};
    if (!Run(t, corners, true, drawn)) {
        return false;
    }
    const bool open = path_.open;
    path_.open = false; // a gradient is painted at once, even inside a path
    const bool ok = Finish(drawn);
    path_.open = open;
    return ok;
}

// --- Clipping and paths ----------------------------------------------------------------------------

bool Canvas::Clip(ClipMode mode, double rectangles) {
    State& s = state_;
    switch (mode) {
    case ClipMode::Replace:
        s.clipPieces = rectangles;
        s.clipRectangles = std::max(1.0, rectangles);
        break;
    case ClipMode::Intersect:
        if (rectangles <= 1) {
            break; // cutting to one rectangle never adds rectangles
        }
        [[fallthrough]];
    case ClipMode::Combine:
        // Every rectangle combined in adds at most two bands and two edges in each band.
        s.clipPieces += rectangles;
        s.clipRectangles = std::min((2 * s.clipPieces + 1) * (2 * s.clipPieces + 1), kManyRectangles);
        break;
    }
    return Spend(s.clipRectangles * kRectangleWork);
}

bool Canvas::ClipRectangle(ClipMode mode) {
    return Clip(mode, 1);
}

bool Canvas::ClipRegion(ClipMode mode, std::uint64_t rectangles) {
    return Clip(mode, static_cast<double>(rectangles));
}

void Canvas::BeginPath() {
    path_ = PathSoFar{};
    path_.open = true;
}

void Canvas::EndPath() {
    path_.open = false;
}

void Canvas::AbortPath() {
    path_ = PathSoFar{};
}

bool Canvas::FillPath(bool fill, bool stroke) {
    Drawn drawn;
    if (!path_.empty) {
        drawn.Add(Point{path_.minX, path_.minY});
        drawn.Add(Point{path_.maxX, path_.maxY});
    }
    drawn.fill = fill;
    drawn.stroke = stroke;
    drawn.edgeRise = path_.edgeRise;
    drawn.outlinePoints = path_.points;
    drawn.length = path_.length;
    const bool open = path_.open;
    path_.open = false;
    const bool ok = Finish(drawn);
    path_.open = open;
    return ok;
}

bool Canvas::ClipPath(ClipMode mode) {
    // A region made from a path has at most one rectangle for every two edge crossings of a scan line.
    const double crossings = path_.edgeRise;
    const double height = path_.empty ? 0 : path_.maxY - path_.minY;
    path_ = PathSoFar{};
    return Spend(ScanWork(crossings, height)) && Clip(mode, crossings / 2 + 1);
}

} // namespace picturecheck
