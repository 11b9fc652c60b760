// Rays and wheels on long, rotated and nested boxes, on spheres and capsules: every hit
// lies on the surface, however large the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

constexpr int kRays = 97;

// Where along the box ray i of kRays falls: spread over 96% of the length.
float along(float length, int i) { return length * (-0.48f + 0.96f * float(i) / float(kRays - 1)); }

// Straight down onto a long slab whose top is at y = 2. Bullet's convex cast missed some of
// these rays, or stopped centimetres below the top, once the box was a few hundred long.
class LongBoxRays : public ::testing::TestWithParam<float> {};

TEST_P(LongBoxRays, EveryRayAlongTheTopHitsTheTop) {
    float len = GetParam();
    PhysicsWorld w;
    Vec3 centre{len * 0.25f, 1.5f, 30};
    Object& slab = w.object("Slab", centre);
    w.box(slab, {len, 1, 4});
    std::string wrong;
    for (int i = 0; i < kRays; ++i) {
        Vec3 origin{centre.x + along(len, i), 12, 30.7f};
        RaycastHit hit;
        bool got = w.world.physics().raycast(origin, {0, -1, 0}, hit);
        bool exact = got && hit.object() == &slab && std::fabs(hit.point.y - 2) < 1e-4f &&
                     std::fabs(hit.distance - 10) < 1e-4f && std::fabs(hit.normal.y - 1) < 1e-6f &&
                     std::fabs(hit.point.x - origin.x) < 1e-3f;
        if (!exact) {
            wrong += " " + std::to_string(origin.x);
            wrong += got ? "(y " + std::to_string(hit.point.y) + ", normal y " + std::to_string(hit.normal.y) + ")"
                         : "(miss)";
        }
    }
    EXPECT_TRUE(wrong.empty()) << "rays at x:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(Physics, LongBoxRays, ::testing::Values(10.f, 100.f, 400.f, 1000.f, 5000.f));

// A ray at one face of a rotated box, from 7 units out, tilted by `tilt` degrees about the
// face's second tangent and offset along its first.
struct FaceCase {
    const char* name;
    Vec3 euler;      // box rotation
    Vec3 size;
    Vec3 face;       // outward normal in the box's axes
    Vec3 tangent;    // in the box's axes, across the face
    float offset;    // along the tangent
    float tilt;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class RotatedBoxRays : public ::testing::TestWithParam<FaceCase> {};

TEST_P(RotatedBoxRays, HitTheFaceAtItsSurface) {
    const FaceCase& c = GetParam();
    PhysicsWorld w;
    Vec3 centre{40, 3, -20};
    Object& block = w.object("Block", centre);
    block.transform().setRotation(fromEuler(c.euler));
    w.box(block, c.size);
    Quat q = block.transform().rotation();
    Vec3 n = q * c.face, t = q * c.tangent, side = cross(n, t);
    float half = 0.5f * std::fabs(dot(scale(c.size, c.face), c.face));
    Vec3 aim = centre + n * half + t * c.offset;   // the point on the face
    Vec3 dir = angleAxis(c.tilt, side) * -n;
    float expected = 7 / std::cos(c.tilt * 0.0174532925f);
    Vec3 origin = aim - dir * expected;

    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast(origin, dir, hit));
    EXPECT_EQ(hit.object(), &block);
    EXPECT_NEAR(hit.distance, expected, 2e-3f);
    EXPECT_NEAR(distance(hit.point, aim), 0, 2e-3f);
    EXPECT_NEAR(dot(hit.point - centre, n), half, 1e-3f);   // on the face's plane
    EXPECT_NEAR(dot(hit.normal, n), 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RotatedBoxRays,
    ::testing::Values(FaceCase{"YawedTop", {0, 37, 0}, {800, 1, 6}, {0, 1, 0}, {1, 0, 0}, 180, 0},
                      FaceCase{"RolledTop", {0, 0, 10}, {800, 1, 6}, {0, 1, 0}, {1, 0, 0}, -180, 0},
                      FaceCase{"PitchedTopAlongZ", {-20, 0, 0}, {6, 1, 800}, {0, 1, 0}, {0, 0, 1}, 190, 0},
                      FaceCase{"TiltedRayOnTop", {5, 40, 15}, {800, 2, 10}, {0, 1, 0}, {1, 0, 0}, 150, 35},
                      FaceCase{"FarEnd", {5, 40, 15}, {800, 2, 10}, {1, 0, 0}, {0, 0, 1}, 3, 0},
                      FaceCase{"LongSide", {5, 40, 15}, {800, 2, 10}, {0, 0, -1}, {1, 0, 0}, -170, 25},
                      FaceCase{"UpsideDownBottom", {180, 0, 0}, {600, 1, 6}, {0, -1, 0}, {1, 0, 0}, 250, 10}),
    [](const ::testing::TestParamInfo<FaceCase>& i) { return std::string(i.param.name); });

// A long deck box, turned and squashed, on a scaled and turned body; above it, parts of the
// same body: a convex mesh and a box on a layer the default mask leaves out.
struct Carrier : PhysicsWorld {
    Object& root = object("Carrier", {5, 2, -3});
    Object& deck = object("Deck", {0, 0, 0}, &root.transform());
    Object& cargo = object("Cargo", {0, 0, 0}, &deck.transform());
    Object& cone = object("Cone", {0, 0, 0}, &deck.transform());
    BoxCollider& deckBox = box(deck, {300, 1, 3});
    Carrier() {
        body(root).setUseGravity(false);
        root.transform().setRotation(angleAxis(30, Vec3::up()));
        root.transform().setLocalScale({2, 2, 2});
        deck.transform().setLocalPosition({0, 1, 0});
        deck.transform().setLocalRotation(angleAxis(5, Vec3::forward()));
        deck.transform().setLocalScale({1, 0.5f, 1});
        deckBox.setCenter({0, 0.2f, 0});
        // World sizes: the deck 600 x 1 x 6, the cargo 8 x 1 x 4, both 3 above the deck's origin.
        cargo.transform().setLocalPosition({100, 3, 0});
        cargo.setLayer(2);
        box(cargo, {4, 1, 2});
        cone.transform().setLocalPosition({-100, 3, 0});
        MeshDesc mesh;
        mesh.shape = MeshDesc::Shape::Cone;
        mesh.radius = 1;
        mesh.height = 2;
        mesh.segments = 24;
        auto& hull = cone.add<MeshCollider>();
        hull.setMesh(mesh);
        hull.setConvex(true);
    }
    Vec3 up() const { return deck.transform().up(); }
    Vec3 deckAlong() const { return deck.transform().right(); }
    // The middle of the deck's top face: half its world height (1 * 0.5 * 2) above its centre.
    Vec3 deckTop() const { return deck.transform().transformPoint(deckBox.center()) + up() * 0.5f; }
};

TEST(Physics, RaysAlongABoxInABodyHitItsTop) {
    Carrier w;
    std::string wrong;
    for (int i = 0; i < kRays; ++i) {
        float x = along(600, i);
        if (std::fabs(x) > 180 && std::fabs(x) < 220) continue;   // under the cargo and the cone
        Vec3 aim = w.deckTop() + w.deckAlong() * x;
        RaycastHit hit;
        bool got = w.world.physics().raycast(aim + w.up() * 5, -w.up(), hit);
        bool exact = got && hit.object() == &w.deck && hit.rigidbody() == w.root.get<RigidBody>() &&
                     std::fabs(hit.distance - 5) < 1e-3f && distance(hit.point, aim) < 1e-3f &&
                     dot(hit.normal, w.up()) > 1 - 1e-5f;
        if (!exact) wrong += " " + std::to_string(x) + (got ? "(" + std::to_string(hit.distance) + ")" : "(miss)");
    }
    EXPECT_TRUE(wrong.empty()) << "rays at:" << wrong;
}

TEST(Physics, RaysOnABodyHitItsOtherPartsAndSkipMaskedOnes) {
    Carrier w;
    Vec3 cargoTop = w.cargo.transform().position() + w.up() * 0.5f;
    Vec3 origin = cargoTop + w.up() * 20;
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast(origin, -w.up(), hit, kInfinity, kAllLayers));
    EXPECT_EQ(hit.object(), &w.cargo);
    EXPECT_NEAR(hit.distance, 20, 1e-3f);
    // The cargo's layer is masked out: the deck beneath it, whose top is 0.2 + 0.5 above its
    // origin where the cargo's is 3 + 0.5.
    ASSERT_TRUE(w.world.physics().raycast(origin, -w.up(), hit));
    EXPECT_EQ(hit.object(), &w.deck);
    EXPECT_NEAR(hit.distance, 22.8f, 1e-3f);
    EXPECT_NEAR(dot(hit.normal, w.up()), 1, 1e-5f);

    // The cone, a convex mesh, goes through Bullet's own test: its tip is 1 above its centre.
    Vec3 tip = w.cone.transform().position() + w.up();
    ASSERT_TRUE(w.world.physics().raycast(tip + w.up() * 10, -w.up(), hit));
    EXPECT_EQ(hit.object(), &w.cone);
    EXPECT_NEAR(hit.distance, 10, 0.05f);
}

TEST(Physics, RaysOnASphereAndACapsuleHitTheirSurface) {
    PhysicsWorld w;
    Vec3 centre{0, -400, 50};
    Object& planet = w.object("Planet", centre);
    planet.add<SphereCollider>().setRadius(400);
    Object& pipe = w.object("Pipe", {0, 10, -600});
    pipe.transform().setRotation(angleAxis(20, Vec3::up()));
    auto& capsule = pipe.add<CapsuleCollider>();
    capsule.setDirection(0);
    capsule.setHeight(2000);
    capsule.setRadius(1.5f);

    for (int i = 0; i < kRays; ++i) {
        float x = along(700, i);
        RaycastHit hit;
        ASSERT_TRUE(w.world.physics().raycast({x, 50, 50}, {0, -1, 0}, hit)) << x;
        EXPECT_EQ(hit.object(), &planet);
        EXPECT_NEAR(hit.point.y, centre.y + std::sqrt(400 * 400 - x * x), 2e-3f) << x;
        EXPECT_NEAR(dot(hit.normal, normalize(hit.point - centre)), 1, 1e-6f) << x;

        Vec3 axis = pipe.transform().right();
        Vec3 top = pipe.transform().position() + axis * along(1990, i) + Vec3::up() * 1.5f;
        ASSERT_TRUE(w.world.physics().raycast(top + Vec3::up() * 5, {0, -1, 0}, hit)) << i;
        EXPECT_EQ(hit.object(), &pipe);
        EXPECT_NEAR(hit.distance, 5, 1e-3f) << i;
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f) << i;
    }
    // Along the axis onto the rounded end, and from the side below the top line.
    Vec3 axis = pipe.transform().right();
    Vec3 end = pipe.transform().position() + axis * 1000;
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast(end + axis * 30, -axis, hit));
    EXPECT_NEAR(hit.distance, 30, 1e-3f);
    EXPECT_NEAR(dot(hit.normal, axis), 1, 1e-5f);
    Vec3 side = cross(Vec3::up(), axis);
    Vec3 origin = pipe.transform().position() + axis * 600 + side * 10 + Vec3::up() * 0.9f;
    ASSERT_TRUE(w.world.physics().raycast(origin, -side, hit));
    EXPECT_NEAR(hit.distance, 10 - 1.2f, 1e-3f);   // sqrt(1.5^2 - 0.9^2)
    EXPECT_NEAR(dot(hit.normal, side * 0.8f + Vec3::up() * 0.6f), 1, 1e-4f);
}

TEST(Physics, RaysStartingInsideAShapeLeaveIt) {
    PhysicsWorld w;
    Object& wall = w.object("Wall", {0, 0, 20});
    w.box(wall, {10, 10, 1});
    Object& crate = w.object("Crate", {0, 0, 0});
    w.box(crate, {2, 2, 2});
    Object& ball = w.object("Ball", {0, 0, 10});
    ball.add<SphereCollider>().setRadius(1);
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &ball);
    ASSERT_TRUE(w.world.physics().raycast({0, 0.5f, 10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
}

// Boxes in the same place: the one made first is hit, whichever of them the broadphase's
// tree has seen move last.
TEST(Physics, EqualHitsGoToTheFirstCollider) {
    for (bool moveFirst : {false, true}) {
        PhysicsWorld w;
        Object& first = w.object("First", {0, 0, 0});
        w.box(first, {4, 1, 4});
        Object& second = w.object("Second", {0, 0, 0});
        w.box(second, {4, 1, 4});
        for (int i = 0; i < 20; ++i) w.object("Filler", {float(i) * 3 - 30, 0.f, 8.f}).add<BoxCollider>();
        Object& moved = moveFirst ? first : second;
        for (int i = 0; i < 3; ++i) {
            RaycastHit hit;
            ASSERT_TRUE(w.world.physics().raycast({0.5f, 10, 0.5f}, {0, -1, 0}, hit));
            EXPECT_EQ(hit.object(), &first) << moveFirst << " " << i;
            moved.transform().setPosition({0, float(i + 1) * 1e-3f, 0});
            moved.transform().setPosition({0, 0, 0});
            w.steps(1);
        }
    }
}

TEST(Physics, UnlimitedRaysStopAtTenThousandUnits) {
    PhysicsWorld w;
    Object& near = w.object("Near", {0, 0, 9990});
    w.box(near, {4, 4, 1});
    Object& far = w.object("Far", {10, 0, 10010});
    w.box(far, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &near);
    EXPECT_NEAR(hit.distance, 9989.5f, 1e-2f);
    EXPECT_FALSE(w.world.physics().raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(w.world.physics().raycast({10, 0, 0}, {0, 0, 1}, hit, 20000));
}

// A 300 kg chassis on three wheels, standing at `x` along a slab `length` long whose top
// is at y = 0: each wheel carries a third of the weight.
struct WheelsCase {
    float length;
    float x;
};

void PrintTo(const WheelsCase& c, std::ostream* os) { *os << "length " << c.length << " at " << c.x; }

class WheelsOnALongBox : public ::testing::TestWithParam<WheelsCase> {};

TEST_P(WheelsOnALongBox, CarryTheWeightOnTheTop) {
    const WheelsCase& c = GetParam();
    PhysicsWorld w;
    Object& slab = w.object("Slab", {0, -0.5f, 0});
    w.box(slab, {c.length, 1, 20});
    Object& chassis = w.object("Chassis", {c.x, 1.2f, 0});
    w.body(chassis, 300);
    w.box(chassis, {2, 0.5f, 4});
    std::vector<WheelCollider*> wheels;
    for (Vec3 p : {Vec3{0, 0, 1.6f}, Vec3{-0.9f, 0, -0.8f}, Vec3{0.9f, 0, -0.8f}}) {
        Object& o = w.object("Wheel", chassis.transform().transformPoint(p), &chassis.transform());
        auto& wc = o.add<WheelCollider>();
        wc.setRadius(0.4f);
        wc.setSuspensionDistance(0.5f);
        wc.setCenter({0, -0.2f, 0});
        wheels.push_back(&wc);
    }
    float lowest = 10;
    for (int i = 0; i < 150; ++i) {
        w.steps(1);
        lowest = std::min(lowest, chassis.transform().position().y);
    }
    const float weight = 300 * 9.81f;
    for (WheelCollider* wc : wheels) {
        WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_EQ(hit.collider->object().name(), "Slab");
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
        EXPECT_NEAR(hit.force, weight / 3, 0.03f * weight / 3);
    }
    // The springs hold the chassis up: its box never reaches the slab (at y = 0.25).
    EXPECT_GT(lowest, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Physics, WheelsOnALongBox,
                         ::testing::Values(WheelsCase{20, 0}, WheelsCase{1000, -150}, WheelsCase{1000, 330},
                                           WheelsCase{5000, -1800}, WheelsCase{5000, 2300}));

}  // namespace
