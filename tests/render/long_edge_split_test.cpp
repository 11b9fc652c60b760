// Long triangles cut for drawing: every edge within the limit, the surface and its winding as
// before, closed meshes still closed (no crack where two faces meet), the pieces' colours
// those of the points they stand on, and sizes known ahead exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/gl/fog_choice.h"
#include "engine/gl/long_edge_split.h"
#include "engine/gl/mesh_upload.h"

using namespace eng;

namespace {

Vec3 pos(const GpuVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }

MeshDesc shape(MeshDesc::Shape s, Vec3 size) {
    MeshDesc d;
    d.shape = s;
    d.size = size;
    return d;
}

float area(Vec3 a, Vec3 b, Vec3 c) { return 0.5f * length(cross(b - a, c - a)); }

// Undirected edges by their end positions: a closed surface has each one twice, once each way.
using Point = std::tuple<float, float, float>;
Point key(Vec3 p) { return {p.x, p.y, p.z}; }

bool closedSurface(const std::vector<GpuVertex>& v, const std::vector<uint32_t>& idx) {
    std::map<std::pair<Point, Point>, int> ways;   // +1 one way, -1 the other
    std::map<std::pair<Point, Point>, int> uses;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            Point a = key(pos(v[idx[t + size_t(k)]])), b = key(pos(v[idx[t + size_t(k + 1) % 3]]));
            auto e = a < b ? std::pair{a, b} : std::pair{b, a};
            ways[e] += a < b ? 1 : -1;
            ++uses[e];
        }
    for (const auto& [e, n] : uses)
        if (n != 2 || ways[e] != 0) return false;
    return true;
}

TEST(LongEdgeSplit, CutMeshesKeepTheirSurfaceWindingAndSeams) {
    using S = MeshDesc::Shape;
    MeshDesc sphere = shape(S::Sphere, {1, 1, 1});
    sphere.radius = 150;
    MeshDesc runway = shape(S::Runway, {24, 1, 400});
    struct Case {
        const char* what;
        MeshDesc desc;
        float limit;
        bool closed;   // the mesh itself is a closed surface
    };
    const Case cases[] = {
        {"a runway's shoulder", shape(S::Box, {44, 1, 440}), 60, true},
        {"a tower", shape(S::Box, {60, 330, 60}), 60, true},
        {"a tower in a short fog", shape(S::Box, {60, 330, 60}), 20, true},
        {"a wedge", shape(S::Wedge, {30, 20, 500}), 45, true},
        {"a runway with its markings", runway, 60, false},
        {"a pond", shape(S::Plane, {90, 0, 160}), 30, false},
        {"a smooth sphere (its seam and poles meet by position only roughly)", sphere, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = buildMesh(c.desc);
        std::vector<GpuVertex> own, cut;
        fillGpuVertices(*mesh, nullptr, own);
        cut = own;
        std::vector<uint32_t> indices;
        MeshCuts cuts = cutGpuMesh(*mesh, c.limit, cut, indices);
        ASSERT_GT(cuts.count, 1) << "nothing was cut";
        ASSERT_EQ(closedSurface(own, mesh->indices), c.closed);
        // The mesh's own triangles come first, as they were.
        ASSERT_EQ(cuts.cut[0].first, 0u);
        ASSERT_EQ(cuts.cut[0].count, mesh->indices.size());
        ASSERT_TRUE(std::equal(mesh->indices.begin(), mesh->indices.end(), indices.begin()));
        // The way every triangle of the mesh turns against its corners' normals.
        auto turn = [](const GpuVertex& a, const GpuVertex& b, const GpuVertex& d) {
            Vec3 n{a.normal[0] + b.normal[0] + d.normal[0], a.normal[1] + b.normal[1] + d.normal[1],
                   a.normal[2] + b.normal[2] + d.normal[2]};
            return dot(cross(pos(b) - pos(a), pos(d) - pos(a)), n) > 0;
        };
        const bool way = turn(own[mesh->indices[0]], own[mesh->indices[1]], own[mesh->indices[2]]);
        float ownArea = 0;
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3)
            ownArea += area(pos(own[mesh->indices[t]]), pos(own[mesh->indices[t + 1]]), pos(own[mesh->indices[t + 2]]));

        // Coarse to fine, each half the edge of the one before, the finest within the limit.
        size_t vertices = own.size();
        for (int k = 1; k < cuts.count; ++k) {
            SCOPED_TRACE(k);
            const MeshCut& m = cuts.cut[k];
            const float limit = c.limit * float(1 << (cuts.count - 1 - k));
            ASSERT_LE(size_t(m.first) + m.count, indices.size());
            EXPECT_EQ(m.first, cuts.cut[k - 1].first + cuts.cut[k - 1].count);
            SplitSize expected;
            for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3)
                addSplitSize(pos(own[mesh->indices[t]]), pos(own[mesh->indices[t + 1]]), pos(own[mesh->indices[t + 2]]),
                             limit, expected);
            EXPECT_EQ(m.count, expected.triangles * 3) << "the size told ahead";
            vertices += expected.vertices;
            std::vector<uint32_t> mine(indices.begin() + m.first, indices.begin() + m.first + m.count);
            float cutArea = 0, longest = 0;
            for (size_t t = 0; t + 2 < mine.size(); t += 3) {
                const GpuVertex &a = cut[mine[t]], &b = cut[mine[t + 1]], &d = cut[mine[t + 2]];
                for (auto [p, q] : {std::pair{&a, &b}, {&b, &d}, {&d, &a}})
                    longest = std::max(longest, length(pos(*p) - pos(*q)));
                cutArea += area(pos(a), pos(b), pos(d));
                // Wound as the mesh's own (faceted faces and a sphere's gentle curve alike).
                ASSERT_EQ(turn(a, b, d), way) << "piece " << t / 3;
            }
            EXPECT_LE(longest, limit);
            EXPECT_FLOAT_EQ(m.longestEdge, longest);
            EXPECT_LT(m.longestEdge, cuts.cut[k - 1].longestEdge);
            EXPECT_NEAR(cutArea, ownArea, ownArea * 1e-4f);
            EXPECT_EQ(closedSurface(cut, mine), c.closed) << "a seam opened";
        }
        EXPECT_EQ(cut.size(), vertices) << "the size told ahead";
        EXPECT_EQ(indices.size(), size_t(cuts.cut[cuts.count - 1].first) + cuts.cut[cuts.count - 1].count);
        EXPECT_LE(cuts.cut[cuts.count - 1].longestEdge, c.limit) << "the finest is within the limit";
    }
}

// The runway's markings are vertex colours: every piece's corner carries the colour of the
// triangle it was cut from, at that point, to within the byte it is uploaded as.
TEST(LongEdgeSplit, PiecesCarryTheColourOfWhereTheyLie) {
    MeshDesc d = shape(MeshDesc::Shape::Runway, {24, 1, 400});
    d.markings = {1, 0.8f, 0.1f, 1};
    auto mesh = buildMesh(d);
    std::vector<GpuVertex> own, cut;
    fillGpuVertices(*mesh, nullptr, own);
    cut = own;
    std::vector<uint32_t> indices;
    ASSERT_GT(cutGpuMesh(*mesh, 20, cut, indices).count, 1);
    // Each new vertex lies in one of the mesh's own triangles (on its plane, within it; on an
    // edge, in either), and its colour is that triangle's interpolated there.
    for (size_t v = own.size(); v < cut.size(); ++v) {
        Vec3 p = pos(cut[v]);
        bool found = false;
        float nearest = 1e9f;
        for (size_t t = 0; t + 2 < mesh->indices.size() && !found; t += 3) {
            const GpuVertex &a = own[mesh->indices[t]], &b = own[mesh->indices[t + 1]], &c = own[mesh->indices[t + 2]];
            Vec3 n = cross(pos(b) - pos(a), pos(c) - pos(a));
            float whole = length(n);
            if (whole <= 0 || std::fabs(dot(p - pos(a), n / whole)) > 1e-3f) continue;
            float u = dot(cross(pos(c) - pos(b), p - pos(b)), n) / (whole * whole);
            float w = dot(cross(pos(a) - pos(c), p - pos(c)), n) / (whole * whole);
            float x = 1 - u - w;
            if (u < -1e-4f || w < -1e-4f || x < -1e-4f) continue;
            float off = 0;
            for (int k = 0; k < 4; ++k)
                off = std::max(off, std::fabs(cut[v].color[k] - (u * a.color[k] + w * b.color[k] + x * c.color[k])));
            nearest = std::min(nearest, off);
            found = off <= 1.0f;
        }
        EXPECT_TRUE(found) << "vertex " << v << ": colour off by " << nearest << " (1e9: off the mesh)";
    }
}

TEST(LongEdgeSplit, WhatIsLeftAsItWas) {
    using S = MeshDesc::Shape;
    MeshDesc terrain = shape(S::Terrain, {3000, 0, 3000});
    terrain.resolution = 8;
    struct Case {
        const char* what;
        MeshDesc desc;
        float limit;
    };
    const Case cases[] = {
        {"short edges already", shape(S::Box, {20, 3, 50}), 60},
        {"no fog range", shape(S::Box, {20, 3, 500}), longestEvenEdge({300, 300})},
        {"a sea, past the pieces allowed at any cut", shape(S::Plane, {3600, 0, 20000}), 20},
        {"a terrain grid (its levels are its own)", terrain, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = buildMesh(c.desc);
        std::vector<GpuVertex> v;
        fillGpuVertices(*mesh, nullptr, v);
        const size_t n = v.size();
        std::vector<uint32_t> indices{1, 2, 3};
        MeshCuts cuts = cutGpuMesh(*mesh, c.limit, v, indices);
        EXPECT_EQ(cuts.count, 1);
        EXPECT_EQ(cuts.cut[0].count, mesh->indices.size());
        EXPECT_TRUE(indices.empty());
        EXPECT_EQ(v.size(), n);
    }
}

}  // namespace
