// Forces, gravity, drag, angular limits and kinematic bodies through a real Bullet world.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

// Sets the body's drag to the next value of a list in each step, as the flight step does.
class DragSetter : public Component {
public:
    // Must hold at least one value before the first step, since the index below is taken modulo
    // its size.
    std::vector<float> values;
    size_t next = 0;
    void onStep() override {
        auto* rb = object().get<RigidBody>();
        // Wraps round the list: with three values, steps 0 to 5 use entries 0, 1, 2, 0, 1, 2.
        rb->setDrag(values[next % values.size()]);
        ++next;
    }
};

// Adds one force every step.
class Pusher : public Component {
public:
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    bool relative = false;
    void onStep() override {
        auto* rb = object().get<RigidBody>();
        // Relative forces are given in the body's own axes, so the world direction follows its
        // rotation at each step.
        if (relative)
            rb->addRelativeForce(force, mode);
        else
            rb->addForce(force, mode);
    }
};

// Moves its object a fixed distance each step.
class Mover : public Component {
public:
    Vec3 perStep;
    // Writes the transform and never a velocity; on a kinematic body the velocity has to be worked
    // out from this displacement.
    void onStep() override { transform().setPosition(transform().position() + perStep); }
};

}  // namespace

FG_SCRIPT(DragSetter) {}
FG_SCRIPT(Pusher) {}
FG_SCRIPT(Mover) {}

namespace {

// A 2 kg box with gravity and angular drag off, so its motion comes from what a test applies. The
// object is declared before the body because members are initialised in that order and the body
// needs it.
struct Floating : PhysicsWorld {
    Object& o = object("Body", {0, 10, 0});
    RigidBody& rb = body(o, 2);
    Floating() {
        box(o, {1, 1, 1});
        rb.setUseGravity(false);
        rb.setAngularDrag(0);
    }
};

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Its unit depends on the mode: with mass 2 and 0.02 s steps, a Force of 10 and an Impulse of
    // 0.2 both add 0.1 to the velocity each step.
    Vec3 perStep;
    bool relative;
    // In world axes, also for a relative force: local {0, 0, 10} on the turned body must come out
    // along +x.
    Vec3 velocityAfterOneSecond;
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ReachTheVelocityTheirUnitsPromise) {
    const ForceCase& c = GetParam();
    Floating w;
    w.o.transform().setRotation(angleAxis(90, Vec3::up()));   // local forward is world +x
    auto& p = w.o.add<Pusher>();
    p.force = c.perStep;
    p.mode = c.mode;
    p.relative = c.relative;
    w.steps(50);
    Vec3 v = w.rb.velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneSecond.x, 1e-3f);
    EXPECT_NEAR(v.y, c.velocityAfterOneSecond.y, 1e-3f);
    EXPECT_NEAR(v.z, c.velocityAfterOneSecond.z, 1e-3f);
}

// Mass 2, 50 steps of 0.02 s.
INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"force", ForceMode::Force, {0, 10, 0}, false, {0, 5, 0}},
                      ForceCase{"acceleration", ForceMode::Acceleration, {0, 3, 0}, false, {0, 3, 0}},
                      ForceCase{"impulse", ForceMode::Impulse, {0, 0.2f, 0}, false, {0, 5, 0}},
                      ForceCase{"velocityChange", ForceMode::VelocityChange, {0, 0.1f, 0}, false, {0, 5, 0}},
                      ForceCase{"relativeForce", ForceMode::Force, {0, 0, 10}, true, {5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, ImpulsesChangeTheVelocityAtOnce) {
    Floating w;
    w.steps(1);
    w.rb.addForce({4, 0, 0}, ForceMode::Impulse);
    // 4 / mass 2 = 2, read with no step in between.
    EXPECT_FLOAT_EQ(w.rb.velocity().x, 2);
    w.rb.addForce({0, 0, 1.5f}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(w.rb.velocity().z, 1.5f);
    w.rb.addForce({100, 0, 0});   // a continuous force waits for the step
    EXPECT_FLOAT_EQ(w.rb.velocity().x, 2);
}

TEST(Physics, ForcesLastOneStep) {
    Floating w;
    w.steps(1);
    w.rb.addForce({0, 0, 10});
    w.steps(1);
    float after = w.rb.velocity().z;
    // 10 / 2 * 0.02 = 0.1 from a single step. Had the force stayed on, the five further steps
    // would raise it to 0.6.
    EXPECT_NEAR(after, 10.f / 2 * w.dt(), 1e-5f);
    w.steps(5);
    EXPECT_FLOAT_EQ(w.rb.velocity().z, after);
}

TEST(Physics, FreeFallFollowsGravity) {
    PhysicsWorld w;
    Object& o = w.object("Ball", {0, 100, 0});
    w.body(o);
    o.add<SphereCollider>();
    w.steps(50);
    auto* rb = o.get<RigidBody>();
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // Each step updates the velocity first and moves with the new one, so the fall is g * dt² * (1
    // + 2 + ... + 50) = 9.81 * 0.0004 * 1275, about 5.003 rather than the 4.905 of the continuous
    // formula.
    EXPECT_NEAR(o.transform().position().y, 100 - 9.81f * 0.0004f * 1275, 1e-3f);   // step by step
    EXPECT_EQ(w.world.physics().gravity(), Vec3(0, -9.81f, 0));

    rb->setUseGravity(false);
    // Switching gravity off leaves the speed already gained, so it is cleared before checking that
    // the body hangs still.
    rb->setVelocity({});
    float y = o.transform().position().y;
    w.steps(10);
    EXPECT_FLOAT_EQ(o.transform().position().y, y);
}

TEST(Physics, DragScalesTheVelocityEachStep) {
    struct Case {
        std::vector<float> drags;
    };
    // Per-step factors are 0.96 for drag 2, then 0.99, 0.94 and 0.8 in turn for the list; drag 80
    // would give 1 - 1.6 = -0.6, which must stop the body instead of reversing it.
    for (const Case& c : {Case{{2}}, Case{{0.5f, 3, 10}}, Case{{80}}}) {
        Floating w;
        w.rb.setVelocity({10, 0, 0});
        w.rb.setAngularVelocity({0, 1, 0});
        w.rb.setAngularDrag(1);
        auto& s = w.o.add<DragSetter>();
        s.values = c.drags;
        double expected = 10, spin = 1;
        for (int i = 0; i < 12; ++i) {
            // Uses the same index as DragSetter, so a value set during step i has to act in that
            // very step; one step's delay would shift the product.
            expected *= std::max(0.0, 1 - double(c.drags[size_t(i) % c.drags.size()]) * double(w.dt()));
            spin *= 1 - double(w.dt());
        }
        w.steps(12);
        EXPECT_NEAR(w.rb.velocity().x, expected, 1e-4 * 10) << c.drags.size();
        EXPECT_NEAR(w.rb.angularVelocity().y, spin, 1e-5);
    }
}

TEST(Physics, SpinIsLimited) {
    Floating w;
    w.rb.setMaxAngularVelocity(7);
    w.rb.addTorque({0, 1000, 0}, ForceMode::VelocityChange);
    w.steps(1);
    EXPECT_NEAR(length(w.rb.angularVelocity()), 7, 1e-3f);
    w.rb.setMaxAngularVelocity(20);
    // The spin so far is about y, so the local y axis still matches the world's and the torque
    // adds to the same spin until the raised limit cuts it at 20.
    w.rb.addRelativeTorque({0, 1000, 0}, ForceMode::VelocityChange);
    w.steps(1);
    EXPECT_NEAR(length(w.rb.angularVelocity()), 20, 1e-3f);
}

TEST(Physics, TorqueTurnsAboutTheGivenAxis) {
    Floating w;
    w.rb.addTorque({0, 0, 1}, ForceMode::Acceleration);   // 1 rad/s² whatever the inertia
    w.steps(1);
    Vec3 spin = w.rb.angularVelocity();
    EXPECT_NEAR(spin.z, w.dt(), 1e-5f);
    EXPECT_NEAR(spin.x, 0, 1e-6f);
}

TEST(Physics, KinematicBodiesFollowTheirTransform) {
    PhysicsWorld w;
    Object& o = w.object("Lift", {0, 0, 0});
    auto& rb = w.body(o, 5);
    w.box(o, {2, 0.2f, 2});
    rb.setKinematic(true);
    auto& m = o.add<Mover>();
    m.perStep = {0, 0.1f, 0};
    rb.addForce({0, 1000, 0});   // ignored
    w.steps(10);
    EXPECT_NEAR(o.transform().position().y, 1.0f, 1e-4f);
    // 0.1 units per 0.02 s step gives 5 units per second.
    EXPECT_NEAR(rb.velocity().y, 0.1f / w.dt(), 1e-2f);
    EXPECT_NEAR(rb.position().y, 1.0f, 1e-4f);
}

TEST(Physics, KinematicLiftCarriesABoxUp) {
    PhysicsWorld w;
    Object& lift = w.object("Lift", {0, 0, 0});
    w.body(lift, 5).setKinematic(true);
    w.box(lift, {4, 0.2f, 4});
    // The lift's top is at 0.1 and the crate's half height is 0.5, so it starts just touching.
    Object& crate = w.object("Crate", {0, 0.6f, 0});
    w.body(crate);
    w.box(crate, {1, 1, 1});
    w.steps(25);   // settle on the lift
    auto& m = lift.add<Mover>();
    // One unit per second: 50 steps raise the lift by 1, taking the crate from 0.6 to 1.6.
    m.perStep = {0, 0.02f, 0};
    w.steps(50);
    EXPECT_NEAR(crate.transform().position().y, 1.6f, 0.05f);
}

TEST(Physics, ScriptsTeleportDynamicBodiesKeepingTheirVelocity) {
    Floating w;
    w.rb.setVelocity({0, 0, 3});
    w.steps(1);
    w.o.transform().setPosition({5, 5, 5});
    w.steps(1);
    // The step starts from the new position and still moves by the old velocity: 5 + 3 * 0.02 =
    // 5.06.
    EXPECT_NEAR(w.o.transform().position().z, 5 + 3 * w.dt(), 1e-4f);
    EXPECT_NEAR(w.o.transform().position().x, 5, 1e-5f);
    EXPECT_FLOAT_EQ(w.rb.velocity().z, 3);
}

TEST(Physics, BodiesWithoutCollidersStillFly) {
    PhysicsWorld w;
    Object& o = w.object("Ghost", {0, 10, 0});
    // Gets no collider at all, yet gravity and the set velocity must still move it: one unit along
    // x in 50 steps.
    auto& rb = w.body(o);
    rb.setVelocity({1, 0, 0});
    w.steps(50);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3f);
}

TEST(Physics, ABodyRestsOnTheGround) {
    PhysicsWorld w;
    w.ground();
    Object& o = w.object("Crate", {0, 2, 0});
    w.body(o, 10);
    w.box(o, {1, 1, 1});
    // Three seconds, while the drop of 1.5 takes about 0.55, which leaves time to settle with the
    // centre half a box above the ground.
    w.steps(150);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(o.get<RigidBody>()->velocity().y, 0, 0.05f);
}

}  // namespace
