// One segment cast again and again while objects come, move, fall through it and go: each
// cast must see the world as it is then, also when the one before it was the same segment
// (the aircraft's downward sensor casts its segment twice in a row, for two layer masks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

using namespace eng;

namespace {

WorldServices bulletServices() {
    WorldServices s;
    s.physics = [](World& w) { return createBulletPhysics(w); };
    return s;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Cast {
    bool found = false;
    std::string object;
    float distance = 0;
    Vec3 normal;
};

TEST(RepeatedRays, EachCastSeesWhatCameMovedOrWentSinceTheLast) {
    debugLog().setEcho(nullptr);
    World world(bulletServices());
    auto make = [&](const std::string& name, Vec3 at, Vec3 size) -> Object& {
        Object& o = world.createObject(name);
        o.transform().setPosition(at);
        o.add<BoxCollider>().setSize(size);
        return o;
    };
    make("Ground", {0, -0.5f, 0}, {200, 1, 200});
    const Vec3 from{0.25f, 10, 0.125f}, down{0, -1, 0};
    auto cast = [&](uint32_t mask = kAllLayers) {
        RaycastHit hit;
        Cast c;
        c.found = world.physics().raycast(from, down, hit, kInfinity, mask);
        c.object = hit.object() ? hit.object()->name() : "";
        c.distance = hit.distance;
        c.normal = hit.normal;
        return c;
    };
    // The segment cast twice, as the sensor does: the same answer both times, and the
    // answer a cast of it gives after some other segment was cast.
    auto castTwice = [&](const char* stage) {
        Cast first = cast(), second = cast(kDefaultRaycastMask);
        RaycastHit other;
        world.physics().raycast({50, 10, 50}, down, other, kInfinity, kAllLayers);
        Cast fresh = cast();
        for (const Cast* c : {&first, &second}) {
            EXPECT_EQ(c->object, fresh.object) << stage;
            EXPECT_TRUE(sameBits(c->distance, fresh.distance)) << stage << ": " << c->distance << " " << fresh.distance;
        }
        return fresh;
    };
    world.frame(1.0 / 60);
    EXPECT_EQ(castTwice("ground only").object, "Ground");

    // A box comes in over the ground: the very next cast meets it.
    Object& box = make("Box", {0, 5, 0}, {2, 1, 2});
    Cast c = cast();
    EXPECT_EQ(c.object, "Box");
    EXPECT_NEAR(c.distance, 4.5f, 1e-4f);
    world.frame(1.0 / 60);
    EXPECT_EQ(castTwice("box in").object, "Box");

    // It moves lower, then out from under the segment.
    box.transform().setPosition({0, 2, 0});
    world.frame(1.0 / 60);
    c = castTwice("box lower");
    EXPECT_EQ(c.object, "Box");
    EXPECT_NEAR(c.distance, 7.5f, 1e-4f);
    box.transform().setPosition({30, 2, 0});
    world.frame(1.0 / 60);
    EXPECT_EQ(castTwice("box aside").object, "Ground");

    // A body falls along the segment onto the ground and comes to rest there: every step
    // of the way, the casts agree with a fresh one.
    Object& crate = make("Crate", {0, 8, 0}, {1, 1, 1});
    crate.add<RigidBody>().setMass(1);
    bool sawCrate = false;
    for (int i = 0; i < 240; ++i) {
        world.frame(1.0 / 60);
        sawCrate = castTwice(("falling, step " + std::to_string(i)).c_str()).object == "Crate" || sawCrate;
    }
    EXPECT_TRUE(sawCrate);
    c = cast();
    EXPECT_EQ(c.object, "Crate");
    EXPECT_NEAR(c.distance, 9, 0.05f);

    // The crate goes: the segment reaches the ground again.
    world.destroy(&crate);
    world.frame(1.0 / 60);
    EXPECT_EQ(castTwice("crate gone").object, "Ground");
}

}  // namespace
