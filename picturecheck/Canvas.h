#pragma once
// What playing a metafile makes the platform do, as far as sizes and work go: the coordinate mapping
// the records set up, where each drawing lands in device pixels, and an estimate of the work it takes.
// Both kinds of metafile are played as enhanced ones (a Windows metafile is first recorded into one),
// so one model serves both.
#include <cstdint>
#include <span>
#include <vector>

namespace picturecheck {

// The screen's measures, on which fixed mapping modes and placeable headers depend.
struct Screen {
    int pixelsX = 1920; // HORZRES, VERTRES
    int pixelsY = 1080;
    int millimetresX = 508; // HORZSIZE, VERTSIZE
    int millimetresY = 286;
    int dpiX = 96; // LOGPIXELSX, LOGPIXELSY
    int dpiY = 96;

    bool Sound() const {
        return pixelsX > 0 && pixelsY > 0 && millimetresX > 0 && millimetresY > 0 && dpiX > 0 && dpiY > 0;
    }
};

struct Point {
    double x = 0;
    double y = 0;
};

// An affine map laid out as the platform's XFORM: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Transform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    Point Apply(Point p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    // This map first, then `next`.
    Transform Then(const Transform& next) const;
    // The most it lengthens any length.
    double Stretch() const;
    // Finite and invertible, as the platform requires of a world transform.
    bool Sound() const;
};

enum class Box { Rectangle, RoundRectangle, Ellipse, Arc, Chord, Pie };

// The rectangles of a region: how many, and the box round them in logical units.
struct RegionExtent {
    std::uint64_t rectangles = 0;
    Point min;
    Point max;

    void Add(Point a, Point b);
};
enum class ClipMode { Replace, Intersect, Combine }; // Combine: union, difference or exclusive or

class Canvas {
public:
    // `toPicture` maps the device space the records draw in onto the picture's pixels.
    Canvas(const Screen& screen, const Transform& toPicture);

    // Each call below gives false when the file asks for something refused here: a value the platform
    // would reject or mishandle, a point too far out, a pen or font too large, or more work than allowed.
    bool Record();

    bool SetMapMode(std::int64_t mode);
    bool SetWindowOrigin(double x, double y);
    bool SetWindowExtent(double x, double y);
    bool SetViewportOrigin(double x, double y);
    bool SetViewportExtent(double x, double y);
    bool OffsetWindowOrigin(double x, double y);
    bool OffsetViewportOrigin(double x, double y);
    bool ScaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom);
    bool ScaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom);
    bool SetWorldTransform(const Transform& world);
    // 1 identity, 2 multiply on the left, 3 on the right.
    bool ModifyWorldTransform(const Transform& change, std::int64_t mode);
    void Save();
    // Relative when negative, absolute when positive; a level that does not exist changes nothing.
    void Restore(std::int64_t level);

    // Widths and heights in logical units; 0 for a cosmetic pen or a font of the default height. A
    // dashed pen wider than a pixel draws every dash as a piece of its own.
    void PenCreated(double width, bool dashed = false);
    void FontCreated(double height);

    bool MoveTo(Point p);
    bool LineTo(Point p);
    // Open or closed runs of points; Bezier control points count as the many points they flatten to.
    bool Polyline(std::span<const Point> points, bool bezier = false, bool continueFromPosition = false);
    bool Polygon(std::span<const Point> points);
    bool PolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts, bool closed);
    // A shape inscribed in the box from `a` to `b`; `ends` are an arc's radial points.
    bool Shape(Box kind, Point a, Point b, std::span<const Point> ends = {});
    bool Pixel(Point p);
    // `chars` glyphs from `reference`; `rectangle` (two corners) when one is filled or clips.
    bool Text(Point reference, std::uint64_t chars, const Point* rectangle);
    // A block of pixels onto the parallelogram from `origin` spanned by `width` and `height`.
    bool Blit(Point origin, double width, double height, std::int64_t sourcePixels);
    // A region painted; with `frame`, its outline of that width and height instead.
    bool Region(const RegionExtent& region, const Point* frame = nullptr);
    bool Triangle(Point a, Point b, Point c);

    bool ClipRectangle(ClipMode mode);
    bool ClipRegion(ClipMode mode, std::uint64_t rectangles);
    void BeginPath();
    void EndPath();
    void AbortPath();
    // A path filled, stroked, or both; made the clip region; flattened or widened.
    bool FillPath(bool fill, bool stroke);
    bool ClipPath(ClipMode mode);

    double Work() const { return work_; }

private:
    struct State {
        std::int64_t mode = 1;
        double windowX = 0, windowY = 0, windowW = 1, windowH = 1;
        double viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;
        Transform world;
        Point position;
        double clipRectangles = 1;
        double clipPieces = 1; // rectangles combined into the clip since it was last replaced
    };
    struct Drawn;
    struct PathSoFar {
        bool open = false;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool empty = true;
        double edgeRise = 0;
        double points = 0;
        double length = 0;
    };

    Transform Current() const;
    void ResetExtents();
    void FixIsotropic();
    bool Extents(double& w, double& h, double x, double y);
    bool ScaleExtents(double& w, double& h, double xNum, double xDenom, double yNum, double yDenom);
    static bool Map(const Transform& t, Point logical, Drawn& drawn);
    static bool Run(const Transform& t, std::span<const Point> points, bool closed, Drawn& drawn);
    double StrokeWork(const Drawn& drawn) const;
    static double ScanWork(double crossings, double height);
    bool Finish(const Drawn& drawn);
    bool Spend(double work);
    bool Clip(ClipMode mode, double rectangles);

    Screen screen_;
    Transform toPicture_;
    State state_;
    std::vector<State> saved_;
    PathSoFar path_;
    double penWidth_ = 0;
    double dashedPenWidth_ = 0;
    double fontHeight_ = 0;
    double work_ = 0;
    std::uint64_t records_ = 0;
};

} // namespace picturecheck
