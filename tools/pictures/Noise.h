#pragma once
// Deterministic randomness for drawing: the same seed gives the same picture on every host.
// Only +, -, *, / and sqrt are used on floats, so results do not depend on the maths library.
#include <cstdint>

namespace pictures {

// A small seeded generator (SplitMix64).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Unit();
    // Uniform in [low, high).
    double Between(double low, double high) { return low + (high - low) * Unit(); }

private:
    std::uint64_t state_;
};

// A value in [0, 1) fixed by the integers given: white noise without state.
double Hash01(std::uint32_t seed, std::int32_t x, std::int32_t y = 0);

// Smooth value noise in [0, 1) that repeats every `period` lattice cells in x and in y,
// so a picture sampling one period across its width and height tiles without a seam.
double TileableNoise(std::uint32_t seed, int period, double x, double y);

// Octaves of TileableNoise, each of twice the frequency and `gain` times the weight of the one before;
// the sum is scaled back to [0, 1).
double TileableFractal(std::uint32_t seed, int period, double x, double y, int octaves, double gain);

// Smooth step from 0 at edge0 to 1 at edge1.
double SmoothStep(double edge0, double edge1, double v);

double Clamp(double v, double low, double high);

} // namespace pictures
