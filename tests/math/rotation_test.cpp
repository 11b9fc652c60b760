// Quaternions against hand-worked rotations of the game's axes: x right, y up, z forward.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "near.h"

using namespace mt;

namespace {

const Vec3 kX = Vec3::right(), kY = Vec3::up(), kZ = Vec3::forward();

TEST(Rotation, TurnsTheAxesAsTheGameExpects) {
    struct Case {
        const char* name;
        Quat q;
        Vec3 v, expected;
    };
    const Case cases[] = {
        // Positive pitch is nose-down; positive yaw turns right; positive roll about Z
        // takes up to the left.
        {"+90 about X: forward to down", angleAxis(90, kX), kZ, {0, -1, 0}},
        {"+90 about Y: forward to right", angleAxis(90, kY), kZ, {1, 0, 0}},
        {"+90 about Z: up to left", angleAxis(90, kZ), kY, {-1, 0, 0}},
        {"-90 about X: forward to up", angleAxis(-90, kX), kZ, {0, 1, 0}},
        {"+90 about X: up to forward", angleAxis(90, kX), kY, {0, 0, 1}},
        {"+90 about Y: right to back", angleAxis(90, kY), kX, {0, 0, -1}},
        {"180 about Y: forward to back", angleAxis(180, kY), kZ, {0, 0, -1}},
        {"+45 about X: forward half down", angleAxis(45, kX), kZ, {0, -0.70710678f, 0.70710678f}},
        {"axis is normalized", angleAxis(90, {0, 5, 0}), kZ, {1, 0, 0}},
        {"120 about (1,1,1): x to y", angleAxis(120, {1, 1, 1}), kX, {0, 1, 0}},
        {"zero axis: no turn", angleAxis(90, Vec3::zero()), {1, 2, 3}, {1, 2, 3}},
        {"length kept", angleAxis(90, kY), {0, 0, 3}, {3, 0, 0}},
        {"Euler x", fromEuler(90, 0, 0), kZ, {0, -1, 0}},
        {"Euler y", fromEuler(0, 90, 0), kZ, {1, 0, 0}},
        {"Euler z", fromEuler(0, 0, 90), kY, {-1, 0, 0}},
        // Euler order Z, then X, then Y: each case gives another answer in any other order.
        {"Euler z then x", fromEuler(90, 0, 90), kY, {-1, 0, 0}},
        {"Euler x then y", fromEuler(90, 90, 0), kY, {1, 0, 0}},
        {"Euler z then y", fromEuler(0, 90, 90), kY, {0, 0, 1}},
        {"Euler vector form", fromEuler(Vec3{0, 90, 0}), kZ, {1, 0, 0}},
        {"identity", Quat::identity(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.q * c.v, c.expected));
    }
}

TEST(Rotation, ComposesRightToLeft) {
    const Quat yaw = angleAxis(90, kY), pitch = angleAxis(90, kX);
    // (a*b) v = a(b v): pitching forward gives down, which a yaw leaves alone...
    EXPECT_TRUE(near((yaw * pitch) * kZ, {0, -1, 0}));
    // ...while yawing forward gives right, which a pitch leaves alone.
    EXPECT_TRUE(near((pitch * yaw) * kZ, {1, 0, 0}));
    EXPECT_TRUE(sameRotation(fromEuler(30, 40, 50),
                             angleAxis(40, kY) * angleAxis(30, kX) * angleAxis(50, kZ)));

    const Quat a = fromEuler(10, 200, 33), b = fromEuler(-70, 5, 300);
    const Vec3 v{0.3f, -2, 5};
    EXPECT_TRUE(near((a * b) * v, a * (b * v), 1e-4f));
    EXPECT_TRUE(near(inverse(a) * (a * v), v, 1e-4f));
    EXPECT_TRUE(sameRotation(a * inverse(a), Quat::identity()));
}

TEST(Rotation, NormalizeAndDot) {
    const Quat n = normalize(Quat{0, 0, 0, 2});
    EXPECT_EQ(n, Quat::identity());
    EXPECT_EQ(normalize(Quat{0, 0, 0, 0}), Quat::identity());   // no NaN from nothing
    const Quat h = normalize(Quat{1, 1, 1, 1});
    EXPECT_NEAR(h.x, 0.5f, 1e-6f);
    EXPECT_NEAR(h.w, 0.5f, 1e-6f);
    EXPECT_NEAR(dot(h, h), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(Quat{1, 2, 3, 4}, Quat{5, 6, 7, 8}), 70.0f, 1e-5f);
}

TEST(Rotation, AngleBetween) {
    struct Case {
        const char* name;
        Quat a, b;
        float degrees;
    };
    const Quat q = fromEuler(20, 30, 40);
    const Case cases[] = {
        {"quarter turn", Quat::identity(), angleAxis(90, kX), 90},
        {"either side of zero", angleAxis(30, kY), angleAxis(-30, kY), 60},
        {"270 is 90 the short way", Quat::identity(), angleAxis(270, kZ), 90},
        {"half turn", Quat::identity(), angleAxis(180, kY), 180},
        {"q and -q are one rotation", q, Quat{-q.x, -q.y, -q.z, -q.w}, 0},
        {"small angles survive", Quat::identity(), angleAxis(0.01f, kX), 0.01f},
        {"measured between, not from identity", angleAxis(50, kZ), angleAxis(80, kZ), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 1e-3f);
    }
}

TEST(Euler, ReadsBackHandWorkedAngles) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 0, 0}, {30, 0, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -45, 0}, {0, 315, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{10, 20, 30}, {10, 20, 30}},
        {{350, 200, 100}, {350, 200, 100}},
        {{735, -355, 370}, {15, 5, 10}},
        {{89, 0, 0}, {89, 0, 0}},
        // Past the vertical, the pitch folds back and yaw and roll flip.
        {{100, 0, 0}, {80, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 270, 0}, {0, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Vec3 e = toEuler(fromEuler(c.in));
        EXPECT_LT(angleDiff(e.x, c.out.x), 1e-3f);
        EXPECT_LT(angleDiff(e.y, c.out.y), 1e-3f);
        EXPECT_LT(angleDiff(e.z, c.out.z), 1e-3f);
    }
}

TEST(Euler, PurePitchHasExactlyZeroYawAndRoll) {
    // The flight step tests yaw and roll for exact zero to keep the aircraft in its plane.
    const float pitches[] = {0, 1, 12.5f, 45, 89, 89.9f, 90, -0.5f, -45, -89.9f, -90};
    for (float p : pitches) {
        SCOPED_TRACE(p);
        const Vec3 e = toEuler(angleAxis(p, kX));
        EXPECT_EQ(e.y, 0.0f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_LT(angleDiff(e.x, p), 1e-3f);
    }
}

TEST(Euler, RoundTripsThroughFromEuler) {
    // Gimbal lock at x = ±90 included: then only y - z (x = 90) or y + z (x = -90) is
    // defined, and reading back must still give the same rotation.
    const float xs[] = {-180, -135, -90, -89.5f, -60, -30, -1, 0, 0.25f, 15, 45, 89.5f, 90, 91, 135, 270};
    const float ys[] = {-170, -90, -30, 0, 1, 45, 90, 179, 180, 300};
    const float zs[] = {-120, -90, -5, 0, 10, 90, 180, 359};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                const Quat q = fromEuler(x, y, z);
                const Vec3 e = toEuler(q);
                SCOPED_TRACE(::testing::PrintToString(Vec3{x, y, z}) + " read as " +
                             ::testing::PrintToString(e));
                for (float a : {e.x, e.y, e.z}) {
                    ASSERT_GE(a, 0.0f);
                    ASSERT_LT(a, 360.0f);
                }
                ASSERT_TRUE(sameRotation(fromEuler(e), q, 0.02f));
                // Away from the vertical the angles themselves come back.
                if (std::fabs(x) < 89) {
                    ASSERT_LT(angleDiff(e.x, x), 1e-3f);
                    ASSERT_LT(angleDiff(e.y, y), 1e-3f);
                    ASSERT_LT(angleDiff(e.z, z), 1e-3f);
                }
            }
}

TEST(Euler, GimbalLockKeepsThePitch) {
    // Nose straight down, a roll is a yaw the other way (y - z); nose up, the same way (y + z).
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},    {{90, 30, 20}, {90, 10, 0}},  {{90, 0, 45}, {90, 315, 0}},
        {{-90, 10, 50}, {270, 60, 0}}, {{270, 0, 45}, {270, 45, 0}}, {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Quat q = fromEuler(c.in);
        const Vec3 e = toEuler(q);
        EXPECT_LT(angleDiff(e.x, c.out.x), 0.01f);
        EXPECT_LT(angleDiff(e.y, c.out.y), 0.01f);
        EXPECT_LT(angleDiff(e.z, c.out.z), 0.01f);
        EXPECT_TRUE(sameRotation(fromEuler(e), q, 0.02f));
    }
}

TEST(LookRotation, PointsForwardAlongDirWithUpNearWorldUp) {
    struct Case {
        const char* name;
        Vec3 dir, up;    // up: the world up the rotation is asked for
        Vec3 localUp;    // where the rotation's up axis ends
        Vec3 euler;
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"along +z", {0, 0, 1}, kY, {0, 1, 0}, {0, 0, 0}},
        {"along +x", {1, 0, 0}, kY, {0, 1, 0}, {0, 90, 0}},
        {"along -z", {0, 0, -1}, kY, {0, 1, 0}, {0, 180, 0}},
        {"along -x", {-1, 0, 0}, kY, {0, 1, 0}, {0, 270, 0}},
        {"not unit", {5, 0, 0}, kY, {0, 1, 0}, {0, 90, 0}},
        {"climbing 45", {0, 1, 1}, kY, {0, h, -h}, {315, 0, 0}},
        {"diving 45", {0, -1, 1}, kY, {0, h, h}, {45, 0, 0}},
        // Straight up or down there is no up to keep: a pure pitch, world right kept.
        {"straight up", {0, 1, 0}, kY, {0, 0, -1}, {270, 0, 0}},
        {"straight down", {0, -2, 0}, kY, {0, 0, 1}, {90, 0, 0}},
        {"rolled by up", {0, 0, 1}, kX, {1, 0, 0}, {0, 0, 270}},
        {"no up given", {0, 0, 1}, Vec3::zero(), {0, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = lookRotation(c.dir, c.up);
        ASSERT_TRUE(finite(q));
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * kZ, normalize(c.dir)));
        EXPECT_TRUE(near(q * kY, c.localUp));
        EXPECT_TRUE(sameRotation(q, fromEuler(c.euler), 0.01f));
    }
}

TEST(LookRotation, DegenerateInputsGiveNoNaN) {
    EXPECT_EQ(lookRotation(Vec3::zero()), Quat::identity());
    const Vec3 dirs[] = {{1e-7f, 1, 0}, {0, 1, 1e-6f}, {0, -1, -1e-6f}, {1e-3f, 1, 1e-3f}};
    for (Vec3 d : dirs) {
        SCOPED_TRACE(::testing::PrintToString(d));
        const Quat q = lookRotation(d);
        ASSERT_TRUE(finite(q));
        EXPECT_TRUE(near(q * kZ, normalize(d), 1e-4f));
        EXPECT_NEAR(dot(q * kX, q * kY), 0.0f, 1e-4f);   // still a proper rotation
    }
    // Given up along the direction itself, some rotation still points forward along it.
    const Quat q = lookRotation({1, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(finite(q));
    EXPECT_TRUE(near(q * kZ, kX));
    EXPECT_NEAR(length(q * kY), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(q * kY, kX), 0.0f, 1e-5f);
}

TEST(Slerp, RotationsTurnTheShortWayWithClampedT) {
    struct Case {
        const char* name;
        Quat a, b;
        float t;
        Quat expected;
    };
    const Quat yaw90 = angleAxis(90, kY);
    const Case cases[] = {
        {"halfway", Quat::identity(), yaw90, 0.5f, angleAxis(45, kY)},
        {"a quarter", Quat::identity(), yaw90, 0.25f, angleAxis(22.5f, kY)},
        {"t = 0", Quat::identity(), yaw90, 0, Quat::identity()},
        {"t = 1", Quat::identity(), yaw90, 1, yaw90},
        {"t = -1 clamps to a", Quat::identity(), yaw90, -1, Quat::identity()},
        {"t = 2 clamps to b", Quat::identity(), yaw90, 2, yaw90},
        {"b given as -b", Quat::identity(), Quat{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}, 0.5f,
         angleAxis(45, kY)},
        {"10 to 350 passes 0", angleAxis(10, kX), angleAxis(350, kX), 0.5f, Quat::identity()},
        {"nearly equal", angleAxis(10, kZ), angleAxis(10.001f, kZ), 0.5f, angleAxis(10.0005f, kZ)},
        {"equal", yaw90, yaw90, 0.3f, yaw90},
        {"between any two", fromEuler(0, 0, 0), fromEuler(0, 0, 120), 0.25f, fromEuler(0, 0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = slerp(c.a, c.b, c.t);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(sameRotation(q, c.expected, 2e-3f));
    }
}

}  // namespace

// Turns asked for again and again, interleaved with others (more kinds than a spinning
// prop's few), are the very turns about the axes asked for, bit for bit: a zero's sign too.
TEST(AngleAxis, RepeatedTurnsStayTheTurnsAskedFor) {
    struct Case {
        float degrees;
        Vec3 axis;
        Quat expected;
    };
    const float s15 = static_cast<float>(std::sin(15 * (3.14159265358979323846 / 180)));
    const float c15 = static_cast<float>(std::cos(15 * (3.14159265358979323846 / 180)));
    const Case cases[] = {
        {30, Vec3::up(), {0, s15, 0, c15}},
        {30, Vec3::right(), {s15, 0, 0, c15}},
        {30, Vec3::forward(), {0, 0, s15, c15}},
        {-30, Vec3::up(), {-0.f, -s15, -0.f, c15}},
        {30, Vec3{-0.f, 1, 0}, {-0.f, s15, 0, c15}},
        {180, Vec3::up(), {0, 1, 0, 0}},
        {30, Vec3{0, 2, 0}, {0, s15, 0, c15}},
        {750, Vec3::up(), {0, s15, 0, c15}},
    };
    auto bits = [](Quat q) {
        return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                       std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << c.degrees << " about (" << c.axis.x << ", "
                                            << c.axis.y << ", " << c.axis.z << ")");
            EXPECT_EQ(bits(angleAxis(c.degrees, c.axis)), bits(c.expected));
        }
}
