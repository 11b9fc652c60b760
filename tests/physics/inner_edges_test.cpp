// Contacts with a concave mesh are smoothed across the edges between its triangles (a
// runway's painted top is cut into many small rectangles). The edge data is made when the
// first contact with the mesh asks for it, so bodies landing on a runway, at once or long
// after the runway was built, must end exactly where they did when the data was made with
// the collider. Without the data the same drops end elsewhere (by 0.004 to 0.44).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

// Where four of the twenty dropped bodies end after a second, with the edge data made
// when the runway's collider was built.
struct Landing {
    int body;
    Vec3 end;
};
const Landing kLandings[] = {{8, {-0.9657f, 0.1138f, -26.5542f}},
                             {14, {8.6209f, 0.1657f, 85.7079f}},
                             {18, {13.4359f, 0.2301f, 161.8974f}},
                             {19, {15.1194f, 0.4855f, 184.0568f}}};

class RunwayLandings : public ::testing::TestWithParam<int> {};   // steps before the drop

TEST_P(RunwayLandings, EndWhereTheEdgeDataSendsThem) {
    PhysicsWorld w;
    MeshDesc runway;
    runway.shape = MeshDesc::Shape::Runway;
    runway.size = {30, 1, 400};
    Object& ground = w.object("Runway", {0, -0.5f, 0});   // its top at y = 0
    auto& mesh = ground.add<MeshCollider>();
    mesh.setMesh(runway);
    mesh.setConvex(false);
    w.steps(GetParam());

    // Boxes and balls thrown down across the runway and along it, over its markings.
    std::vector<Object*> bodies;
    for (int k = 0; k < 20; ++k) {
        Object& o = w.object("Body" + std::to_string(k), {-14.f + 1.4f * float(k), 0.6f, -190.f + 19.f * float(k)});
        RigidBody& rb = w.body(o);
        if (k % 2)
            o.add<SphereCollider>().setRadius(0.5f);
        else
            w.box(o, {1, 0.5f, 2});
        rb.setVelocity({3, -2, 15});
        bodies.push_back(&o);
    }
    w.steps(60);
    for (const Landing& l : kLandings) {
        Vec3 p = bodies[size_t(l.body)]->transform().position();
        EXPECT_NEAR(p.x, l.end.x, 1e-3f) << "body " << l.body;
        EXPECT_NEAR(p.y, l.end.y, 1e-3f) << "body " << l.body;
        EXPECT_NEAR(p.z, l.end.z, 1e-3f) << "body " << l.body;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, RunwayLandings, ::testing::Values(0, 240),
                         [](const ::testing::TestParamInfo<int>& i) { return "After" + std::to_string(i.param) + "Steps"; });

}  // namespace
