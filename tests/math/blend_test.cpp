// Interpolation and stepping helpers against hand-worked values.
#include <cmath>

#include "near.h"

using namespace mt;

namespace {

// The expected values treat direction and length separately: the direction turns at an even rate
// through the angle between the vectors, while the length blends linearly, so the result of two
// unequal vectors follows neither a lerp nor a plain arc.
TEST(VectorSlerp, TurnsTheDirectionAndBlendsTheLength) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float t;
        Vec3 expected;
    };
    const float c45 = 0.70710678f;
    // Cosine and sine of 22.5 degrees, a quarter of the right angle between +x and +z. The "a
    // quarter" case scales both by the shared length 2, giving about {1.848, 0, 0.765}.
    const float c225 = 0.92387953f, s225 = 0.38268343f;
    // A zero vector has no direction, so the other end's is used and just the length blends: {0,
    // 6, 0} to zero at 0.5 gives {0, 3, 0}. In the camera arc both ends have length sqrt 200, or
    // 14.142, and lie 90 degrees apart, so halfway points straight up at that length. Opposite
    // ends at t = 1 must still land on b, whichever way the turn went.
    const Case cases[] = {
        // Length 1.5 halfway between 1 and 2, direction at 45 degrees.
        {"different lengths", {1, 0, 0}, {0, 2, 0}, 0.5f, {1.5f * c45, 1.5f * c45, 0}},
        {"t = 0", {1, 0, 0}, {0, 2, 0}, 0, {1, 0, 0}},
        {"t = 1", {1, 0, 0}, {0, 2, 0}, 1, {0, 2, 0}},
        {"t = -1 clamps to a", {1, 0, 0}, {0, 2, 0}, -1, {1, 0, 0}},
        {"t = 2 clamps to b", {1, 0, 0}, {0, 2, 0}, 2, {0, 2, 0}},
        {"a quarter", {2, 0, 0}, {0, 0, 2}, 0.25f, {2 * c225, 0, 2 * s225}},
        // 135 degrees apart, lengths 1 and sqrt 2: 67.5 degrees round, length 1.2071068.
        {"obtuse angle", {1, 0, 0}, {-1, 1, 0}, 0.5f, {1.2071068f * 0.38268343f, 1.2071068f * 0.92387953f, 0}},
        // A camera swinging over a point: the arc passes above, where a lerp would cut
        // straight through at height 10.
        {"camera arc", {0, 10, -10}, {0, 10, 10}, 0.5f, {0, 14.1421356f, 0}},
        {"same direction", {1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},
        {"from zero takes b's direction", {0, 0, 0}, {0, 0, 4}, 0.5f, {0, 0, 2}},
        {"to zero keeps a's direction", {0, 6, 0}, {0, 0, 0}, 0.5f, {0, 3, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}},
        {"opposite, t = 1", {1, 0, 0}, {-2, 0, 0}, 1, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(slerp(c.a, c.b, c.t), c.expected, 1e-5f));
    }
}

// The cross product of opposite vectors is zero and names no turning axis, so any perpendicular
// will do. The test therefore checks lengths and angles instead of one fixed answer.
TEST(VectorSlerp, OppositeVectorsTurnThroughSomePerpendicular) {
    const Vec3 pairs[][2] = {{{1, 0, 0}, {-3, 0, 0}}, {{0, 1, 0}, {0, -1, 0}},
                             {{0, 0, 2}, {0, 0, -2}}, {{1, 1, 1}, {-1, -1, -1}}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(::testing::PrintToString(p[0]));
        const Vec3 a = p[0], b = p[1];
        const Vec3 mid = slerp(a, b, 0.5f);
        // Normalising a zero cross product by plain division would give NaN, so this is checked
        // before the values are used.
        ASSERT_TRUE(finite(mid));
        EXPECT_NEAR(length(mid), (length(a) + length(b)) / 2, 1e-5f);
        EXPECT_NEAR(dot(mid, a), 0.0f, 1e-5f);   // halfway through a half turn
        // A quarter of the half turn is 45 degrees, whose cosine is 0.7071. Both sides are
        // normalised because the length blends too: the first pair gives 1.5 here.
        const Vec3 q = slerp(a, b, 0.25f);
        EXPECT_NEAR(dot(normalize(q), normalize(a)), 0.70710678f, 1e-5f);
    }
}

TEST(Lerp, BlendsLinearlyWithClampedT) {
    struct Case {
        float t, expected;
    };
    // The last two rows lie outside 0 to 1 and must give the end values 2 and 4, not the
    // extrapolated 0 and 6.
    const Case cases[] = {{0, 2}, {0.5f, 3}, {0.25f, 2.5f}, {1, 4}, {-1, 2}, {2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // One table serves every overload, because each vector component is a fixed multiple of
        // the scalar result: at t = 0.25 the scalar is 2.5 and the Vec3's z is 25.
        EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, c.t), c.expected);
        const Vec2 v = lerp(Vec2{2, -2}, Vec2{4, -4}, c.t);
        EXPECT_FLOAT_EQ(v.x, c.expected);
        EXPECT_FLOAT_EQ(v.y, -c.expected);
        EXPECT_TRUE(near(lerp(Vec3{2, 0, 20}, Vec3{4, 0, 40}, c.t), {c.expected, 0, 10 * c.expected}));
        const Color k = lerp(Color{0.2f, 1, 0, 0}, Color{0.4f, 0, 1, 1}, c.t);
        const float f = (c.expected - 2) / 2;   // the clamped t
        EXPECT_FLOAT_EQ(k.r, 0.2f + 0.2f * f);
        EXPECT_FLOAT_EQ(k.g, 1 - f);
        EXPECT_FLOAT_EQ(k.b, f);
        EXPECT_FLOAT_EQ(k.a, f);
    }
}

TEST(Clamp01, Table) {
    const float cases[][2] = {{-5, 0}, {-0.0001f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.5f, 1}};
    // Exact equality is fair here: a value in range comes back unchanged and the others become
    // exactly 0 or 1.
    for (const auto& c : cases) EXPECT_EQ(clamp01(c[0]), c[1]) << c[0];
}

TEST(MoveTowards, StepsStraightAndNeverOvershoots) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float maxDelta;
        Vec3 expected;
    };
    // In the diagonal case the distance is 5, so a step of 2.5 covers half of each component.
    // "Already there" has zero distance, where dividing by it to find a direction would give NaN.
    const Case cases[] = {
        {"one step", {0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {"step along a diagonal", {0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
        {"exactly the distance", {0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {"more than the distance", {0, 0, 0}, {3, 4, 0}, 10, {3, 4, 0}},
        {"already there", {1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
        {"zero step", {1, 1, 1}, {5, 1, 1}, 0, {1, 1, 1}},
        {"from elsewhere", {1, 2, 3}, {1, 2, -7}, 4, {1, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(moveTowards(c.a, c.b, c.maxDelta), c.expected));
    }

    // Repeated steps close in monotonically and end exactly on the target.
    const Vec3 target{1, 2, 2};
    Vec3 p{-4, 0.5f, 7};
    float left = distance(p, target);
    // The start is about 7.23 from the target, so steps of 0.7 arrive on the eleventh and the
    // remaining nine must stay put. That is why the distance may be equal to the last one, not
    // strictly less.
    for (int i = 0; i < 20; ++i) {
        p = moveTowards(p, target, 0.7f);
        const float now = distance(p, target);
        EXPECT_LE(now, left);
        left = now;
    }
    // Compared exactly: the last step has to return the target itself, not a sum that rounds close
    // to it.
    EXPECT_EQ(p, target);
}

TEST(MoveTowards, ScalarTable) {
    const float cases[][4] = {
        // a, b, maxDelta, expected
        {0, 10, 3, 3}, {0, 10, 20, 10}, {5, -5, 4, 1}, {5, -5, 20, -5},
        {2, 2, 1, 2},  {-1, -1.5f, 0.5f, -1.5f}, {0, 10, 0, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(moveTowards(c[0], c[1], c[2]), c[3]) << c[0] << " -> " << c[1];
}

TEST(PingPong, RisesAndFallsRepeatedly) {
    // The wave repeats every 2 * length. With length 3, t = 7 wraps to 1, t = 4 is on the way down
    // at 6 - 4 = 2, and t = -1 wraps to 5 and gives 1. A zero or negative length gives 0.
    const float cases[][3] = {
        // t, length, expected
        {0, 3, 0},    {1, 3, 1},   {3, 3, 3},      {4, 3, 2},     {6, 3, 0},
        {7, 3, 1},    {9.5f, 3, 2.5f}, {12, 3, 0}, {-1, 3, 1},    {-4, 3, 2},
        {2.5f, 2.5f, 2.5f}, {5, 2.5f, 0}, {1000.5f, 1, 0.5f}, {1001.25f, 1, 0.75f},
        {3, 0, 0},    {3, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pingPong(" << c[0] << ", " << c[1] << ")");
        EXPECT_NEAR(pingPong(c[0], c[1]), c[2], 1e-4f);
    }
}

TEST(Normalize, UnitOrZero) {
    struct Case {
        Vec3 v, expected;
    };
    // The last row is not zero but too short to give a dependable direction, so it must come back
    // as zero and not as {1, 0, 0}.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -7}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-7f, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.v));
        EXPECT_TRUE(near(normalize(c.v), c.expected));
    }
}

}  // namespace
