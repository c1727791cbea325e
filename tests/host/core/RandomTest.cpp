/*
 * Checks the limits of the random draws, that equal seeds give equal sequences, and that a test
 * can queue values to be handed out first. Limits are checked over thousands of draws from fixed
 * seeds, so a failure repeats on the next run. The integer range leaves out its upper bound, while
 * the float range may reach it.
 */
#include <gtest/gtest.h>

#include <set>

#include "host/core/Random.h"

TEST(Random, IntegerRangeNeverGivesItsUpperBound) {
    struct Case {
        int a, b;
    };
    for (Case c : {Case{0, 2}, Case{-10, 10}, Case{0, 10}, Case{3, 7}, Case{1, 2}}) {
        host::Random r(7);
        std::set<int> seen;
        // The widest range here has 20 values, so 5000 draws leave practically no chance of
        // missing one.
        for (int i = 0; i < 5000; ++i) {
            int v = r.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // Every value of a small range comes up, both ends included.
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a) << c.a << ".." << c.b;
    }
}

TEST(Random, EmptyIntegerRangeGivesItsStart) {
    host::Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    // A range that runs backwards gives its start too, rather than failing.
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    struct Case {
        float a, b, t, expect;
    };
    // The last case sits just short of the end: -1 + 2 * 0.999999 is 0.999998.
    for (Case c : {Case{-8, 8, 0, -8}, Case{-8, 8, 1, 8}, Case{0, 5, 0.5f, 2.5f}, Case{2, 2, 0.3f, 2},
                   Case{-1, 1, 0.999999f, 0.999998f}}) {
        EXPECT_NEAR(host::Random::fromUnit(c.a, c.b, c.t), c.expect, 1e-5) << c.a << ".." << c.b << " at " << c.t;
    }
    host::Random r(3);
    // Each starts at the opposite end, so the first draw replaces them or equals them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, PointsLieInsideTheUnitSphere) {
    host::Random r(5);
    // The small allowance covers rounding in the length of a point close to the surface.
    for (int i = 0; i < 2000; ++i) ASSERT_LE(r.insideUnitSphere().length(), 1.0f + 1e-6f);
}

TEST(Random, SameSeedSameDrawsAndQueuedDrawsComeFirst) {
    host::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
    // Only a gets queued values; b stays as the measure of where the plain sequence should go on.
    a.pushInt(99);
    a.pushFloat(-3.5f);
    a.pushPoint({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(a.range(0, 2), 99);  // handed out as given, even outside the range
    EXPECT_EQ(a.range(0.0f, 1.0f), -3.5f);
    EXPECT_EQ(a.insideUnitSphere(), host::Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));  // the sequence carries on as before
}
