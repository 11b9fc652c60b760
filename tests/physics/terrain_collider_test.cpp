// A terrain collider is the drawn surface: rays straight down land on the triangulated
// height at any point of a cell (either triangle of either diagonal), with the facet's
// normal, whatever the object's position and scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_world.h"

using namespace eng;
using physics_test::PhysicsWorld;

namespace {

struct TerrainCase {
    const char* name;
    Vec3 position;
    Vec3 scale;
    int resolution;
    Vec3 size;
};

// Coarse cells on steep hills, so a wrong diagonal, offset or spacing is centimetres off.
MeshDesc hills(const TerrainCase& c) {
    MeshDesc d;
    d.shape = MeshDesc::Shape::Terrain;
    d.size = c.size;
    d.resolution = c.resolution;
    d.base = -2;
    d.hills = {Hill{0, 0, 18, 15}, Hill{-25, 20, 9, 10}, Hill{30, -15, -6, 12}};
    return d;
}

// The facet's normal at local (x, z): the gradient of the triangulated height.
Vec3 facetNormal(const MeshDesc& d, float x, float z) {
    const float e = 1e-3f;
    float h = terrainHeight(d, x, z);
    float dx = (terrainHeight(d, x + e, z) - h) / e, dz = (terrainHeight(d, x, z + e) - h) / e;
    return normalize(Vec3{-dx, 1, -dz});
}

class TerrainCollider_ : public ::testing::TestWithParam<TerrainCase> {};

TEST_P(TerrainCollider_, RaysDownLandOnTheDrawnFacets) {
    const TerrainCase& c = GetParam();
    PhysicsWorld w;
    Object& ground = w.object("Ground", c.position);
    ground.transform().setLocalScale(c.scale);
    MeshDesc d = hills(c);
    ground.add<TerrainCollider>().setMesh(d);
    // Points spread over many cells at fractions that fall on both sides of both diagonals.
    int probes = 0;
    for (float fx = -0.47f; fx < 0.47f; fx += 0.0731f)
        for (float fz = -0.46f; fz < 0.47f; fz += 0.0693f) {
            float x = fx * d.size.x, z = fz * d.size.z;
            Vec3 world = c.position + Vec3{x * c.scale.x, 0, z * c.scale.z};
            float expected = c.position.y + terrainHeight(d, x, z) * c.scale.y;
            RaycastHit hit;
            ASSERT_TRUE(w.world.physics().raycast(world + Vec3{0, 200, 0}, {0, -1, 0}, hit, 1000))
                << x << ", " << z;
            EXPECT_NEAR(hit.point.y, expected, 2e-3f) << "at " << x << ", " << z;
            Vec3 n = facetNormal(d, x, z);
            Vec3 scaled = normalize(Vec3{n.x / c.scale.x, n.y / c.scale.y, n.z / c.scale.z});
            EXPECT_GT(dot(hit.normal, scaled), 0.999f) << "at " << x << ", " << z;
            ++probes;
        }
    EXPECT_GT(probes, 150);
}

INSTANTIATE_TEST_SUITE_P(
    Terrains, TerrainCollider_,
    ::testing::Values(TerrainCase{"AtTheOrigin", {0, 0, 0}, {1, 1, 1}, 9, {100, 0, 100}},
                      TerrainCase{"MovedAndOblong", {40, -7, 300}, {1, 1, 1}, 12, {90, 0, 140}},
                      TerrainCase{"Scaled", {-10, 3, 5}, {2, 0.5f, 1.5f}, 10, {80, 0, 80}}),
    [](const ::testing::TestParamInfo<TerrainCase>& i) { return std::string(i.param.name); });

// A ball let go above a hillside comes to rest on the surface, not in it or above it.
TEST(TerrainCollider, ABallSettlesOnTheSurface) {
    PhysicsWorld w;
    TerrainCase c{"", {0, 0, 0}, {1, 1, 1}, 40, {100, 0, 100}};
    MeshDesc d = hills(c);
    d.hills = {Hill{0, 0, 3, 40}};   // a gentle dome: the ball stays near its top
    w.object("Ground", {}).add<TerrainCollider>().setMesh(d);
    Object& ball = w.object("Ball", {0.3f, 6, -0.2f});
    w.body(ball, 1);
    ball.add<SphereCollider>().setRadius(0.5f);
    w.steps(250);
    Vec3 p = ball.transform().position();
    EXPECT_NEAR(p.y - 0.5f, terrainHeight(d, p.x, p.z), 0.03f);
}

// Bodies let go high above a moved, scaled field first touch it where its surface is, on
// a narrow spike's top as on open slopes: a body's only shape (a ball) or the one part of
// its compound (a capsule beside the body's origin, like the aircraft's).
TEST(TerrainCollider, FallingBodiesFirstTouchTheSurfaceWhereItIs) {
    struct Drop {
        float x, z;   // the field's own coordinates
        bool part;    // an offset capsule rather than a ball
    };
    const Vec3 at{30, -5, 10}, scale{2, 1, 0.5f};
    PhysicsWorld w;
    TerrainCase c{"", at, scale, 40, {100, 0, 100}};
    MeshDesc d = hills(c);
    d.hills.push_back(Hill{20, -30, 25, 4});   // spikes a cell or two wide
    d.hills.push_back(Hill{-20, -30, 25, 4});
    Object& ground = w.object("Ground", at);
    ground.transform().setLocalScale(scale);
    ground.add<TerrainCollider>().setMesh(d);
    const Drop drops[] = {{20, -30, false}, {-20, -30, true}, {0, 0, false}, {-25, 20, true}, {33, 12, false}};
    std::vector<physics_test::ContactLog*> logs;
    for (const Drop& drop : drops) {
        Vec3 p = at + Vec3{drop.x * scale.x, 60, drop.z * scale.z};
        Object& o = w.object("Faller", drop.part ? p - Vec3{1.5f, 0, 0} : p);
        w.body(o, 1);
        if (drop.part) {
            Object& hull = w.object("Hull", p, &o.transform());
            hull.add<CapsuleCollider>().setRadius(0.4f);
        } else {
            o.add<SphereCollider>().setRadius(0.5f);
        }
        logs.push_back(&o.add<physics_test::ContactLog>());
    }
    w.steps(200);
    for (size_t k = 0; k < logs.size(); ++k) {
        const physics_test::ContactLog::Entry* e = logs[k]->first("collisionEnter");
        ASSERT_NE(e, nullptr) << "drop " << k;
        ASSERT_FALSE(e->contacts.empty());
        Vec3 q = e->contacts[0].point;
        float surface = at.y + terrainHeight(d, (q.x - at.x) / scale.x, (q.z - at.z) / scale.z) * scale.y;
        EXPECT_NEAR(q.y, surface, 0.75f) << "drop " << k;   // a fast landing: within a radius
        EXPECT_GT(q.y, at.y + terrainHeight(d, drops[k].x, drops[k].z) * scale.y - 1.5f) << "drop " << k;
    }
}

// Where a straight segment first meets the drawn surface, found by marching along it in
// centimetre steps and halving the last one; -1 when it never does.
float firstMeeting(const MeshDesc& d, Vec3 from, Vec3 dir, float reach) {
    auto below = [&](float t) {
        Vec3 p = from + dir * t;
        if (std::fabs(p.x) > 0.5f * d.size.x || std::fabs(p.z) > 0.5f * d.size.z) return false;
        return p.y <= terrainHeight(d, p.x, p.z);
    };
    const float step = 0.01f;
    for (float t = 0; t <= reach; t += step) {
        if (!below(t)) continue;
        float lo = std::max(0.f, t - step), hi = t;
        for (int k = 0; k < 30; ++k) (below(0.5f * (lo + hi)) ? hi : lo) = 0.5f * (lo + hi);
        return hi;
    }
    return -1;
}

// Rays across the terrain rather than down onto it: long, nearly level ones that pass a
// hair above a summit or just clip it, climb or sink across many cells, or start low in a
// valley. Each meets the surface where the drawn triangles put it, or misses it. The walk
// passes over cells whose corners are all below the ray, so some rays run along grid
// lines, through grid vertices, or just beside a hilltop on a cell's far corner; some are
// on a grid of 21 cells, where no vertex sits on the summit.
TEST(TerrainCollider, RaysAcrossTheHillsMeetTheSurfaceFirstWhereItIs) {
    const MeshDesc grid24 = hills({"", {}, {1, 1, 1}, 24, {120, 0, 120}});
    const float summit = terrainHeight(grid24, 0, 0);
    const float smallTop = terrainHeight(grid24, -25, 20);   // a grid vertex
    struct Ray {
        const char* what;
        Vec3 from, to;
        bool hits;
        int resolution = 24;
    };
    const Ray rays[] = {
        {"level, 5 cm over the summit", {-59, summit + 0.05f, 0}, {59, summit + 0.05f, 0}, false},
        {"level, 5 cm under the summit", {-59, summit - 0.05f, 0}, {59, summit - 0.05f, 0}, true},
        {"sinking gently from far above onto the far slope", {-59, summit + 3, 1}, {59, 0, 3}, true},
        {"climbing out of the valley, clear of everything", {50, 1, -50}, {-50, summit + 8, -45}, false},
        {"climbing into the hill", {45, -1.5f, 10}, {-45, summit - 2, -5}, true},
        {"diagonal over the hollow and into the small hill", {40, 2, -40}, {-40, 6, 30}, true},
        {"a steep dive across a few cells", {-30, summit + 10, 25}, {-18, -5, 15}, true},
        {"level along a grid line into the small hill", {59, 4, 20}, {-59, 4, 20}, true},
        // Beside a hilltop vertex, at each of its four cells' corners in turn.
        {"level beside a hilltop vertex, from +x, z below it", {59, smallTop - 0.3f, 19.8f}, {-59, smallTop - 0.3f, 19.8f}, true},
        {"level beside a hilltop vertex, from -x, z below it", {-59, smallTop - 0.3f, 19.8f}, {59, smallTop - 0.3f, 19.8f}, true},
        {"level beside a hilltop vertex, from +x, z above it", {59, smallTop - 0.3f, 20.2f}, {-59, smallTop - 0.3f, 20.2f}, true},
        {"level beside a hilltop vertex, from -x, z above it", {-59, smallTop - 0.3f, 20.2f}, {59, smallTop - 0.3f, 20.2f}, true},
        {"level along a grid line, over everything", {-20, summit + 1, 59}, {-20, summit + 1, -59}, false},
        {"diagonal through grid vertices onto the summit", {59, summit + 4, 59}, {-59, summit - 6, -59}, true},
        {"diagonal through grid vertices, clear of the summit", {-59, summit + 0.5f, -59}, {59, summit + 0.5f, 59}, false},
        {"sinking over flat cells, landing just past a grid line", {-59, 3, -50}, {-10, -3, -50}, true},
        {"climbing across a grid vertex into the small hill", {-59, -1.5f, 59}, {0, summit - 3, 0}, true},
        {"sinking onto the far slope, 21 cells", {-59, summit + 3, 1}, {59, 0, 3}, true, 21},
        {"diagonal onto the summit, 21 cells", {59, summit + 4, 59}, {-59, summit - 14, -59}, true, 21},
        {"landing in the last cells, 21 cells", {-59, 3, 52}, {59, -3, 52}, true, 21},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.what);
        TerrainCase c{"", {0, 0, 0}, {1, 1, 1}, r.resolution, {120, 0, 120}};
        MeshDesc d = hills(c);
        PhysicsWorld w;
        w.object("Ground", c.position).add<TerrainCollider>().setMesh(d);
        Vec3 dir = normalize(r.to - r.from);
        float reach = length(r.to - r.from);
        float expected = firstMeeting(d, r.from, dir, reach);
        ASSERT_EQ(expected >= 0, r.hits) << "the case itself";
        RaycastHit hit;
        bool got = w.world.physics().raycast(r.from, dir, hit, reach);
        ASSERT_EQ(got, r.hits);
        if (got) {
            EXPECT_NEAR(hit.distance, expected, 2e-2f);
        }
    }
}

}  // namespace
