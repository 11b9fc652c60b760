// Ray-cast wheels under a body: suspension load, contact, pose and drive.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

// A 300 kg chassis on a nose wheel and two main wheels, like the aircraft.
struct Tricycle : PhysicsWorld {
    Object& chassis = object("Chassis", {0, 1.2f, 0});
    // Built from chassis, so it has to stay declared after it: members initialise in declaration
    // order.
    RigidBody& rb = body(chassis, 300);
    std::vector<WheelCollider*> wheels;

    explicit Tricycle(float drop = 0) {
        ground();
        // The lift comes before the wheels are made, because their world positions are taken from
        // the chassis transform below.
        chassis.transform().setPosition({0, 1.2f + drop, 0});
        box(chassis, {2, 0.5f, 4});
        // The wheels balance about the chassis origin: 1.6 ahead against 2 * 0.8 behind. Each
        // therefore carries a third of the weight, 981 N, and the chassis settles level.
        const Vec3 places[] = {{0, 0, 1.6f}, {-0.9f, 0, -0.8f}, {0.9f, 0, -0.8f}};
        const char* names[] = {"Nose", "Right", "Left"};
        for (int i = 0; i < 3; ++i) {
            Object& o = object(names[i], chassis.transform().transformPoint(places[i]), &chassis.transform());
            auto& w = o.add<WheelCollider>();
            w.setRadius(0.4f);
            w.setSuspensionDistance(0.5f);
            // This puts the suspension top at 1.0 m when drop is 0. Fully extended, the wheel's
            // bottom is at 1.0 - 0.5 - 0.4 = 0.1 m, so even the default rig starts just off the
            // ground and has to settle.
            w.setCenter({0, -0.2f, 0});
            wheels.push_back(&w);
        }
    }
    float totalForce() const {
        float sum = 0;
        for (WheelCollider* w : wheels) {
            WheelHit hit;
            // A wheel without contact adds nothing, so the sum is 0 in flight.
            if (w->getGroundHit(hit)) sum += hit.force;
        }
        return sum;
    }
};

TEST(Physics, RestingWheelsCarryTheWeight) {
    Tricycle w;
    w.steps(150);
    for (WheelCollider* wc : w.wheels) {
        EXPECT_TRUE(wc->isGrounded());
        EXPECT_EQ(wc->attachedRigidbody(), &w.rb);
        WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_EQ(hit.collider->object().name(), "Ground");
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0, 5e-3f);
        // The visible wheel sits on the ground.
        Vec3 p;
        Quat q;
        wc->getWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.4f, 5e-3f);
    }
    EXPECT_NEAR(w.totalForce(), 300 * 9.81f, 0.01f * 300 * 9.81f);
    EXPECT_NEAR(length(w.rb.velocity()), 0, 0.01f);
    // Springs of 35000 N/m: the compression carries the load.
    float top = w.chassis.transform().position().y - 0.2f;
    // The hub rests one radius above the ground, so top - 0.4 is the spring's remaining length.
    // The expected compression is 2943 / (3 * 35000) = 0.028 m, with top near 0.872.
    float compression = 0.5f - (top - 0.4f);
    EXPECT_NEAR(compression * 35000 * 3, 300 * 9.81f, 0.05f * 300 * 9.81f);
}

TEST(Physics, ATouchdownLoadsTheWheelsMoreThanResting) {
    Tricycle w(1.0f);
    float peak = 0;
    for (int i = 0; i < 100; ++i) {
        // Stepping singly samples the load after every step, so a brief peak is not missed.
        w.steps(1);
        peak = std::max(peak, w.totalForce());
    }
    EXPECT_GT(peak, 1.5f * 300 * 9.81f);
    EXPECT_NEAR(w.totalForce(), 300 * 9.81f, 0.02f * 300 * 9.81f);
}

TEST(Physics, WheelsInTheAirTouchNothing) {
    Tricycle w(20);
    w.steps(2);
    for (WheelCollider* wc : w.wheels) {
        EXPECT_FALSE(wc->isGrounded());
        WheelHit hit;
        // A stale value, to show that a miss resets the hit and does not leave it as it was.
        hit.force = 99;
        EXPECT_FALSE(wc->getGroundHit(hit));
        EXPECT_EQ(hit.force, 0);
        EXPECT_FALSE(hit.collider);
        // Fully extended below the suspension top.
        Vec3 p;
        Quat q;
        wc->getWorldPose(p, q);
        Vec3 top = wc->transform().transformPoint(wc->center());
        EXPECT_NEAR(top.y - p.y, 0.5f, 1e-3f);
    }
}

TEST(Physics, MotorTorqueDrivesAndTheWheelsSpin) {
    Tricycle w;
    w.steps(50);
    // At a 0.4 m radius this is about 250 N per wheel, 750 N on 300 kg, or roughly 2.5 m/s² along
    // +z, the nose wheel's side.
    for (WheelCollider* wc : w.wheels) wc->setMotorTorque(100);
    w.steps(50);
    EXPECT_GT(w.rb.velocity().z, 1.0f);
    EXPECT_NEAR(w.rb.velocity().x, 0, 0.05f);
    Vec3 p;
    Quat q;
    w.wheels[0]->getWorldPose(p, q);
    // The wheel has turned about its axle: its up axis leans forward or back.
    EXPECT_GT(std::fabs((q * Vec3::up()).z), 0.01f);
    // An unchanged right axis shows the turn is purely about the axle.
    EXPECT_NEAR((q * Vec3::right()).x, 1, 1e-3f);
}

TEST(Physics, SidewaysGripStopsASideSlide) {
    // Half a g of grip: a full g would roll this tall chassis over.
    Tricycle w;
    for (WheelCollider* wc : w.wheels) wc->setSidewaysFriction(0.5f);
    w.steps(50);
    w.rb.setVelocity({2, 0, 0});
    w.steps(50);
    EXPECT_NEAR(w.rb.velocity().x, 0, 0.05f);
    EXPECT_NEAR(w.chassis.transform().up().y, 1, 1e-3f);

    Tricycle slippery;
    for (WheelCollider* wc : slippery.wheels) wc->setSidewaysFriction(0);
    slippery.steps(50);
    slippery.rb.setVelocity({3, 0, 0});
    slippery.steps(25);
    // The counterpart without grip: most of the speed must remain, so it is the friction that
    // stopped the first body.
    EXPECT_GT(slippery.rb.velocity().x, 2.5f);
}

TEST(Physics, BrakesStopTheBody) {
    Tricycle w;
    w.steps(50);
    w.rb.setVelocity({0, 0, 5});
    for (WheelCollider* wc : w.wheels) wc->setBrakeTorque(3000);
    w.steps(100);
    // Near zero from either side: the brakes must not drive the body backwards once it has
    // stopped.
    EXPECT_NEAR(w.rb.velocity().z, 0, 0.05f);
}

}  // namespace
