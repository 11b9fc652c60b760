// Ray casts: layers, triggers, reach, and what a hit reports.
#include <gtest/gtest.h>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

struct LayerCase {
    int layer;
    uint32_t mask;
    bool hit;
};

class RayLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(RayLayers, MaskSelectsLayers) {
    PhysicsWorld w;
    Object& wall = w.object("Wall", {0, 0, 10});
    wall.setLayer(GetParam().layer);
    w.box(wall, {4, 4, 1});
    RaycastHit hit;
    bool got = w.world.physics().raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, GetParam().mask);
    EXPECT_EQ(got, GetParam().hit);
    EXPECT_EQ(hit.object() != nullptr, GetParam().hit);
}

// Mask 11 is what the aircraft's sensors use: layers 0, 1 and 3.
INSTANTIATE_TEST_SUITE_P(Physics, RayLayers,
                         ::testing::Values(LayerCase{0, 11, true}, LayerCase{1, 11, true},
                                           LayerCase{2, 11, false}, LayerCase{3, 11, true},
                                           LayerCase{4, 11, false}, LayerCase{31, kAllLayers, true},
                                           LayerCase{2, kDefaultRaycastMask, false},
                                           LayerCase{5, kDefaultRaycastMask, true}));

TEST(Physics, RayReportsPointNormalDistanceAndCollider) {
    PhysicsWorld w;
    Object& ground = w.ground(1.5f);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({2, 10, 3}, {0, -5, 0}, hit));   // direction need not be unit
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.object(), &ground);
    EXPECT_EQ(hit.rigidbody(), nullptr);

    EXPECT_FALSE(w.world.physics().raycast({2, 10, 3}, {0, -1, 0}, hit, 8));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.object(), nullptr);
    EXPECT_FALSE(w.world.physics().raycast({2, 10, 3}, {0, 0, 0}, hit));
}

TEST(Physics, RaysPassThroughTriggers) {
    PhysicsWorld w;
    w.ground();
    Object& zone = w.object("Finish", {0, 5, 0});
    w.box(zone, {10, 2, 10}).setTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Ground");
}

TEST(Physics, RayHitsTheRightColliderOfABody) {
    PhysicsWorld w;
    Object& craft = w.object("Craft", {0, 0, 0});
    w.body(craft).setUseGravity(false);
    Object& wing = w.object("Wing", {-3, 0, 0}, &craft.transform());
    w.box(wing, {1, 1, 1});
    Object& tail = w.object("Tail", {3, 0, 0}, &craft.transform());
    w.box(tail, {1, 1, 1});
    tail.setLayer(2);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({3, 10, 0}, {0, -1, 0}, hit, kInfinity, kAllLayers));
    EXPECT_EQ(hit.object(), &tail);
    EXPECT_EQ(hit.rigidbody(), craft.get<RigidBody>());
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The tail's layer is masked out; the ray goes on and misses.
    EXPECT_FALSE(w.world.physics().raycast({3, 10, 0}, {0, -1, 0}, hit, kInfinity, kDefaultRaycastMask));
    ASSERT_TRUE(w.world.physics().raycast({-3, 10, 0}, {0, -1, 0}, hit, kInfinity, kDefaultRaycastMask));
    EXPECT_EQ(hit.object(), &wing);
}

TEST(Physics, RaysSeeWhereBodiesMovedInTheLastStep) {
    PhysicsWorld w;
    Object& crate = w.object("Crate", {0, 0, 0});
    auto& rb = w.body(crate);
    rb.setUseGravity(false);
    w.box(crate, {1, 1, 1});
    rb.setVelocity({100, 0, 0});
    w.steps(1);   // 2 units away from where its bounds were computed
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object(), &crate);
}

TEST(Physics, RaysHitMeshesAndMovedStaticColliders) {
    PhysicsWorld w;
    Object& hill = w.object("Hill", {0, 0, 0});
    MeshDesc terrain;
    terrain.shape = MeshDesc::Shape::Terrain;
    terrain.size = {100, 1, 100};
    terrain.resolution = 16;
    terrain.hills = {Hill{0, 0, 10, 20}};
    hill.add<TerrainCollider>().setMesh(terrain);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, terrainHeight(terrain, 0, 0), 1e-2f);

    hill.transform().setPosition({0, -5, 0});
    w.steps(1);
    ASSERT_TRUE(w.world.physics().raycast({0, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, terrainHeight(terrain, 0, 0) - 5, 1e-2f);
}

}  // namespace

// Whatever bounds the ray enters first, the nearest surface wins: a long box laid across
// the ray and a large sphere passed off centre have bounds that begin well before their
// surfaces, with a small box placed before, between or beyond those surfaces.
TEST(Physics, TheNearestSurfaceWinsWhereverBoundsBegin) {
    struct Case {
        const char* what;
        float smallBoxZ;        // centre of a 1-unit box on the ray (0: none)
        const char* expected;   // object hit
        float distance;
    };
    // Along +z from the origin: the slanted bar (bounds from z 2 to 38) is crossed at
    // z 20 - 0.5 / sin 45; the sphere (centre z 40, radius 5, bounds from z 35) is met
    // 4 units off centre, at z 37.
    const float barFace = 20 - 0.5f * std::sqrt(2.f);
    const Case cases[] = {
        {"nothing but the bar and the sphere", 0, "Bar", barFace},
        {"a box inside the bar's bounds, before it", 10, "Small", 9.5f},
        {"a box just before the bar's face", 18, "Small", 17.5f},
        {"a box beyond the bar", 30, "Bar", barFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        Object& bar = w.object("Bar", {0, 0, 20});
        bar.transform().setRotation(angleAxis(45, Vec3::up()));
        w.box(bar, {1, 1, 50});
        Object& ball = w.object("Ball", {4, 0, 40});
        ball.add<SphereCollider>().setRadius(5);
        if (c.smallBoxZ > 0) w.box(w.object("Small", {0, 0, c.smallBoxZ}), {1, 1, 1});
        RaycastHit hit;
        ASSERT_TRUE(w.world.physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
        ASSERT_NE(hit.object(), nullptr);
        EXPECT_EQ(hit.object()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
    // Past the bar (from beside it): the sphere's surface, not the start of its bounds.
    PhysicsWorld w;
    Object& ball = w.object("Ball", {4, 0, 40});
    ball.add<SphereCollider>().setRadius(5);
    w.box(w.object("Beyond", {0, 0, 38.5f}), {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 0, 25}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &ball);
    EXPECT_NEAR(hit.distance, 12, 1e-3f);
}

// Rays see the world as it is after each change to what can be hit: colliders moved,
// switched off and on, turned into triggers and back, given or relieved of a body,
// destroyed, or added after the first ray. A small crate and a long one (static
// colliders that move keep bounds of two kinds, by size).
TEST(Physics, RaysSeeEachChangeToWhatCanBeHit) {
    struct Change {
        const char* what;
        void (*apply)(PhysicsWorld& w, Object& crate);
        const char* expected;   // what a ray down at x = 0 hits after the change
        const char* aside;      // ... and one down at x = 20
    };
    const Change changes[] = {
        {"nothing", [](PhysicsWorld&, Object&) {}, "Crate", "Ground"},
        {"moved aside by a script", [](PhysicsWorld&, Object& c) { c.transform().setPosition({20, 3, 0}); }, "Ground",
         "Crate"},
        {"switched off", [](PhysicsWorld&, Object& c) { c.setActive(false); }, "Ground", "Ground"},
        {"switched off and on",
         [](PhysicsWorld& w, Object& c) {
             c.setActive(false);
             w.steps(1);
             c.setActive(true);
         },
         "Crate", "Ground"},
        {"made a trigger", [](PhysicsWorld&, Object& c) { c.get<BoxCollider>()->setTrigger(true); }, "Ground", "Ground"},
        {"made a trigger and solid again",
         [](PhysicsWorld& w, Object& c) {
             c.get<BoxCollider>()->setTrigger(true);
             w.steps(1);
             c.get<BoxCollider>()->setTrigger(false);
         },
         "Crate", "Ground"},
        {"given a kinematic body, then moved",
         [](PhysicsWorld& w, Object& c) {
             w.body(c).setKinematic(true);
             w.steps(1);
             c.transform().setPosition({20, 3, 0});
         },
         "Ground", "Crate"},
        {"hung under a kinematic carrier that moves aside",
         [](PhysicsWorld& w, Object& c) {
             Object& carrier = w.object("Carrier", {0, 3, 0});
             w.body(carrier).setKinematic(true);
             c.transform().setParent(&carrier.transform());
             w.steps(1);
             carrier.transform().setPosition({20, 3, 0});
         },
         "Ground", "Crate"},
        {"hung under a carrier, then taken off it",
         [](PhysicsWorld& w, Object& c) {
             Object& carrier = w.object("Carrier", {0, 3, 0});
             w.body(carrier).setKinematic(true);
             c.transform().setParent(&carrier.transform());
             w.steps(1);
             c.transform().setParent(nullptr);
             carrier.transform().setPosition({20, 3, 0});
         },
         "Crate", "Ground"},
        {"destroyed", [](PhysicsWorld& w, Object& c) { w.world.destroy(&c); }, "Ground", "Ground"},
        {"joined by a second crate aside",
         [](PhysicsWorld& w, Object&) { w.box(w.object("Crate", {20, 3, 0}), {2, 2, 2}); }, "Crate", "Crate"},
    };
    for (Vec3 size : {Vec3{2, 2, 2}, Vec3{2, 2, 60}})
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(size.z);
        PhysicsWorld w;
        w.ground();
        Object& crate = w.object("Crate", {0, 3, 0});
        w.box(crate, size);
        RaycastHit hit;
        ASSERT_TRUE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));   // before the change
        ASSERT_EQ(hit.object()->name(), "Crate");
        c.apply(w, crate);
        w.steps(1);
        for (float x : {0.f, 20.f}) {
            ASSERT_TRUE(w.world.physics().raycast({x, 10, 0}, {0, -1, 0}, hit)) << x;
            EXPECT_EQ(hit.object()->name(), x == 0 ? c.expected : c.aside) << x;
        }
    }
}
