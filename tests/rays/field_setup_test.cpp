// The height-field rays' set-up: where a segment enters and leaves the field's bounds, and
// the cell a grid coordinate falls in, each worked out once and without a library call,
// must be to the bit what Bullet's box test run from both ends and int(std::floor()) give.
#include <gtest/gtest.h>

#include <LinearMath/btAabbUtil2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/bullet/shape_rays.h"

using namespace eng;

namespace {

bool sameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// As the field's rays found them before: an outcode test, then btRayAabb forwards and back.
bool twoBoxTests(const btVector3& from, const btVector3& to, const btVector3& mn, const btVector3& mx,
                 btScalar& enter, btScalar& back) {
    enter = back = 0;
    const btVector3 half = (mx - mn) * btScalar(0.5), centre = (mx + mn) * btScalar(0.5);
    if (btOutcode(from - centre, half) != 0 || btOutcode(to - centre, half) != 0) {
        enter = back = 1;
        btVector3 unused;
        if (!btRayAabb(from, to, mn, mx, enter, unused)) return false;
        btRayAabb(to, from, mn, mx, back, unused);
    }
    return true;
}

TEST(FieldSetup, SegmentsEnterAndLeaveTheBoundsWhereBulletsBoxTestsSay) {
    // A field's bounds: wide and low, as the levels' terrains are.
    const btVector3 mn(-1800, -120, -2600), mx(1800, 120, 2600);
    std::mt19937 random(4242);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    auto anywhere = [&] {
        return btVector3(uniform(-2500, 2500), uniform(-400, 400), uniform(-3500, 3500));
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int crossed = 0, outside = 0;
    for (int n = 0; n < 200000; ++n) {
        btVector3 from = anywhere(), to;
        switch (n % 8) {
            case 0:   // a downward sensor's, 10 km
                to = from - btVector3(0, 10000, 0);
                break;
            case 1:   // nearly so
                to = from + btVector3(uniform(-0.1f, 0.1f), -1, uniform(-0.1f, 0.1f)).normalized() * 10000;
                break;
            case 2:   // level, along a face or an axis
                to = from + btVector3(uniform(-5000, 5000), 0, 0);
                if (n % 16 == 2) from.setY(mx.y()), to.setY(mx.y());
                break;
            case 3:   // from a face or a corner of the box
                from.setValue(n % 3 ? mx.x() : mn.x(), n % 5 ? mn.y() : mx.y(), from.z());
                to = anywhere();
                break;
            case 4:   // a point
                to = from;
                break;
            case 5:   // a number that is not one
                to = anywhere();
                to[n % 3] = nan;
                break;
            default:
                to = anywhere();
        }
        btScalar enter, back, wantEnter, wantBack;
        bool got = crossBox(from, to, mn, mx, enter, back);
        bool want = twoBoxTests(from, to, mn, mx, wantEnter, wantBack);
        ASSERT_EQ(got, want) << "segment " << n;
        if (!want) {
            ++outside;
            continue;
        }
        ++crossed;
        ASSERT_TRUE(sameBits(enter, wantEnter)) << "segment " << n << ": " << enter << " " << wantEnter;
        ASSERT_TRUE(sameBits(back, wantBack)) << "segment " << n << ": " << back << " " << wantBack;
    }
    EXPECT_GT(crossed, 1000);
    EXPECT_GT(outside, 1000);
}

TEST(FieldSetup, ACoordinateFallsInTheCellFloorGives) {
    const float edges[] = {0.f, -0.f, 0.5f, -0.5f, 1.f, -1.f, 0.999999f, -0.999999f, 1e-30f, -1e-30f,
                           16777216.f, -16777217.f, 2147483520.f, -2147483648.f, -2147483520.f,
                           std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()};
    for (float g : edges) EXPECT_EQ(floorCell(g), int(std::floor(g))) << g;
    std::mt19937 random(99);
    for (int n = 0; n < 200000; ++n) {
        // Grid coordinates, and now and then any float an int holds the floor of.
        float g = n % 4 ? std::uniform_real_distribution<float>(-400, 400)(random) : 0;
        if (n % 4 == 0) {
            uint32_t bits = random();
            std::memcpy(&g, &bits, sizeof g);
            if (!(std::fabs(g) < 2147483520.f)) continue;
        }
        ASSERT_EQ(floorCell(g), int(std::floor(g))) << g;
    }
}

}  // namespace
