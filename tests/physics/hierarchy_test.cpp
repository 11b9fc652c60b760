// Colliders on child objects, meshes, scale, copies and re-parenting.
#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "physics_world.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsWorld;

namespace {

// A body whose only collider sits on a child object, as the aircraft's hull does.
struct Craft : PhysicsWorld {
    // The member hides the base class function of the same name, hence the qualified call. Members
    // are initialised in the order declared, so `craft` has to come before `hull` and `rb`, which
    // use it.
    Object& ground = this->PhysicsWorld::ground();
    Object& craft = object("Craft", {0, 3, 0});
    Object& hull = object("Hull", {0, 3, 0}, &craft.transform());
    RigidBody& rb = body(craft, 5);
    Craft() { box(hull, {1, 1, 1}); }
};

TEST(Physics, CollisionsReachTheColliderAndTheBodysObjects) {
    Craft w;
    auto& groundLog = w.ground.add<ContactLog>();
    auto& craftLog = w.craft.add<ContactLog>();
    auto& hullLog = w.hull.add<ContactLog>();
    // The hull's underside starts at 2.5, a fall of about 0.7 s or 36 steps of 0.02 s, which
    // leaves time to settle.
    w.steps(60);
    for (ContactLog* log : {&craftLog, &hullLog}) {
        ASSERT_EQ(log->count("collisionEnter"), 1);
        EXPECT_EQ(log->first("collisionEnter")->other, "Ground");
    }
    ASSERT_EQ(groundLog.count("collisionEnter"), 1);
    // The ground is told the object that carries the collider, not the one that carries the body.
    EXPECT_EQ(groundLog.first("collisionEnter")->other, "Hull");
    EXPECT_NEAR(w.hull.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(w.hull.get<BoxCollider>()->attachedRigidbody(), &w.rb);
}

TEST(Physics, ATriggerOnABodyMovesWithIt) {
    Craft w;
    Object& sensor = w.object("Sensor", {0, 2, 0}, &w.craft.transform());   // 1 below the hull's centre
    w.box(sensor, {0.2f, 0.2f, 0.2f}).setTrigger(true);
    auto& sensorLog = sensor.add<ContactLog>();
    auto& craftLog = w.craft.add<ContactLog>();
    Object& post = w.object("Post", {3, 0.5f, 0});
    w.box(post, {1, 1, 1});
    w.steps(60);
    // The sensor ends up inside the ground below the resting hull.
    ASSERT_EQ(sensorLog.count("triggerEnter"), 1);
    EXPECT_EQ(sensorLog.first("triggerEnter")->other, "Ground");
    // The body's object hears of the trigger on its child as well, though it has no collider
    // itself.
    EXPECT_EQ(craftLog.count("triggerEnter"), 1);
    EXPECT_GT(sensorLog.count("triggerStay"), 10);
    // A trigger does not hold its body up.
    EXPECT_NEAR(w.hull.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(sensor.get<BoxCollider>()->attachedRigidbody(), &w.rb);
}

TEST(Physics, DetachedChildCollidersStayBehind) {
    Craft w;
    Object& wing = w.object("Wing", {2, 3, 0}, &w.craft.transform());
    w.box(wing, {1, 0.2f, 1});
    // The body is already falling when the wing is let go, so the wing starts from a moving
    // parent.
    w.steps(5);
    // The world position has to survive this: with its local offset kept instead, the wing would
    // drop to y = 0 and fail the check below.
    wing.transform().setParent(nullptr);
    w.steps(60);
    EXPECT_EQ(wing.get<BoxCollider>()->attachedRigidbody(), nullptr);
    float wingY = wing.transform().position().y;
    EXPECT_GT(wingY, 2.5f);   // static where it was let go
    RaycastHit hit;
    // The ray starts above both the wing and the ground, so hitting the wing first proves its
    // collider stayed up there with it.
    ASSERT_TRUE(w.world.physics().raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object(), &wing);
    EXPECT_NEAR(w.hull.transform().position().y, 0.5f, 0.03f);   // the body fell on
}

TEST(Physics, AddingABodyClaimsTheCollidersBelow) {
    PhysicsWorld w;
    w.ground();
    Object& crate = w.object("Crate", {0, 3, 0});
    Object& lid = w.object("Lid", {0, 3.6f, 0}, &crate.transform());
    w.box(crate, {1, 1, 1});
    w.box(lid, {1, 0.2f, 1});
    // Without a body above them both colliders are static, so nothing falls in these steps.
    w.steps(2);
    EXPECT_EQ(lid.get<BoxCollider>()->attachedRigidbody(), nullptr);
    auto& rb = w.body(crate, 3);
    w.steps(80);
    EXPECT_EQ(lid.get<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // The lid keeps its offset of 0.6 above the crate's centre: 0.5 + 0.6 = 1.1.
    EXPECT_NEAR(lid.transform().position().y, 1.1f, 0.03f);
}

TEST(Physics, CopiesSimulateOnTheirOwn) {
    Craft w;
    w.rb.setVelocity({2, 0, 0});
    w.steps(1);
    // A body switched off and on keeps its velocity; a copy of it starts at rest.
    w.craft.setActive(false);
    w.craft.setActive(true);
    EXPECT_FLOAT_EQ(w.rb.velocity().x, 2);
    // Placed 10 units away so that the two do not touch. The copy landing at x = 10 shows it took
    // no sideways velocity along, while the original drifts on.
    Object* copy = w.world.instantiate(w.craft, {10, 3, 0}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    w.steps(60);
    auto* copyBody = copy->get<RigidBody>();
    ASSERT_NE(copyBody, &w.rb);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(w.craft.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(copy->transform().position().x, 10, 0.01f);
    EXPECT_GT(w.craft.transform().position().x, 0.5f);
}

TEST(Physics, MeshColliderTakesTheRenderersMesh) {
    PhysicsWorld w;
    Object& rock = w.object("Rock", {0, 0, 0});
    MeshDesc sphere;
    sphere.shape = MeshDesc::Shape::Sphere;
    sphere.radius = 2;
    sphere.segments = 24;
    rock.add<MeshRenderer>().setMesh(sphere);
    // No mesh is set on the collider, so it has to take the one given to the renderer beside it.
    rock.add<MeshCollider>();
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    // The mesh is made of flat facets, so its top may lie slightly off the true radius of 2.
    EXPECT_NEAR(hit.point.y, 2, 0.02f);
}

TEST(Physics, ARingKeepsItsHoleUntilMadeConvex) {
    PhysicsWorld w;
    Object& ring = w.object("Ring", {0, 0, 0});
    w.body(ring).setKinematic(true);
    MeshDesc torus;
    torus.shape = MeshDesc::Shape::Torus;
    torus.radius = 3;
    torus.radius2 = 0.4f;
    ring.add<MeshCollider>().setMesh(torus);
    RaycastHit hit;
    // The ray runs down the axis. The tube's inner edge is at 3 - 0.4 = 2.6, so it passes through
    // the hole, while the next ray, at x = 3, meets the tube itself.
    EXPECT_FALSE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(w.world.physics().raycast({3, 10, 0}, {0, -1, 0}, hit));
    ring.get<MeshCollider>()->setConvex(true);
    // The convex hull spans the hole at the height of the tube's top, 0.4. There is no step in
    // between, so the query has to see the new shape at once.
    ASSERT_TRUE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.4f, 0.05f);
}

TEST(Physics, CollidersScaleWithTheirObjects) {
    PhysicsWorld w;
    Object& parent = w.object("Parent", {0, 0, 0});
    parent.transform().setLocalScale({2, 3, 2});
    Object& block = w.object("Block", {0, 0, 0}, &parent.transform());
    auto& box = w.box(block, {1, 1, 1});
    box.setCenter({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3 + 1.5f, 1e-2f);   // centre 1 * 3 up, half height 0.5 * 3
    // Aimed at the box's centre height, 3. The half width of 0.5 is doubled by the parent's scale,
    // so the side is at x = 1.
    ASSERT_TRUE(w.world.physics().raycast({10, 3, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 1, 1e-2f);
    // The bounds have to agree with what the rays hit, within a wider tolerance.
    Bounds b = box.bounds();
    EXPECT_NEAR(b.max.y, 4.5f, 0.05f);
    EXPECT_NEAR(b.min.x, -1, 0.05f);
}

TEST(Physics, ChildCollidersMovedByScriptsMoveOnTheirBody) {
    PhysicsWorld w;
    Object& craft = w.object("Craft", {0, 0, 0});
    // Without gravity the craft stays at the origin, so the rays can use fixed world coordinates.
    w.body(craft).setUseGravity(false);
    w.box(craft, {1, 1, 1});
    Object& blade = w.object("Blade", {0, 0, 2}, &craft.transform());
    w.box(blade, {0.2f, 2, 0.2f});
    w.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 10, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object(), &blade);
    // Moves the collider within its body, from 2 in front to 2 behind; the step that follows comes
    // before the new place is queried.
    blade.transform().setLocalPosition({0, 0, -2});
    w.steps(1);
    // The craft's own box reaches to z = 0.5, so a hit at z = 2 could come only from a blade left
    // at its old place.
    EXPECT_FALSE(w.world.physics().raycast({0, 10, 2}, {0, -1, 0}, hit));
    ASSERT_TRUE(w.world.physics().raycast({0, 10, -2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object(), &blade);
}

}  // namespace
