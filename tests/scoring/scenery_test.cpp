// Trees, signs and the breakable object hit on the fixture course, and the airship.
#include "course.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "scoring/Dirigivel.h"

namespace {

using eng::Vec3;

TEST(Breakables, BreakLooseOnlyForWhatTheyReactTo) {
    struct Row {
        const char* object;
        const char* probe;
        Vec3 aim;   // from the object's origin
        bool breaks;
    };
    const Row rows[] = {
        {"Arvore", "CascoAviao", {0, 5, 0}, true}, {"Arvore", "Asa", {0, 5, 0}, true},
        {"Arvore", "Pedra", {0, 5, 0}, false},     {"Placa", "CascoAviao", {0, 4, 0}, true},
        {"Placa", "Pedra", {0, 4, 0}, false},      {"Caixa", "Pedra", {0, 0, 0}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.object) + " hit by " + r.probe);
        // A fresh course for each row, since an object knocked loose by one row would no longer be
        // fixed for the next.
        Course c;
        eng::Object& o = c.at(r.object);
        auto& body = *o.get<eng::RigidBody>();
        ASSERT_TRUE(body.isKinematic()) << "fixed until hit";
        const Vec3 origin = o.transform().position();
        c.flyThrough(r.probe, origin + r.aim);
        EXPECT_EQ(!body.isKinematic(), r.breaks);
        c.seconds(1.5f);
        // Checks the visible result besides the kinematic flag. The 0.05 allows for tiny shifts,
        // and comparing with Quat{} relies on these objects starting unrotated.
        const bool moved = distance(o.transform().position(), origin) > 0.05f ||
                           !(o.transform().rotation() == eng::Quat{});
        EXPECT_EQ(moved, r.breaks);
    }
}

TEST(Breakables, TreeTakesItsWeightAndTheObjectItsHull) {
    Course c;
    // Read before anything hits the tree, so the weight is already set while it stands fixed.
    EXPECT_FLOAT_EQ(c.at("Arvore").get<eng::RigidBody>()->mass(), 10);
    auto& mesh = *c.at("Caixa").get<eng::MeshCollider>();
    EXPECT_FALSE(mesh.convex()) << "its own triangles while fixed";
    c.flyThrough("Pedra", c.at("Caixa").transform().position());
    EXPECT_TRUE(mesh.convex());
}

// Each test gets its own Course, whose constructor has already run one step.
struct Airship : ::testing::Test {
    Dirigivel& script() { return *c.at("Dirigivel").get<Dirigivel>(); }
    float y() { return c.at("Dirigivel").transform().position().y; }
    Course c;
};

TEST_F(Airship, BobsAmplitudeAboveAndBelowWhereItStarted) {
    // Written out because the ship may have moved in that first step, so its present height isn't
    // a reliable start.
    const float start = 28, a = script().amplitude_Y;
    ASSERT_GT(a, 0);
    c.step();
    EXPECT_LT(y(), start) << "it sets off downwards";
    float low = start, high = start;
    bool turnedUp = false;
    for (int i = 0; i < 600; ++i) {
        const float before = y();
        c.step();
        low = std::min(low, y());
        high = std::max(high, y());
        turnedUp = turnedUp || y() > before;
    }
    EXPECT_TRUE(turnedUp);
    // The ship turns only after passing its limit, so each extreme may overshoot, but by less than
    // 0.1.
    EXPECT_LT(low, start - a);
    EXPECT_GT(low, start - a - 0.1f);
    EXPECT_GE(high, start + a);
    EXPECT_LT(high, start + a + 0.1f);
}

TEST_F(Airship, HoldsStillWhileUnseenAndResumesFromThere) {
    c.steps(40);
    eng::Camera& camera = *c.at("Camera").get<eng::Camera>();
    camera.setEnabled(false);
    // This frame finds the ship unseen and may still move it, so the pose is read afterwards.
    c.step();
    const Vec3 frozen = c.at("Dirigivel").transform().position();
    c.steps(100);
    EXPECT_EQ(c.at("Dirigivel").transform().position(), frozen);
    EXPECT_FALSE(script().enabled());

    camera.setEnabled(true);
    c.step();   // seen again at the end of this frame
    c.step();
    const Vec3 now = c.at("Dirigivel").transform().position();
    EXPECT_NE(now, frozen);
    // A position worked out from elapsed time would have leapt ahead by the 100 unseen steps.
    EXPECT_LT(distance(now, frozen), 0.1f) << "no jump: it goes on from where it stopped";
}

TEST_F(Airship, EasesTowardsItsSetAttitude) {
    script().rotation_z = 12;
    c.seconds(8);
    const Vec3 e = c.at("Dirigivel").transform().eulerAngles();
    EXPECT_NEAR(e.z, 12, 1.5f) << "within about a degree of the set attitude";
    // Euler angles may come back as 0 to 360, so a slight negative tilt reads as, say, 359.2;
    // subtracting 360 gives -0.8, which is within the tolerance.
    EXPECT_NEAR(e.x < 180 ? e.x : e.x - 360, 0, 1.5f);
}

}  // namespace
