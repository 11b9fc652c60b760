// Which items the batches take, and what a batch holds: placed, coloured, wound as drawn.
#include <gtest/gtest.h>

#include "engine/gl/static_batches.h"

using namespace eng;

namespace {

// Builds a list of box draw items, feeds it to StaticBatches frame after frame, and checks which
// items get merged and what the batches then hold. The items keep a raw pointer to the mesh that
// the fixture owns, so they must not outlive it. Tests add or edit items, run frames, and only
// then count, because the counts ask about positions in the list last passed to update().
struct Fixture {
    std::shared_ptr<const MeshData> box = [] {
        MeshDesc d;
        d.shape = MeshDesc::Shape::Box;
        return buildMesh(d);
    }();
    std::vector<DrawItem> items;
    StaticBatches batches;

    void add(Vec3 at, Color c = Color::white(), Vec3 scale = Vec3::one(), uint64_t id = 0) {
        // An id of 0 asks for an automatic one, taken before the push: the first item gets 1, the
        // second 2. An item without identity therefore has to be edited afterwards.
        items.push_back({box.get(), Mat4::trs(at, Quat{}, scale), c, false, id ? id : items.size() + 1});
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) batches.update(items);
    }
    size_t mergedCount() const {
        size_t n = 0;
        for (size_t i = 0; i < items.size(); ++i) n += batches.merged(i);
        return n;
    }
    size_t batchedTriangles() const {
        size_t n = 0;
        for (const StaticBatch& b : batches.batches()) n += b.indices.size() / 3;
        return n;
    }
};

TEST(StaticBatches, StillItemsAreMergedOncePerPatch) {
    Fixture f;
    f.add({0, 0, 0});
    f.add({10, 0, 0}, Color{1, 0, 0, 1});
    f.add({StaticBatches::kPatch * 2, 0, 0});   // another patch of ground
    f.frames(1);
    EXPECT_EQ(f.mergedCount(), 0u) << "merged at first sight";
    // Together with the frame above this makes kSettleFrames + 1 updates, as the first one only
    // gets to see the items.
    f.frames(int(StaticBatches::kSettleFrames));
    EXPECT_EQ(f.mergedCount(), 3u);
    EXPECT_EQ(f.batches.batches().size(), 2u);
    // Evaluated left to right: with n indices in the box, 3 * n / 3 is n, which is n / 3 triangles
    // for each of three items.
    EXPECT_EQ(f.batchedTriangles(), 3 * f.box->indices.size() / 3);
}

TEST(StaticBatches, NeverMerged) {
    struct Case {
        const char* what;
        void (*edit)(DrawItem&);
    };
    const Case cases[] = {
        {"see-through", [](DrawItem& d) { d.color.a = 0.5f; }},
        {"no identity", [](DrawItem& d) { d.id = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.add({0, 0, 0});
        // Edited before the first update, so the batches never see the item in a form they could
        // merge.
        c.edit(f.items[0]);
        f.frames(20);
        EXPECT_FALSE(f.batches.merged(0));
        EXPECT_EQ(f.batchedTriangles(), 0u);
    }
}

TEST(StaticBatches, AChangeTakesTheItemOutTheSameFrame) {
    struct Case {
        const char* what;
        void (*edit)(std::vector<DrawItem>&);
        // Every case touches only the first item, so the second must stay merged. After the erase
        // it sits at index 0 but keeps its id 2.
        size_t left;   // items still merged right after the change
    };
    const Case cases[] = {
        {"moved", [](std::vector<DrawItem>& v) { v[0].world = Mat4::trs({1, 0, 0}, Quat{}, Vec3::one()); }, 1},
        {"recoloured", [](std::vector<DrawItem>& v) { v[0].color = Color{0, 1, 0, 1}; }, 1},
        {"unlit now", [](std::vector<DrawItem>& v) { v[0].unlit = true; }, 1},
        {"gone", [](std::vector<DrawItem>& v) { v.erase(v.begin()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.add({0, 0, 0});
        f.add({5, 0, 0});
        f.frames(10);
        ASSERT_EQ(f.mergedCount(), 2u);
        c.edit(f.items);
        // Just one update: with more, the changed item could settle and be merged again.
        f.frames(1);
        EXPECT_EQ(f.mergedCount(), c.left);
        EXPECT_EQ(f.batchedTriangles(), c.left * f.box->indices.size() / 3) << "the batch still holds it";
    }
}

TEST(StaticBatches, AnItemThatKeepsChangingWaitsLongerEachTime) {
    Fixture f;
    f.add({0, 0, 0});
    uint32_t waited = 0;
    for (int round = 0; round < 4; ++round) {
        // Red goes 0.5, 0.6, 0.7, 0.8, so each round differs from the last. Round 0 comes before
        // any update and measures the plain first wait.
        f.items[0].color.r = 0.5f + 0.1f * float(round);   // a change: out of its batch
        uint32_t frames = 0;
        do {
            f.frames(1);
            ++frames;
        } while (!f.batches.merged(0) && frames < 1000);
        EXPECT_GT(frames, waited) << "round " << round;
        waited = frames;
    }
}

TEST(StaticBatches, ABatchHoldsItsItemsPlacedColouredAndWoundAsDrawn) {
    Fixture f;
    Color tint{0.5f, 0.25f, 1, 1};
    f.add({3, 4, 5}, tint, {-2, 1, 1});   // mirrored
    f.frames(10);
    ASSERT_EQ(f.batches.batches().size(), 1u);
    const StaticBatch& b = f.batches.batches()[0];
    const MeshData& m = *f.box;
    ASSERT_EQ(b.vertices.size(), m.positions.size());
    for (size_t v = 0; v < m.positions.size(); ++v) {
        Vec3 want = Mat4::trs({3, 4, 5}, Quat{}, {-2, 1, 1}).transformPoint(m.positions[v]);
        EXPECT_NEAR(b.vertices[v].pos[0], want.x, 1e-5f);
        EXPECT_NEAR(b.vertices[v].pos[1], want.y, 1e-5f);
        EXPECT_NEAR(b.vertices[v].pos[2], want.z, 1e-5f);
        EXPECT_FLOAT_EQ(b.vertices[v].color[0], tint.r);
        EXPECT_FLOAT_EQ(b.vertices[v].color[1], tint.g);
    }
    // Mirrored, the triangles must still face outwards: their normals agree with the vertices'.
    for (size_t t = 0; t < b.indices.size(); t += 3) {
        auto p = [&](size_t k) {
            const BatchVertex& v = b.vertices[b.indices[t + k]];
            return Vec3{v.pos[0], v.pos[1], v.pos[2]};
        };
        const BatchVertex& v0 = b.vertices[b.indices[t]];
        // With p0 at the origin, p1 at (1, 0, 0) and p2 at (0, 0, 1) this gives (0, 1, 0).
        // Mirroring reverses that sign unless two corners of each triangle are swapped.
        Vec3 outward = cross(p(2) - p(0), p(1) - p(0));
        EXPECT_GT(dot(outward, Vec3{v0.normal[0], v0.normal[1], v0.normal[2]}), 0) << "triangle " << t / 3;
    }
    // The box reaches 0.5 to each side, so a scale of -2 turns -0.5 and 0.5 into 1 and -1, and
    // adding 3 gives 4 and 2. The ends trade places, yet min must stay the smaller.
    EXPECT_NEAR(b.bounds.min.x, 2, 1e-5f);
    EXPECT_NEAR(b.bounds.max.x, 4, 1e-5f);
}

}  // namespace
