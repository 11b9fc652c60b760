// The shortcuts the frame takes give the very bits of the long way: Euler angles worked out
// in part, and remembered turns.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "near.h"

using namespace mt;

namespace {

uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }

std::vector<Quat> sampleTurns() {
    std::vector<Quat> qs = {
        Quat::identity(),
        fromEuler(0, 137, 0),                        // a billboard's own turn
        fromEuler(90, 20, 0), fromEuler(-90, 20, 0),  // gimbal lock, both ways
        fromEuler(89.99999f, 40, 10),
        Quat{-0.0f, 0.0f, -0.0f, 1},                 // signed zeros
        Quat{0, 1, 0, 0}, Quat{0, 0, 0, -1},
        Quat{0.5f, 0.5f, 0.5f, 0.5f},
    };
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 500; ++i) qs.push_back(normalize(Quat{u(rng), u(rng), u(rng), u(rng)}));
    return qs;
}

TEST(ExactParts, EulerAnglesInPartAreTheWholeOnesBits) {
    for (const Quat& q : sampleTurns()) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        const Vec3 whole = toEuler(q);
        const Vec3 xz = toEulerXZ(q);
        EXPECT_EQ(bitsOf(xz.x), bitsOf(whole.x));
        EXPECT_EQ(bitsOf(xz.z), bitsOf(whole.z));
        EXPECT_EQ(xz.y, 0.0f);
        EXPECT_EQ(bitsOf(toEulerY(q)), bitsOf(whole.y));
    }
}

TEST(ExactParts, RememberedTurnsAreTheTurnsAskedFor) {
    // Far more distinct turns than there are places to remember them, asked for over and
    // over in turn: each answer is the one first given for that turn, and turns by it.
    struct Ask {
        float degrees;
        Vec3 axis;
    };
    std::vector<Ask> asks;
    for (int i = 0; i < 300; ++i)
        asks.push_back({0.5f + float(i) * 0.7f, i % 3 == 0 ? Vec3::up() : (i % 3 == 1 ? Vec3{1, 0, 0} : Vec3{0, 1, 1})});
    std::vector<Quat> first;
    for (const Ask& a : asks) first.push_back(angleAxis(a.degrees, a.axis));
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < asks.size(); ++i) {
            const Quat q = angleAxis(asks[i].degrees, asks[i].axis);
            ASSERT_EQ(bitsOf(q.x), bitsOf(first[i].x)) << i;
            ASSERT_EQ(bitsOf(q.y), bitsOf(first[i].y)) << i;
            ASSERT_EQ(bitsOf(q.z), bitsOf(first[i].z)) << i;
            ASSERT_EQ(bitsOf(q.w), bitsOf(first[i].w)) << i;
            const float turn = std::fmod(asks[i].degrees, 360.f);
            ASSERT_NEAR(angleBetween(Quat::identity(), q), turn > 180 ? 360 - turn : turn, 1e-2) << i;
        }
}

}  // namespace
