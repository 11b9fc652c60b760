// Concave mesh colliders with equal meshes: each stands at its own scale, and each stays
// solid when the others are gone, however many of them there are.
#include <gtest/gtest.h>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

struct SlabCase {
    const char* name;
    std::vector<float> heights;   // each slab's y scale; the mesh is 1 unit high
    std::vector<bool> removed;    // slabs destroyed before the balls fall
};

void PrintTo(const SlabCase& c, std::ostream* os) { *os << c.name; }

class SharedMeshSlabs : public ::testing::TestWithParam<SlabCase> {};

TEST_P(SharedMeshSlabs, EachBallRestsOnItsOwnSlab) {
    const SlabCase& c = GetParam();
    PhysicsWorld w;
    MeshDesc slab;
    slab.shape = MeshDesc::Shape::Box;
    slab.size = {4, 1, 4};
    std::vector<Object*> slabs;
    std::vector<Object*> balls;
    for (size_t i = 0; i < c.heights.size(); ++i) {
        float x = 10.f * float(i);
        Object& s = w.object("Slab" + std::to_string(i), {x, 0, 0});   // its base at y = -h/2
        s.transform().setLocalScale({1, c.heights[i], 1});
        auto& mesh = s.add<MeshCollider>();
        mesh.setMesh(slab);
        mesh.setConvex(false);
        slabs.push_back(&s);
        Object& ball = w.object("Ball" + std::to_string(i), {x, 6, 0});
        w.body(ball);
        ball.add<SphereCollider>().setRadius(0.5f);
        balls.push_back(&ball);
    }
    w.steps(2);   // every shape built before any goes
    for (size_t i = 0; i < c.removed.size(); ++i)
        if (c.removed[i]) w.world.destroy(slabs[i]);
    w.steps(240);
    for (size_t i = 0; i < balls.size(); ++i) {
        bool gone = i < c.removed.size() && c.removed[i];
        float y = balls[i]->transform().position().y;
        if (gone)
            EXPECT_LT(y, -5.f) << "ball " << i << " fell through the removed slab";
        else
            EXPECT_NEAR(y, 0.5f * c.heights[i] + 0.5f, 0.05f) << "ball " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, SharedMeshSlabs,
                         ::testing::Values(SlabCase{"SameScale", {1, 1, 1}, {}},
                                           SlabCase{"ScalesDiffer", {1, 2, 3}, {}},
                                           SlabCase{"FirstRemoved", {1, 1}, {true, false}},
                                           SlabCase{"LastRemoved", {1, 1}, {false, true}},
                                           SlabCase{"AllButOneRemoved", {2, 2, 2}, {true, false, true}}),
                         [](const ::testing::TestParamInfo<SlabCase>& i) { return std::string(i.param.name); });

}  // namespace
