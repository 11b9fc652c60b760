// The terrain's chunks and levels of detail, on the CPU: what each level draws, how far it
// strays, and that skirts close every slit two neighbouring levels can open.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/gl/terrain_lod.h"

using namespace eng;

namespace {

MeshDesc hillyTerrain(int resolution) {
    MeshDesc d;
    d.shape = MeshDesc::Shape::Terrain;
    d.size = {1200, 0, 900};
    d.resolution = resolution;
    d.hills = {{-300, -200, 120, 140}, {250, 100, 80, 90}, {0, 300, 40, 60}};
    return d;
}

using Tri = std::array<float, 9>;

// A triangle by its corners, starting from the smallest, keeping the winding.
Tri canonical(Vec3 a, Vec3 b, Vec3 c) {
    auto less = [](Vec3 p, Vec3 q) { return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z); };
    while (less(b, a) || less(c, a)) std::tie(a, b, c) = std::make_tuple(b, c, a);
    return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

TEST(TerrainLod, FineLevelsTogetherAreTheWholeGridOnce) {
    for (int resolution : {40, 37}) {   // whole chunks, and a narrower last row and column
        SCOPED_TRACE(resolution);
        auto mesh = buildMesh(hillyTerrain(resolution));
        ASSERT_EQ(mesh->grid, resolution);
        TerrainLod lod = buildTerrainLod(*mesh, 16);
        ASSERT_EQ(lod.chunks.size(), 9u);
        std::multiset<Tri> grid, fine;
        for (size_t t = 0; t < mesh->indices.size(); t += 3)
            grid.insert(canonical(mesh->positions[mesh->indices[t]], mesh->positions[mesh->indices[t + 1]],
                                  mesh->positions[mesh->indices[t + 2]]));
        for (const TerrainLod::Chunk& c : lod.chunks) {
            const TerrainLod::Level& l = c.levels[0];
            EXPECT_EQ(l.heightError, 0.0f);
            for (uint32_t t = l.first; t < l.first + l.count; t += 3)
                fine.insert(canonical(lod.positions[lod.indices[t]], lod.positions[lod.indices[t + 1]],
                                      lod.positions[lod.indices[t + 2]]));
        }
        EXPECT_TRUE(fine == grid) << "level 0 must be exactly the mesh, winding included";
    }
}

TEST(TerrainLod, EveryLevelCoversItsChunkFacingUpWithinItsError) {
    MeshDesc d = hillyTerrain(64);
    auto mesh = buildMesh(d);
    TerrainLod lod = buildTerrainLod(*mesh, 16);
    for (const TerrainLod::Chunk& c : lod.chunks) {
        float chunkArea = (c.bounds.max.x - c.bounds.min.x) * (c.bounds.max.z - c.bounds.min.z);
        for (size_t li = 0; li < c.levels.size(); ++li) {
            const TerrainLod::Level& l = c.levels[li];
            float area = 0;
            for (uint32_t t = l.first; t < l.first + l.count; t += 3) {
                Vec3 a = lod.positions[lod.indices[t]], b = lod.positions[lod.indices[t + 1]],
                     e = lod.positions[lod.indices[t + 2]];
                Vec3 up = cross(e - a, b - a);   // outward under our winding
                ASSERT_GT(up.y, 0) << "level " << li << " has a triangle facing down";
                area += 0.5f * up.y;
                // Inside the triangle the level's surface stays within its error of the terrain.
                Vec3 mid = (a + b + e) * (1.0f / 3);
                EXPECT_LE(std::fabs(mid.y - terrainHeight(d, mid.x, mid.z)), l.heightError * 1.01f + 1e-3f)
                    << "level " << li;
            }
            EXPECT_NEAR(area, chunkArea, chunkArea * 1e-4f) << "level " << li << " leaves a hole";
        }
        EXPECT_LE(c.levels.back().count, 2u * 3u) << "the coarsest level is one quad";
    }
}

// Height of a level's edge polyline (or of its skirt's lower edge) at a point along it.
float alongEdge(const TerrainLod& lod, uint32_t first, uint32_t count, bool alongX, float at, bool bottom) {
    // Skirt quads come as two triangles: the top edge pa-pb and the bottom edge qa-qb.
    for (uint32_t t = first; t + 6 <= first + count; t += 6) {
        std::set<uint32_t> unique(lod.indices.begin() + t, lod.indices.begin() + t + 6);
        std::vector<Vec3> q;
        for (uint32_t v : unique) q.push_back(lod.positions[v]);
        if (q.size() != 4) return NAN;
        // Along the edge, then top before bottom.
        std::sort(q.begin(), q.end(), [&](Vec3 l, Vec3 r) {
            float ul = alongX ? l.x : l.z, ur = alongX ? r.x : r.z;
            return ul != ur ? ul < ur : l.y > r.y;
        });
        Vec3 pa = q[0], qa = q[1], pb = q[2], qb = q[3];
        Vec3 a = bottom ? qa : pa, b = bottom ? qb : pb;
        float u0 = alongX ? a.x : a.z, u1 = alongX ? b.x : b.z;
        if (at < std::min(u0, u1) - 1e-3f || at > std::max(u0, u1) + 1e-3f) continue;
        float s = u1 != u0 ? (at - u0) / (u1 - u0) : 0;
        return a.y + s * (b.y - a.y);
    }
    return NAN;
}

TEST(TerrainLod, SkirtsCloseTheSlitBetweenAnyTwoLevels) {
    auto mesh = buildMesh(hillyTerrain(64));
    TerrainLod lod = buildTerrainLod(*mesh, 16);
    const int opposite[TerrainLod::kEdges] = {1, 0, 3, 2};
    int pairs = 0;
    for (size_t ci = 0; ci < lod.chunks.size(); ++ci) {
        const TerrainLod::Chunk& a = lod.chunks[ci];
        for (int e = 0; e < TerrainLod::kEdges; ++e) {
            if (a.neighbour[e] < 0) {
                for (const auto& l : a.levels) EXPECT_EQ(l.skirtCount[e], 0u) << "a skirt on the rim";
                continue;
            }
            const TerrainLod::Chunk& b = lod.chunks[size_t(a.neighbour[e])];
            int f = opposite[e];
            EXPECT_EQ(b.neighbour[f], int(ci));
            bool alongX = e < 2;
            float from = alongX ? a.bounds.min.x : a.bounds.min.z, to = alongX ? a.bounds.max.x : a.bounds.max.z;
            for (size_t la = 0; la < a.levels.size(); ++la)
                for (size_t lb = 0; lb < b.levels.size(); ++lb) {
                    if (la == lb) continue;
                    const auto& A = a.levels[la];
                    const auto& B = b.levels[lb];
                    ASSERT_GT(A.skirtCount[e], 0u);
                    ASSERT_GT(B.skirtCount[f], 0u);
                    ++pairs;
                    for (float at = from; at <= to; at += (to - from) / 64) {
                        float ta = alongEdge(lod, A.skirtFirst[e], A.skirtCount[e], alongX, at, false);
                        float tb = alongEdge(lod, B.skirtFirst[f], B.skirtCount[f], alongX, at, false);
                        float qa = alongEdge(lod, A.skirtFirst[e], A.skirtCount[e], alongX, at, true);
                        float qb = alongEdge(lod, B.skirtFirst[f], B.skirtCount[f], alongX, at, true);
                        ASSERT_FALSE(std::isnan(ta) || std::isnan(tb) || std::isnan(qa) || std::isnan(qb));
                        // The higher edge's skirt reaches below the lower edge.
                        float skirtBottom = ta >= tb ? qa : qb;
                        EXPECT_LE(skirtBottom, std::min(ta, tb)) << "chunk " << ci << " edge " << e;
                    }
                    // The slit shows from the lower side only, so each skirt faces the
                    // neighbour: away from its own chunk's middle.
                    Vec3 middle = (a.bounds.min + a.bounds.max) * 0.5f;
                    for (uint32_t t = A.skirtFirst[e]; t + 3 <= A.skirtFirst[e] + A.skirtCount[e]; t += 3) {
                        Vec3 p = lod.positions[lod.indices[t]], q = lod.positions[lod.indices[t + 1]],
                             r = lod.positions[lod.indices[t + 2]];
                        Vec3 out = cross(r - p, q - p);   // outward under our winding
                        Vec3 towards{p.x - middle.x, 0, p.z - middle.z};
                        ASSERT_GT(dot(out, towards), 0) << "chunk " << ci << " edge " << e << " level " << la;
                        EXPECT_NEAR(out.y, 0, 1e-3f * length(out));
                    }
                }
        }
    }
    EXPECT_GT(pairs, 100);
}

TEST(TerrainLod, CoarserWithDistanceAndFogNeverCoarserNearby) {
    auto mesh = buildMesh(hillyTerrain(64));
    TerrainLod lod = buildTerrainLod(*mesh, 16);
    LodView view{600, 400, 2600};
    bool someCoarse = false;
    for (const TerrainLod::Chunk& c : lod.chunks) {
        EXPECT_EQ(chooseTerrainLevel(c, 0, view), 0) << "the camera's own chunk is fine";
        int last = 0;
        for (float dist : {10.f, 100.f, 400.f, 1000.f, 2000.f, 5000.f}) {
            int level = chooseTerrainLevel(c, dist, view);
            EXPECT_GE(level, last) << "farther must not be finer";
            last = level;
            const TerrainLod::Level& l = c.levels[size_t(level)];
            // What the fragment shader leaves of a colour at this distance.
            float f = std::clamp((dist - view.fogStart) / (view.fogEnd - view.fogStart), 0.f, 1.f);
            float unfogged = (1 - f) * (1 - f);
            EXPECT_LE(l.heightError * view.pixelsPerUnit / dist * unfogged, 1.0f)
                << "a gap over a pixel, once fogged";
            if (dist <= view.fogStart) {
                EXPECT_LE(l.heightError * view.pixelsPerUnit / dist, 1.0f) << "a gap over a pixel in clear air";
            }
        }
        someCoarse = someCoarse || last > 0;
    }
    EXPECT_TRUE(someCoarse);
}

// Inside the fog a gap shows at the strength the fog leaves it: the same chunk at the same
// distance may be coarser in thick fog than in clear air, never finer, and the same when
// the fog starts beyond it.
TEST(TerrainLod, FogLetsDistantChunksBeCoarser) {
    // One colour all over: only the gaps decide.
    MeshData plain = *buildMesh(hillyTerrain(64));
    plain.colors.assign(plain.positions.size(), Color{0.3f, 0.6f, 0.2f, 1});
    TerrainLod lod = buildTerrainLod(plain, 16);
    const LodView clear{600, 1e6f, 2e6f};
    struct Case {
        LodView fogged;
        float dist;
        bool coarserSomewhere;
    } cases[] = {
        {{600, 100, 1200}, 900, true},     // mostly fogged
        {{600, 400, 2600}, 2000, true},    // the first level's own fog, far out
        {{600, 1000, 2000}, 900, false},   // the fog starts beyond the chunk
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dist);
        bool coarser = false;
        for (const TerrainLod::Chunk& c : lod.chunks) {
            int inClear = chooseTerrainLevel(c, k.dist, clear), inFog = chooseTerrainLevel(c, k.dist, k.fogged);
            EXPECT_GE(inFog, inClear);
            coarser = coarser || inFog > inClear;
        }
        EXPECT_EQ(coarser, k.coarserSomewhere);
    }
}

TEST(TerrainLod, NotAGridGivesNothing) {
    MeshDesc box;
    box.shape = MeshDesc::Shape::Box;
    EXPECT_TRUE(buildTerrainLod(*buildMesh(box)).chunks.empty());
}

}  // namespace
