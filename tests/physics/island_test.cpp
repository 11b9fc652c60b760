// Bodies resting on each other share an island: waking one wakes what rests on it, also
// after colliders came and went while they slept (which renumbers Bullet's objects).
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "tests/physics/physics_world.h"

namespace physics_test {
namespace {

using namespace eng;

struct IslandCase {
    const char* name;
    bool removeEarlier;   // a body added before the stack goes while it sleeps
    bool addStatic;       // a static collider comes while it sleeps
};

class RestingStack : public testing::TestWithParam<IslandCase> {};

TEST_P(RestingStack, WakesTogetherWhenItsBottomIsPushed) {
    const IslandCase& c = GetParam();
    PhysicsWorld w;
    w.ground();
    Object& early = w.object("Early", {30, 0.5f, 0});
    w.body(early, 1);
    w.box(early, {1, 1, 1});
    Object& bottom = w.object("Bottom", {0, 0.5f, 0});
    RigidBody& bottomBody = w.body(bottom, 4);
    w.box(bottom, {2, 1, 2});
    Object& top = w.object("Top", {0, 1.5f, 0});
    w.body(top, 1);
    w.box(top, {1, 1, 1});
    w.steps(400);   // long enough for the stack to fall asleep
    const Vec3 restingTop = top.transform().position();
    if (c.removeEarlier) w.world.destroy(&early);
    if (c.addStatic) w.box(w.object("Wall", {-30, 2, 0}), {1, 4, 1});
    w.steps(2);
    bottomBody.setVelocity({4, 0, 0});
    w.steps(30);
    // Friction carries the top box along with the one under it.
    EXPECT_GT(top.transform().position().x - restingTop.x, 0.1f) << c.name << " bottom at " << bottom.transform().position().x;
}

INSTANTIATE_TEST_SUITE_P(Islands, RestingStack,
                         testing::Values(IslandCase{"AsPlaced", false, false},
                                         IslandCase{"AfterARemoval", true, false},
                                         IslandCase{"AfterAStaticCame", false, true},
                                         IslandCase{"AfterBoth", true, true}),
                         [](const testing::TestParamInfo<IslandCase>& i) { return i.param.name; });

}  // namespace
}  // namespace physics_test
