// The same scene and inputs give bit-identical states, whatever the heap looks like.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "physics_world.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsWorld;

namespace {

// Sweeps its object back and forth, as moving scenery does.
class Sweeper : public Component {
public:
    // The position depends on the world's time alone, so two runs with the same steps sweep
    // through the same places.
    void onStep() override {
        float t = world().time();
        transform().setPosition({3 * std::sin(t * 2), 0.5f, 0});
    }
};

}  // namespace

FG_SCRIPT(Sweeper) {}

namespace {

// Prints the raw bits of the three floats, since decimal output could round a small difference
// away. Vec3 must begin with three packed floats for this to hold.
std::string bits(Vec3 v) {
    uint32_t b[3];
    std::memcpy(b, &v, sizeof b);
    std::ostringstream s;
    s << std::hex << b[0] << ',' << b[1] << ',' << b[2];
    return s.str();
}

std::string run() {
    PhysicsWorld w;
    w.ground();
    auto& groundLog = w.world.find("Ground")->add<ContactLog>();
    Object& zone = w.object("Zone", {0, 1, 0});
    w.box(zone, {6, 2, 6}).setTrigger(true);
    auto& zoneLog = zone.add<ContactLog>();

    Object& sweeper = w.object("Sweeper", {0, 0.5f, 0});
    w.body(sweeper).setKinematic(true);
    w.box(sweeper, {0.5f, 1, 4});
    sweeper.add<Sweeper>();

    std::vector<Object*> bodies;
    // Twelve bodies in four columns and three rows, each one unit higher than the last. Shapes,
    // masses and rotations vary so that they land at different times and tumble into one another;
    // body 5 also has its centre of mass shifted.
    for (int i = 0; i < 12; ++i) {
        Object& o = w.object("B" + std::to_string(i), {float(i % 4) - 1.5f, 2.f + float(i), float(i / 4) - 1});
        o.transform().setRotation(fromEuler(float(i) * 17, float(i) * 29, float(i) * 7));
        w.body(o, 1 + float(i) * 0.5f);
        if (i % 3 == 0) w.box(o, {0.6f, 0.4f, 0.8f});
        if (i % 3 == 1) o.add<SphereCollider>().setRadius(0.35f);
        if (i % 3 == 2) o.add<CapsuleCollider>();
        if (i == 5) o.get<RigidBody>()->setCenterOfMass({0.2f, 0, 0});
        bodies.push_back(&o);
    }
    Object& cart = w.object("Cart", {4, 1.2f, 0});
    auto& cartBody = w.body(cart, 200);
    w.box(cart, {1.5f, 0.4f, 3});
    // Driven, steered wheels bring the wheel code into the comparison too.
    for (float x : {-0.7f, 0.7f}) {
        Object& wheel = w.object("Wheel", {4 + x, 1.0f, 0}, &cart.transform());
        auto& wc = wheel.add<WheelCollider>();
        wc.setMotorTorque(40);
        wc.setSteerAngle(10);
    }
    bodies.push_back(&cart);
    (void)cartBody;

    w.steps(200);
    std::ostringstream out;
    for (Object* o : bodies) {
        auto* rb = o->get<RigidBody>();
        out << o->name() << ' ' << bits(o->transform().position()) << ' '
            << bits(toEuler(o->transform().rotation())) << ' ' << bits(rb->velocity()) << ' '
            << bits(rb->angularVelocity()) << '\n';
    }
    // Entries are written in the order they arrived, so a change in the order of notifications
    // fails the test even if the bodies end up the same.
    for (ContactLog* log : {&groundLog, &zoneLog})
        for (const auto& e : log->entries)
            out << e.step << ' ' << e.what << ' ' << e.other << ' ' << bits(e.relativeVelocity) << '\n';
    return out.str();
}

TEST(Physics, SameSceneTwiceGivesIdenticalStates) {
    std::string first = run();
    // Shift the heap so that no pointer comes out the same.
    std::vector<std::unique_ptr<char[]>> clutter;
    // The blocks, from 37 to 7363 bytes, stay allocated through the second run. Results that
    // depended on addresses, such as an ordering by pointer, would then be likely to differ.
    for (int i = 1; i < 200; ++i) clutter.push_back(std::make_unique<char[]>(size_t(i * 37)));
    std::string second = run();
    EXPECT_EQ(first, second);
    // Two runs in which nothing touched would also be equal; these checks show that contacts
    // really took part.
    EXPECT_NE(first.find("collisionEnter"), std::string::npos);
    EXPECT_NE(first.find("triggerStay"), std::string::npos);
}

}  // namespace
