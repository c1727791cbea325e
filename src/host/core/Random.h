#pragma once
#include <cstdint>
#include <deque>
#include <random>

#include "host/core/Vec.h"

namespace host {

// The one random source of an app. Seeded, so a run can be repeated; tests can queue
// exact draws, which are handed out before any generated value of the same kind.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Whole number in [a, b): b is never returned. An empty range gives a.
    int range(int a, int b);
    // Number in [a, b], both ends included.
    float range(float a, float b);
    // A point inside (or on) the sphere of radius 1.
    Vec3 insideUnitSphere();
    // Uniform in [0, 1].
    float value();
    // Maps t in [0, 1] onto [a, b] so that t = 0 gives a and t = 1 gives b exactly.
    static float fromUnit(float a, float b, float t);

    void pushInt(int v) { ints_.push_back(v); }
    void pushFloat(float v) { floats_.push_back(v); }
    void pushPoint(Vec3 v) { points_.push_back(v); }
    void clearQueued() { ints_.clear(); floats_.clear(); points_.clear(); }
    std::size_t queuedInts() const { return ints_.size(); }

private:
    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }
    // Uniform whole number in [0, n) without modulo bias.
    std::uint32_t below(std::uint32_t n);

    std::mt19937 engine_;
    std::deque<int> ints_;
    std::deque<float> floats_;
    std::deque<Vec3> points_;
};

}  // namespace host
