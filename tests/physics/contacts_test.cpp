// Collision and trigger notifications: when they come, whom they reach, what they carry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_world.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsWorld;

namespace {

// A ball (on a child object of its body's object) flying along +z through a trigger box.
struct ThroughTrigger : PhysicsWorld {
    Object& gate = object("Gate", {0, 0, 5});
    Object& craft = object("Craft", {0, 0, 0});
    Object& hull = object("Hull", {0, 0, 0}, &craft.transform());
    RigidBody& rb = body(craft, 1);
    ContactLog& gateLog = gate.add<ContactLog>();
    ContactLog& craftLog = craft.add<ContactLog>();
    ContactLog& hullLog = hull.add<ContactLog>();

    ThroughTrigger(float depth, float speed, float radius) {
        box(gate, {4, 4, depth}).setTrigger(true);
        hull.add<SphereCollider>().setRadius(radius);
        rb.setUseGravity(false);
        rb.setVelocity({0, 0, speed});
    }
};

TEST(Physics, TriggerSeesABodyEnterStayAndLeave) {
    ThroughTrigger w(1, 5, 0.5f);
    w.steps(100);
    // Overlapping from z = 4 to z = 6: 2 units at 5 units/s = 20 steps.
    EXPECT_EQ(w.gateLog.count("triggerEnter"), 1);
    EXPECT_EQ(w.gateLog.count("triggerExit"), 1);
    EXPECT_NEAR(w.gateLog.count("triggerStay"), 19, 1);
    EXPECT_EQ(w.gateLog.first("triggerEnter")->other, "Hull");
    // The collider's object and the object carrying its body both hear of it.
    for (ContactLog* log : {&w.hullLog, &w.craftLog}) {
        EXPECT_EQ(log->count("triggerEnter"), 1);
        EXPECT_EQ(log->count("triggerExit"), 1);
        EXPECT_EQ(log->first("triggerEnter")->other, "Gate");
    }
    EXPECT_EQ(w.craftLog.count("triggerStay"), w.gateLog.count("triggerStay"));
    // Triggers are no obstacle.
    EXPECT_NEAR(w.rb.velocity().z, 5, 1e-4f);
    EXPECT_EQ(w.gateLog.count("collisionEnter"), 0);
}

TEST(Physics, AFastBodyCrossingAThinTriggerInOneStepIsSeen) {
    ThroughTrigger w(0.05f, 300, 0.1f);   // 6 units per step through a 5 cm plate
    w.steps(3);
    EXPECT_EQ(w.gateLog.count("triggerEnter"), 1);
    EXPECT_EQ(w.gateLog.count("triggerExit"), 1);
    EXPECT_EQ(w.hullLog.count("triggerEnter"), 1);
    EXPECT_EQ(w.gateLog.first("triggerEnter")->step, w.gateLog.first("triggerExit")->step);
}

// The same plate inside a long volume the ball is already flying through: the volume hears
// one entry, stays and no extra crossing; the plate its crossing.
TEST(Physics, AFastBodyInsideAVolumeStillSeesAThinTriggerItCrosses) {
    ThroughTrigger w(0.05f, 300, 0.1f);
    Object& tunnel = w.object("Tunnel", {0, 0, 0});
    w.box(tunnel, {4, 4, 200}).setTrigger(true);
    auto& tunnelLog = tunnel.add<ContactLog>();
    w.steps(3);
    EXPECT_EQ(w.gateLog.count("triggerEnter"), 1);
    EXPECT_EQ(w.gateLog.count("triggerExit"), 1);
    EXPECT_EQ(tunnelLog.count("triggerEnter"), 1);
    EXPECT_EQ(tunnelLog.count("triggerExit"), 0);
    EXPECT_EQ(tunnelLog.count("triggerStay"), 2);
}

// Bodies come and go (Bullet refills a removed object's place with its last one) while
// others fall: every body still lands, and a kinematic body's trigger still meets a ball.
TEST(Physics, BodiesThatCameAfterOthersWentStillMeetWhatTheyReach) {
    PhysicsWorld w;
    w.ground(0);
    std::vector<Object*> balls;
    auto drop = [&](float x) {
        Object& o = w.object("Ball" + std::to_string(balls.size()), {x, 3, 0});
        w.body(o, 1);
        o.add<SphereCollider>().setRadius(0.5f);
        o.add<ContactLog>();
        balls.push_back(&o);
    };
    for (int i = 0; i < 4; ++i) drop(float(i) * 3);
    Object& sweeper = w.object("Sweeper", {-20, 1, 0});
    w.body(sweeper, 1).setKinematic(true);
    w.box(sweeper, {1, 1, 1}).setTrigger(true);
    auto& sweeperLog = sweeper.add<ContactLog>();
    w.steps(2);
    w.world.destroy(balls[0]);
    w.world.destroy(balls[1]);
    w.steps(1);
    drop(12);
    drop(15);
    w.steps(60);
    for (size_t i = 2; i < balls.size(); ++i) {
        EXPECT_EQ(balls[i]->get<ContactLog>()->count("collisionEnter"), 1) << balls[i]->name();
        EXPECT_NEAR(balls[i]->transform().position().y, 0.5f, 0.05f) << balls[i]->name();
    }
    sweeper.transform().setPosition({15, 1, 0});   // clear of the ground
    w.steps(2);
    EXPECT_EQ(sweeperLog.count("triggerEnter"), 1);
    EXPECT_EQ(sweeperLog.first("triggerEnter")->other, "Ball5");
}

TEST(Physics, NotificationsReachDisabledComponents) {
    ThroughTrigger w(1, 5, 0.5f);
    w.gateLog.setEnabled(false);
    w.steps(100);
    EXPECT_EQ(w.gateLog.count("triggerEnter"), 1);
}

TEST(Physics, StaticCollidersInsideAStaticTriggerAreNotReported) {
    PhysicsWorld w;
    Object& zone = w.object("Zone", {0, 0, 0});
    w.box(zone, {10, 10, 10}).setTrigger(true);
    auto& log = zone.add<ContactLog>();
    Object& rock = w.object("Rock", {0, 0, 0});
    w.box(rock, {1, 1, 1});
    Object& ball = w.object("Ball", {3, 0, 0});
    w.body(ball).setUseGravity(false);
    ball.add<SphereCollider>();
    w.steps(3);
    ASSERT_EQ(log.count("triggerEnter"), 1);
    EXPECT_EQ(log.first("triggerEnter")->other, "Ball");
}

TEST(Physics, ImpactCarriesTheVelocityBeforeTheSolver) {
    for (float h : {1.f, 5.f, 20.f}) {
        PhysicsWorld w;
        Object& ground = w.ground();
        auto& groundLog = ground.add<ContactLog>();
        Object& ball = w.object("Ball", {0, 0.5f + h, 0});
        w.body(ball, 3);
        ball.add<SphereCollider>().setRadius(0.5f);
        auto& ballLog = ball.add<ContactLog>();
        w.steps(int(std::sqrt(2 * h / 9.81f) / w.dt()) + 20);
        ASSERT_EQ(ballLog.count("collisionEnter"), 1) << h;
        float expected = std::sqrt(2 * 9.81f * h);
        const auto& hit = *ballLog.first("collisionEnter");
        EXPECT_EQ(hit.other, "Ground");
        // Ours minus theirs: the ball falls onto the ground.
        // Within what a 0.02 s step can add: one step of gravity and of fall.
        float slack = 0.02f * expected + 2 * 9.81f * w.dt();
        EXPECT_NEAR(hit.relativeVelocity.y, -expected, slack) << h;
        EXPECT_NEAR(groundLog.first("collisionEnter")->relativeVelocity.y, expected, slack);
        ASSERT_FALSE(hit.contacts.empty());
        EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3f);   // from the ground towards the ball
        EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
        // Resting on the ground is no new contact.
        w.steps(50);
        EXPECT_EQ(ballLog.count("collisionEnter"), 1);
        EXPECT_EQ(ballLog.count("collisionExit"), 0);
    }
}

TEST(Physics, CollisionNamesTheOtherSide) {
    PhysicsWorld w;
    Object& ground = w.ground();
    auto& groundLog = ground.add<ContactLog>();
    Object& crate = w.object("Crate", {0, 1, 0});
    auto& rb = w.body(crate, 2);
    w.box(crate, {1, 1, 1});
    w.steps(40);
    ASSERT_EQ(groundLog.count("collisionEnter"), 1);
    EXPECT_EQ(groundLog.first("collisionEnter")->other, "Crate");
    // Lifting it away ends the contact.
    crate.transform().setPosition({0, 5, 0});
    rb.setVelocity({});
    w.steps(2);
    EXPECT_EQ(groundLog.count("collisionExit"), 1);
}

// A crate resting on the ground inside a trigger zone, each side logging what it hears.
struct CrateInZone : PhysicsWorld {
    Object& ground = PhysicsWorld::ground();
    ContactLog& groundLog = ground.add<ContactLog>();
    Object& zone = object("Zone", {0, 1, 0});
    ContactLog& zoneLog = zone.add<ContactLog>();
    Object& crate = object("Crate", {0, 0.5f, 0});
    ContactLog& crateLog = crate.add<ContactLog>();

    CrateInZone() {
        box(zone, {4, 4, 4}).setTrigger(true);
        body(crate, 2);
        box(crate, {1, 1, 1});
    }
    // What every side heard of an exit; a destroyed crate's own log went with it.
    int exits(bool crateAlive = true) const {
        int n = groundLog.count("collisionExit") + zoneLog.count("triggerExit");
        if (crateAlive) n += crateLog.count("collisionExit") + crateLog.count("triggerExit");
        return n;
    }
};

// A collider that goes away ends its contacts without a word to either side; one that comes
// back where it was is a new contact.
TEST(Physics, AColliderThatGoesAwayEndsItsContactsSilently) {
    struct Case {
        const char* name;
        void (*takeAway)(CrateInZone&);
        bool back;        // active again afterwards, still inside
        bool destroyed;   // the crate, and its own log, are gone
    };
    const Case cases[] = {
        {"deactivated", [](CrateInZone& w) { w.crate.setActive(false); }, false, false},
        {"destroyed", [](CrateInZone& w) { w.world.destroy(&w.crate); }, false, true},
        {"reactivated inside", [](CrateInZone& w) { w.crate.setActive(false); }, true, false},
    };
    for (const Case& c : cases) {
        CrateInZone w;
        w.steps(20);
        ASSERT_EQ(w.groundLog.count("collisionEnter"), 1) << c.name;
        ASSERT_EQ(w.zoneLog.count("triggerEnter"), 1) << c.name;

        c.takeAway(w);
        w.steps(5);
        EXPECT_EQ(w.exits(!c.destroyed), 0) << c.name;
        int stays = w.zoneLog.count("triggerStay");
        w.steps(5);
        EXPECT_EQ(w.zoneLog.count("triggerStay"), stays) << c.name << ": the pair is over";
        if (!c.back) continue;

        w.crate.setActive(true);
        w.steps(5);
        EXPECT_EQ(w.groundLog.count("collisionEnter"), 2) << c.name;
        EXPECT_EQ(w.zoneLog.count("triggerEnter"), 2) << c.name;
        EXPECT_EQ(w.crateLog.count("triggerEnter"), 2) << c.name;
        // A real departure still ends with an exit.
        w.crate.transform().setPosition({0, 10, 0});
        w.crate.get<RigidBody>()->setVelocity({});
        w.steps(2);
        EXPECT_EQ(w.zoneLog.count("triggerExit"), 1) << c.name;
        EXPECT_EQ(w.groundLog.count("collisionExit"), 1) << c.name;
    }
}

// Deactivates what enters its volume, as a pickup does.
class Swallow : public Component {
public:
    void onTriggerEnter(Collider& other) override { other.object().setActive(false); }
};

}  // namespace

FG_SCRIPT(Swallow) {}

namespace {

TEST(Physics, ABodySwallowedOnEntryHasNoExitEvenWhenItCrossedInOneStep) {
    ThroughTrigger w(0.05f, 300, 0.1f);   // the crossing's enter and exit come together
    w.gate.add<Swallow>();
    w.steps(3);
    EXPECT_EQ(w.gateLog.count("triggerEnter"), 1);
    EXPECT_EQ(w.gateLog.count("triggerExit"), 0);
    EXPECT_EQ(w.hullLog.count("triggerExit"), 0);
}

// A ball falling through a trigger zone onto the ground: in the step of the impact it
// hears its stay in the zone before the collision, whichever collider came first.
TEST(Physics, AStepsTriggerNotificationsComeBeforeItsCollisions) {
    for (bool zoneFirst : {false, true}) {
        PhysicsWorld w;
        auto zone = [&] { w.box(w.object("Zone", {0, 2, 0}), {4, 4, 4}).setTrigger(true); };
        if (zoneFirst) zone();
        w.ground();
        if (!zoneFirst) zone();
        Object& ball = w.object("Ball", {0, 2, 0});
        w.body(ball);
        ball.add<SphereCollider>().setRadius(0.5f);
        auto& log = ball.add<ContactLog>();
        w.steps(60);
        const ContactLog::Entry* hit = log.first("collisionEnter");
        ASSERT_NE(hit, nullptr) << zoneFirst;
        bool collisionSeen = false;
        for (const ContactLog::Entry& e : log.entries) {
            if (e.step != hit->step) continue;
            collisionSeen |= e.what == "collisionEnter";
            if (e.what == "triggerStay") {
                EXPECT_FALSE(collisionSeen) << "zone created first: " << zoneFirst;
            }
        }
    }
}

// Turns its body dynamic and its mesh convex on the first contact, as breakable scenery does.
class Breakable : public Component {
public:
    int breaks = 0;
    void onCollisionEnter(const Collision& c) override {
        if (c.collider->object().name() != "Ball") return;
        ++breaks;
        object().get<RigidBody>()->setKinematic(false);
        object().get<MeshCollider>()->setConvex(true);
    }
};

}  // namespace

FG_SCRIPT(Breakable) {}

namespace {

TEST(Physics, RebuildingABodyInAHandlerIsNoNewContact) {
    PhysicsWorld w;
    w.ground();
    Object& post = w.object("Post", {0, 2, 0});   // standing on the ground
    auto& rb = w.body(post, 5);
    rb.setKinematic(true);
    MeshDesc cube;
    cube.shape = MeshDesc::Shape::Box;
    cube.size = {1, 4, 1};
    post.add<MeshCollider>().setMesh(cube);
    auto& breakable = post.add<Breakable>();
    auto& log = post.add<ContactLog>();
    Object& ball = w.object("Ball", {0, 5, 0});
    w.body(ball);
    ball.add<SphereCollider>();
    w.steps(100);
    EXPECT_EQ(breakable.breaks, 1);
    EXPECT_FALSE(rb.isKinematic());
    EXPECT_EQ(log.count("collisionExit"), 0);
    EXPECT_NEAR(ball.transform().position().y, 4.5f, 0.05f);   // resting on the post's top
}

}  // namespace
