// Every way of asking a terrain's vertex heights gives the same floats, bit for bit, as
// the plain sum of the hills: the drawn mesh, the collider's grid (all vertices at once),
// the grid they share and a single vertex. Flights must not move by a rounding when the terrain is built
// faster; the cases put vertices at every distance from small hills, where most of their
// falloffs are exactly zero and a vertex near the reach of one still gets its tiny share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/mesh.h"

using eng::Hill;
using eng::MeshDesc;

namespace {

struct GridCase {
    const char* name;
    eng::Vec3 size;
    int resolution;
    float base;
    std::vector<Hill> hills;
};

// The surface as the hills define it, one vertex at a time.
float plainSum(const MeshDesc& d, int i, int j) {
    int n = std::max(1, d.resolution);
    float x = -0.5f * d.size.x + d.size.x * float(i) / float(n);
    float z = -0.5f * d.size.z + d.size.z * float(j) / float(n);
    float h = d.base;
    for (const Hill& hill : d.hills) {
        float r2 = std::max(hill.radius * hill.radius, 1e-6f);
        float ox = x - hill.x, oz = z - hill.z;
        h += hill.height * std::exp(-(ox * ox + oz * oz) / r2);
    }
    return h;
}

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class TerrainGridHeights : public ::testing::TestWithParam<GridCase> {};

TEST_P(TerrainGridHeights, AreThePlainSumBitForBit) {
    const GridCase& c = GetParam();
    MeshDesc d;
    d.shape = MeshDesc::Shape::Terrain;
    d.size = c.size;
    d.resolution = c.resolution;
    d.base = c.base;
    d.hills = c.hills;
    const int side = c.resolution + 1;
    std::vector<float> grid;
    eng::terrainGridHeights(d, grid);
    ASSERT_EQ(grid.size(), size_t(side) * size_t(side));
    auto mesh = eng::buildMesh(d);
    ASSERT_EQ(mesh->positions.size(), grid.size());
    auto shared = eng::terrainGrid(d);
    ASSERT_EQ(shared->heights.size(), grid.size());
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            size_t v = size_t(j) * size_t(side) + size_t(i);
            float want = plainSum(d, i, j);
            ASSERT_TRUE(sameBits(eng::terrainGridHeight(d, i, j), want)) << "vertex " << i << ", " << j;
            ASSERT_TRUE(sameBits(grid[v], want))
                << "vertex " << i << ", " << j << ": " << grid[v] << " instead of " << want;
            ASSERT_TRUE(sameBits(mesh->positions[v].y, want)) << "vertex " << i << ", " << j;
            ASSERT_TRUE(sameBits(shared->heights[v], want)) << "vertex " << i << ", " << j;
        }
}

// A hill of radius 1 adds a subnormal share out to about 10.2 units: at 0.05-unit spacing
// many vertices of a flat grid lie in that last ring.
const GridCase kCases[] = {
    {"OneSmallHillOnFlatZero", {40, 1, 40}, 800, 0, {{0, 0, 1, 1}}},
    {"SmallHillsAlongTheRim", {400, 1, 300}, 160, -0.15f,
     {{-200, -150, 5, 3}, {200, 150, -4, 2}, {0, -150, 12, 6}, {150, 0, 3, 1}}},
    {"HillsOffTheGrid", {200, 1, 200}, 50, 2, {{900, 0, 50, 30}, {-400, -400, 80, 60}, {0, 0, 10, 20}}},
    {"WideAndNarrowAndNegative", {1000, 1, 1000}, 100, -2,
     {{0, 0, 80, 300}, {120, -60, 30, 4}, {-150, 100, -10, 50}, {10, 10, 5, 0}}},
    {"NoExtentAcross", {0, 1, 100}, 20, 1, {{0, 0, 10, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Terrains, TerrainGridHeights, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

}  // namespace
