// Centre of mass: set or computed from the colliders, and what it does to a body.
#include <gtest/gtest.h>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

// A tall thin post standing on the ground; its base is 0.4 wide.
struct Post : PhysicsWorld {
    Object& post = object("Post", {0, 1.01f, 0});
    RigidBody& rb = body(post, 10);
    Post() {
        ground();
        box(post, {0.4f, 2, 0.4f});
    }
};

struct TipCase {
    Vec3 center;
    float expectedUpX;   // sign of the post's up axis along x after it settles
};

class CenterOfMassTips : public ::testing::TestWithParam<TipCase> {};

TEST_P(CenterOfMassTips, PostFallsTowardsItsCentreOfMass) {
    Post w;
    w.rb.setCenterOfMass(GetParam().center);
    w.steps(100);
    float upX = w.post.transform().up().x;
    if (GetParam().expectedUpX > 0) {
        EXPECT_GT(upX, 0.5f);
    } else if (GetParam().expectedUpX < 0) {
        EXPECT_LT(upX, -0.5f);
    } else {
        EXPECT_NEAR(upX, 0, 0.01f);
        // The transform stays at the object's origin (the box's middle), not at the centre.
        EXPECT_NEAR(w.post.transform().position().y, 1.0f, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, CenterOfMassTips,
                         ::testing::Values(TipCase{{0.6f, 0.5f, 0}, 1}, TipCase{{-0.6f, 0.5f, 0}, -1},
                                           TipCase{{0.1f, -0.9f, 0}, 0}, TipCase{{0, 0, 0}, 0}));

TEST(Physics, CentreOfMassDefaultsToTheCollidersVolumeCentre) {
    PhysicsWorld w;
    Object& o = w.object("Dumbbell", {0, 10, 0});
    auto& rb = w.body(o, 4);
    Object& big = w.object("Big", {2, 10, 0}, &o.transform());
    w.box(big, {2, 2, 2});    // volume 8
    Object& small = w.object("Small", {-2, 10, 0}, &o.transform());
    w.box(small, {1, 1, 1});  // volume 1
    EXPECT_NEAR(rb.centerOfMass().x, (8 * 2 - 2) / 9.f, 1e-4f);
    EXPECT_NEAR(rb.centerOfMass().y, 0, 1e-5f);

    rb.setCenterOfMass({0, 1, 0});
    EXPECT_EQ(rb.centerOfMass(), Vec3(0, 1, 0));
    rb.resetCenterOfMass();
    EXPECT_NEAR(rb.centerOfMass().x, 14 / 9.f, 1e-4f);
}

TEST(Physics, APushThroughTheCentreOfMassDoesNotTurn) {
    PhysicsWorld w;
    Object& o = w.object("Plank", {0, 10, 0});
    auto& rb = w.body(o, 2);
    rb.setUseGravity(false);
    w.box(o, {4, 0.2f, 0.2f});
    rb.setCenterOfMass({1, 0, 0});
    rb.addForceAtPosition({0, 10, 0}, o.transform().transformPoint({1, 0, 0}));
    w.steps(1);
    EXPECT_NEAR(length(rb.angularVelocity()), 0, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 10.f / 2 * w.dt(), 1e-5f);

    // Off the centre it turns: about +z for an upward push on the -x side of it.
    rb.addForceAtPosition({0, 10, 0}, o.transform().transformPoint({-1, 0, 0}), ForceMode::Impulse);
    EXPECT_LT(rb.angularVelocity().z, -0.1f);
}

TEST(Physics, InertiaFollowsTheShiftedCentre) {
    // The same spin impulse turns a plank slower about a centre at its end than at its middle.
    auto spinAfterImpulse = [](Vec3 center) {
        PhysicsWorld w;
        Object& o = w.object("Plank", {0, 10, 0});
        auto& rb = w.body(o, 2);
        rb.setUseGravity(false);
        w.box(o, {4, 0.2f, 0.2f});
        rb.setCenterOfMass(center);
        rb.addTorque({0, 1, 0}, ForceMode::Impulse);
        return rb.angularVelocity().y;
    };
    float middle = spinAfterImpulse({0, 0, 0});
    float end = spinAfterImpulse({2, 0, 0});
    // I = m L²/12 about the middle; + m (L/2)² about the end: four times as much.
    EXPECT_NEAR(middle / end, 4.f, 0.05f);
}

}  // namespace
