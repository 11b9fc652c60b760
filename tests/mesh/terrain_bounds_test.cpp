// A terrain's box, worked out from its heights without building it, is the built mesh's,
// bit for bit:
// the visibility pass asks it of a listened terrain every frame, headless too.
#include <gtest/gtest.h>

#include "engine/mesh.h"

using eng::Bounds;
using eng::Hill;
using eng::MeshDesc;

namespace {

struct BoundsCase {
    const char* name;
    eng::Vec3 size;
    int resolution;
    float base;
    std::vector<Hill> hills;
};

class TerrainBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(TerrainBounds, AreTheBuiltMeshes) {
    const BoundsCase& c = GetParam();
    MeshDesc d;
    d.shape = MeshDesc::Shape::Terrain;
    d.size = c.size;
    d.resolution = c.resolution;
    d.base = c.base;
    d.hills = c.hills;
    Bounds built = eng::buildMesh(d)->bounds, quick = eng::terrainBounds(d);
    EXPECT_NEAR(quick.min.x, built.min.x, 1e-4f);
    EXPECT_NEAR(quick.max.x, built.max.x, 1e-4f);
    EXPECT_NEAR(quick.min.z, built.min.z, 1e-4f);
    EXPECT_NEAR(quick.max.z, built.max.z, 1e-4f);
    // The same floats: culling by this box never disagrees with what is drawn.
    EXPECT_EQ(quick.min.y, built.min.y);
    EXPECT_EQ(quick.max.y, built.max.y);
}

INSTANTIATE_TEST_SUITE_P(
    Terrains, TerrainBounds,
    ::testing::Values(BoundsCase{"Flat", {100, 0, 60}, 8, -0.5f, {}},
                      BoundsCase{"HillsAndAHollow", {400, 0, 300}, 40, -2, {{0, 0, 80, 60}, {120, -60, 30, 40}, {-150, 100, -10, 50}}},
                      BoundsCase{"PeakOffTheGrid", {50, 0, 50}, 5, 1, {{3.3f, -7.1f, 12, 4}}},
                      BoundsCase{"HillBeyondTheEdge", {200, 0, 80}, 17, 0, {{180, 0, 40, 50}}}),
    [](const ::testing::TestParamInfo<BoundsCase>& i) { return std::string(i.param.name); });

}  // namespace
