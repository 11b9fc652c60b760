// A terrain's grid is summed once for all who ask while one of them holds it (the collider
// holds it for the level's life), and never handed to a description it was not made for:
// a moved hill, another resolution or base is summed anew. Held by nobody, it is freed.
// A mesh built while the grid is held is the mesh built without it, normals and colours
// included, and the bounds are the grid's lowest and highest heights, the mesh's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/mesh.h"

using eng::Hill;
using eng::MeshDesc;

namespace {

MeshDesc hilly() {
    MeshDesc d;
    d.shape = MeshDesc::Shape::Terrain;
    d.size = {300, 0, 200};
    d.resolution = 24;
    d.base = -1;
    d.hills = {{0, 0, 40, 30}, {90, -40, -6, 12}, {-100, 60, 15, 20}};
    return d;
}

struct ChangeCase {
    const char* name;
    std::function<void(MeshDesc&)> change;
};

class TerrainGridSharing : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(TerrainGridSharing, OtherDescriptionsGetTheirOwn) {
    const MeshDesc d = hilly();
    MeshDesc other = d;
    GetParam().change(other);
    auto held = eng::terrainGrid(d);
    auto theirs = eng::terrainGrid(other);
    EXPECT_NE(held, theirs);
    std::vector<float> want;
    eng::terrainGridHeights(other, want);
    EXPECT_EQ(theirs->heights, want);
    EXPECT_EQ(theirs->lowest, *std::min_element(want.begin(), want.end()));
    EXPECT_EQ(theirs->highest, *std::max_element(want.begin(), want.end()));
    EXPECT_EQ(theirs->cells, std::max(1, other.resolution));
}

INSTANTIATE_TEST_SUITE_P(
    Terrains, TerrainGridSharing,
    ::testing::Values(ChangeCase{"HillMoved", [](MeshDesc& d) { d.hills[1].x += 0.5f; }},
                      ChangeCase{"HillAdded", [](MeshDesc& d) { d.hills.push_back({10, 10, 3, 4}); }},
                      ChangeCase{"Resolution", [](MeshDesc& d) { d.resolution = 25; }},
                      ChangeCase{"Base", [](MeshDesc& d) { d.base = -0.5f; }},
                      ChangeCase{"Size", [](MeshDesc& d) { d.size.z = 210; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

TEST(TerrainGrid, IsSharedWhileHeldAndFreedAfter) {
    const MeshDesc d = hilly();
    auto held = eng::terrainGrid(d);
    EXPECT_EQ(eng::terrainGrid(hilly()), held);
    std::weak_ptr<const eng::TerrainGrid> gone = held;
    held.reset();
    EXPECT_TRUE(gone.expired());
    auto again = eng::terrainGrid(d);
    std::vector<float> want;
    eng::terrainGridHeights(d, want);
    EXPECT_EQ(again->heights, want);
}

TEST(TerrainGrid, MeshFromAHeldGridIsTheMeshFromScratch) {
    const MeshDesc d = hilly();
    eng::MeshData fresh;
    {
        auto scratch = eng::buildMesh(d);   // nobody holds the grid
        fresh = *scratch;
    }
    auto grid = eng::terrainGrid(d);
    auto shared = eng::buildMesh(d);
    EXPECT_EQ(shared->positions.size(), fresh.positions.size());
    EXPECT_TRUE(std::equal(shared->positions.begin(), shared->positions.end(), fresh.positions.begin(),
                           [](eng::Vec3 a, eng::Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }));
    EXPECT_TRUE(std::equal(shared->normals.begin(), shared->normals.end(), fresh.normals.begin(),
                           [](eng::Vec3 a, eng::Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }));
    EXPECT_TRUE(std::equal(shared->colors.begin(), shared->colors.end(), fresh.colors.begin(),
                           [](eng::Color a, eng::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }));
    EXPECT_EQ(shared->indices, fresh.indices);
    const eng::Bounds b = eng::terrainBounds(d);
    EXPECT_EQ(b.min.y, grid->lowest);
    EXPECT_EQ(b.max.y, grid->highest);
    EXPECT_EQ(b.min.y, shared->bounds.min.y);
    EXPECT_EQ(b.max.y, shared->bounds.max.y);
}

}  // namespace
