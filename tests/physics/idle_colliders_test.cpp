// Colliders that stand still for a long time, or only turn in place, cost the step little;
// what they do when they do move must not change: a kinematic body that moves again after
// resting strikes with its own speed, a resting body's parts are found where they went when
// they move again, and a turning trigger is entered exactly when its shape, not the box
// around its turn, reaches a body.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_world.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsWorld;

namespace {

TEST(IdleColliders, AKinematicBodyMovingAgainAfterRestStrikesWithItsSpeed) {
    PhysicsWorld w;
    Object& paddle = w.object("Paddle", {-3, 1, 0});
    w.body(paddle, 5).setKinematic(true);
    w.box(paddle, {1, 1, 1});
    Object& ball = w.object("Ball", {0, 1, 0});
    RigidBody& rb = w.body(ball, 1);
    rb.setUseGravity(false);
    ball.add<SphereCollider>().setRadius(0.5f);
    auto& log = ball.add<ContactLog>();
    w.steps(300);   // long at rest
    ASSERT_EQ(log.count("collisionEnter"), 0);
    const float speed = 4;   // units per second along +x
    for (int i = 0; i < 60 && log.count("collisionEnter") == 0; ++i) {
        paddle.transform().setPosition(paddle.transform().position() + Vec3{speed * w.dt(), 0, 0});
        w.steps(1);
    }
    ASSERT_EQ(log.count("collisionEnter"), 1);
    // Ours minus theirs: the paddle comes at the ball at its speed.
    EXPECT_NEAR(log.first("collisionEnter")->relativeVelocity.x, -speed, 0.05f * speed);
    w.steps(5);
    EXPECT_GT(rb.velocity().x, 0.5f * speed);   // and pushes it away
}

// A kinematic gate with two box parts rests long enough to sleep beside a resting ball; then
// one part jumps onto the ball, on its own or with the whole gate. Solid or trigger, it is
// found there at once: by the ball it lands on and, if solid, by a ray.
struct RestingPartCase {
    const char* name;
    bool trigger;
    bool ownerMoves;   // the gate moves, carrying the part; otherwise only the part moves
};

class RestingKinematicParts : public testing::TestWithParam<RestingPartCase> {};

TEST_P(RestingKinematicParts, AreFoundWhereTheyWentAfterRest) {
    const RestingPartCase& c = GetParam();
    PhysicsWorld w;
    Object& gate = w.object("Gate", {0, 0, 0});
    w.body(gate, 5).setKinematic(true);
    w.box(w.object("Post", {0, 0, 0}, &gate.transform()), {1, 1, 1});
    Object& part = w.object("Part", {3, 0, 0}, &gate.transform());
    w.box(part, {1, 1, 1}).setTrigger(c.trigger);
    Object& ball = w.object("Ball", {3, 0, 10});
    w.body(ball, 1).setUseGravity(false);
    ball.add<SphereCollider>().setRadius(0.5f);
    auto& log = ball.add<ContactLog>();
    w.steps(300);   // long at rest: all of it asleep
    ASSERT_TRUE(log.entries.empty());
    if (c.ownerMoves) gate.transform().setPosition({0, 0, 10});
    else part.transform().setLocalPosition({3, 0, 10});
    w.steps(2);
    EXPECT_EQ(log.count(c.trigger ? "triggerEnter" : "collisionEnter"), 1);
    if (!c.trigger) {
        RaycastHit hit;
        ASSERT_TRUE(w.world.physics().raycast({3, 5, 9.8f}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.object(), &part);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, RestingKinematicParts,
                         testing::Values(RestingPartCase{"SolidPartAlone", false, false},
                                         RestingPartCase{"SolidPartWithGate", false, true},
                                         RestingPartCase{"TriggerPartAlone", true, false},
                                         RestingPartCase{"TriggerPartWithGate", true, true}),
                         [](const testing::TestParamInfo<RestingPartCase>& i) { return i.param.name; });

// A long thin trigger bar turning about its centre past a ball beside it: the ball is always
// inside the box that holds every way the bar can face, but inside the bar only while the
// bar points at it.
TEST(IdleColliders, ATurningTriggerIsEnteredWhenItsShapeArrives) {
    PhysicsWorld w;
    Object& bar = w.object("Bar", {0, 0, 0});
    w.box(bar, {10, 0.4f, 0.4f}).setTrigger(true);
    auto& barLog = bar.add<ContactLog>();
    Object& ball = w.object("Ball", {0, 0, 4});
    w.body(ball, 1).setUseGravity(false);
    ball.add<SphereCollider>().setRadius(0.3f);
    std::vector<long long> enters, exits;
    const float degreesPerStep = 2;
    for (int i = 0; i < 180; ++i) {
        bar.transform().setEulerAngles({0, degreesPerStep * float(i + 1), 0});
        size_t e = barLog.entries.size();
        w.steps(1);
        for (size_t k = e; k < barLog.entries.size(); ++k) {
            if (barLog.entries[k].what == "triggerEnter") enters.push_back(i);
            if (barLog.entries[k].what == "triggerExit") exits.push_back(i);
        }
        // Its bounds follow the turn too: across the ball's line at a quarter turn.
        if (i == 44) {
            Bounds b = bar.get<BoxCollider>()->bounds();
            EXPECT_NEAR(b.max.z, 5, 0.05f);
            EXPECT_NEAR(b.max.x, 0.2f, 0.05f);
        }
    }
    // Pointing at the ball at 90 degrees (a quarter turn: step 44); the bar's half width
    // plus the ball's radius (0.5 at 4 units out) is about 7 degrees either side.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    float enterAt = degreesPerStep * float(enters[0] + 1), exitAt = degreesPerStep * float(exits[0] + 1);
    EXPECT_NEAR(enterAt, 90 - 7.2f, 2.5f);
    EXPECT_NEAR(exitAt, 90 + 7.2f, 2.5f);
}

// A pickup turning in place every step, under a carrier and a base that have no body; then
// something moves it without moving its own pose's turn: its carrier, the base above that,
// or its own local position. It must be entered at once by a ball waiting where it went.
struct TurningMoveCase {
    const char* name;
    int moved;   // 0: the carrier, 1: the base, 2: its own local position, 3: its shape's centre
};

class TurningPickups : public testing::TestWithParam<TurningMoveCase> {};

TEST_P(TurningPickups, AreEnteredWhereTheyWentWhileTurning) {
    const TurningMoveCase& c = GetParam();
    PhysicsWorld w;
    Object& base = w.object("Base", {0, 0, 0});
    Object& carrier = w.object("Carrier", {0, 0, 0}, &base.transform());
    Object& pickup = w.object("Pickup", {0, 0, 0}, &carrier.transform());
    auto& box = w.box(pickup, {1, 1, 1});
    box.setTrigger(true);
    auto& log = pickup.add<ContactLog>();
    Object& ball = w.object("Ball", {0, 0, 6});
    w.body(ball, 1).setUseGravity(false);
    ball.add<SphereCollider>().setRadius(0.5f);
    float angle = 0;
    auto turnAndStep = [&](int n) {
        for (int i = 0; i < n; ++i) {
            angle += 7;
            pickup.transform().setLocalEulerAngles({0, angle, 0});
            w.steps(1);
        }
    };
    turnAndStep(20);   // long enough to settle into turning in place
    ASSERT_TRUE(log.entries.empty());
    switch (c.moved) {
        case 0: carrier.transform().setLocalPosition({0, 0, 6}); break;
        case 1: base.transform().setLocalPosition({0, 0, 6}); break;
        case 2: pickup.transform().setLocalPosition({0, 0, 6}); break;
        default:   // no longer turning about its origin; its shape up the turning axis
            box.setCenter({0, 6, 0});
            ball.transform().setPosition({0, 6, 0});
            break;
    }
    turnAndStep(1);
    EXPECT_EQ(log.count("triggerEnter"), 1);
    turnAndStep(3);   // and it stays there, turning
    EXPECT_EQ(log.count("triggerEnter"), 1);
    EXPECT_EQ(log.count("triggerExit"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, TurningPickups,
                         testing::Values(TurningMoveCase{"Carrier", 0}, TurningMoveCase{"Base", 1},
                                         TurningMoveCase{"OwnPosition", 2}, TurningMoveCase{"OwnCentre", 3}),
                         [](const testing::TestParamInfo<TurningMoveCase>& i) { return i.param.name; });

// A kinematic body's thin trigger plate rests long enough to sleep, is moved across the
// path of a fast ball, and the ball crosses it within one step: the crossing is seen there.
TEST(IdleColliders, AThinTriggerMovedAfterRestIsCrossedWhereItWent) {
    PhysicsWorld w;
    Object& plate = w.object("Plate", {0, 20, 5});
    w.body(plate, 1).setKinematic(true);
    w.box(plate, {4, 4, 0.05f}).setTrigger(true);
    auto& log = plate.add<ContactLog>();
    Object& ball = w.object("Ball", {0, 0, -30});
    RigidBody& rb = w.body(ball, 1);
    rb.setUseGravity(false);
    ball.add<SphereCollider>().setRadius(0.1f);
    w.steps(300);   // the plate and its trigger asleep
    rb.setVelocity({0, 0, 300});   // 6 units a step
    w.steps(3);     // the ball flies on, far from the plate
    plate.transform().setPosition({0, 0, 5});
    w.steps(6);
    EXPECT_EQ(log.count("triggerEnter"), 1);
    EXPECT_EQ(log.count("triggerExit"), 1);
}

}  // namespace
