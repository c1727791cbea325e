/*
 * Turns one 32-bit engine into unbiased whole numbers, floats and points. Generated draws go
 * through below(), value() building on it and the float range and sphere on value(). Queued draws
 * are returned first, as they are, without a check against the requested bounds.
 */
#include "host/core/Random.h"

namespace host {

void Random::reseed(std::uint64_t seed) {
    // Folds both halves into the engine's 32-bit seed, so different seeds can coincide: 1 and 2^32
    // both give 1.
    engine_.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
}

std::uint32_t Random::below(std::uint32_t n) {
    if (n <= 1) return 0;
    // Reject the top slice that would make some values more likely than others.
    const std::uint32_t limit = static_cast<std::uint32_t>(-n) % n;
    for (;;) {
        // The high word of the product is the result: n = 3 and a draw of 2^31 give 1.5 * 2^32,
        // hence 1.
        std::uint64_t m = static_cast<std::uint64_t>(next()) * n;
        if (static_cast<std::uint32_t>(m) >= limit) return static_cast<std::uint32_t>(m >> 32);
    }
}

int Random::range(int a, int b) {
    if (!ints_.empty()) {
        int v = ints_.front();
        ints_.pop_front();
        return v;
    }
    if (b <= a) return a;
    // Subtracting in 64 bits keeps the widest int range from overflowing.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + below(span));
}

float Random::value() {
    // 2^24 + 1 evenly spaced values so that both 0 and 1 can come out.
    constexpr std::uint32_t steps = 1u << 24;
    return static_cast<float>(below(steps + 1)) / static_cast<float>(steps);
}

float Random::range(float a, float b) {
    if (!floats_.empty()) {
        float v = floats_.front();
        floats_.pop_front();
        return v;
    }
    return fromUnit(a, b, value());
}

float Random::fromUnit(float a, float b, float t) {
    if (a == b || t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    float v = a + (b - a) * t;
    // Rounding must never step outside the requested bounds.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::insideUnitSphere() {
    if (!points_.empty()) {
        Vec3 v = points_.front();
        points_.pop_front();
        return v;
    }
    for (;;) {
        // Draws from value(), so queued floats stay untouched.
        Vec3 p{value() * 2 - 1, value() * 2 - 1, value() * 2 - 1};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace host
