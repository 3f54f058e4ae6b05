/*
 * Checks that seeded draws repeat, which ends a range can return, and how a raw draw becomes a
 * float. The generator is shared static state, so tests that depend on a particular stream seed it
 * first. Int ranges leave out their upper end, while float ranges can return theirs.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace engine {

// Reaches the draw-to-float mapping so its extremes can be checked without luck.
struct RandomTestAccess {
    static float rangeFromDraw(float a, float b, std::uint64_t draw) {
        return Random::rangeFromDraw(a, b, draw);
    }
};

namespace {

// Reseeds before drawing, so each call stands alone and the order in which a comparison evaluates
// its two arguments does not matter. Ints and floats alternate, so both overloads have to repeat
// within one stream.
std::vector<double> sequence(std::uint64_t seed) {
    Random::seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::range(-100, 100));
        out.push_back(Random::range(0.0f, 10.0f));
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    EXPECT_EQ(sequence(42), sequence(42));
    EXPECT_NE(sequence(42), sequence(43));
}

TEST(RandomTest, IntRangeExcludesUpperEnd) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));

    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::range(4, 5), 4);
}

TEST(RandomTest, IntRangeEmptyOrReversedGivesA) {
    const struct { int a, b; } cases[] = {{5, 5}, {7, 3}, {0, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(Random::range(c.a, c.b), c.a) << c.a << ", " << c.b;
}

TEST(RandomTest, IntRangeSpanningAllIntsStaysInside) {
    Random::seed(1);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width, INT_MAX - INT_MIN, is 4294967295 and does not fit in an int, so plain int
        // subtraction would overflow here.
        const int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangeExtremeDrawsHitBothEnds) {
    const struct {
        float a, b;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 0.3f}, {-5.5f, 2.25f}, {3.0f, 3.0f}, {1e-3f, 1e6f}};
    for (const auto& c : cases) {
        EXPECT_EQ(RandomTestAccess::rangeFromDraw(c.a, c.b, 0), c.a) << c.a << ", " << c.b;
        EXPECT_EQ(RandomTestAccess::rangeFromDraw(c.a, c.b, UINT64_MAX), c.b) << c.a << ", " << c.b;
        const float mid = RandomTestAccess::rangeFromDraw(c.a, c.b, std::uint64_t{1} << 63);
        // The tolerance scales with the width: 1e-6 for 0 to 1, but 0 for the pair 3 and 3, where
        // the result must be exactly 3.
        EXPECT_NEAR(mid, (c.a + c.b) / 2, std::abs(c.b - c.a) * 1e-6f) << c.a << ", " << c.b;
    }
}

TEST(RandomTest, FloatRangeStaysInside) {
    Random::seed(3);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Between two neighbouring floats both come up.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Random::range(lo, hi));
    // No float lies between lo and hi, so each result has to round to one of them.
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
}

}  // namespace
}  // namespace engine
