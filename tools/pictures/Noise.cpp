/*
 * Turns seeds and coordinates into repeatable numbers. Random advances a stored state, while the
 * noise functions keep none: TileableNoise hashes the four corners of a lattice cell and blends
 * them, and TileableFractal sums several such layers.
 */
#include "tools/pictures/Noise.h"

namespace pictures {
namespace {

std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The remainder keeps the sign of v: -1 with period 4 gives -1, then 3.
int Wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// The cast cuts towards zero, so -1.5 gives -1 and is lowered to -2.
int Floor(double v) {
    const int i = static_cast<int>(v);
    return (v < i) ? i - 1 : i;
}

double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

std::uint64_t Random::Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, so the result cannot round up to 1.
double Random::Unit() {
    return static_cast<double>(Next() >> 11) / 9007199254740992.0;
}

double Hash01(std::uint32_t seed, std::int32_t x, std::int32_t y) {
    const std::uint32_t h = Mix(seed ^ Mix(static_cast<std::uint32_t>(x) * 0x9e3779b1U ^
                                           Mix(static_cast<std::uint32_t>(y) + 0x85ebca6bU)));
    return static_cast<double>(h >> 8) / 16777216.0;
}

double TileableNoise(std::uint32_t seed, int period, double x, double y) {
    const int ix = Floor(x);
    const int iy = Floor(y);
    const double tx = Fade(x - ix);
    const double ty = Fade(y - iy);
    // In the last cell the right corner wraps to 0 and shares the first column's values, which
    // closes the seam.
    const int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    const int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    const double top = Lerp(Hash01(seed, x0, y0), Hash01(seed, x1, y0), tx);
    const double bottom = Lerp(Hash01(seed, x0, y1), Hash01(seed, x1, y1), tx);
    return Lerp(top, bottom, ty);
}

double TileableFractal(std::uint32_t seed, int period, double x, double y, int octaves, double gain) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * TileableNoise(seed + static_cast<std::uint32_t>(o) * 7919U, period, x, y);
        total += weight;
        weight *= gain;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so all octaves repeat over the same tile.
        period *= 2;
    }
    return sum / total;
}

double SmoothStep(double edge0, double edge1, double v) {
    const double t = Clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Clamp(double v, double low, double high) {
    return v < low ? low : (v > high ? high : v);
}

} // namespace pictures
