// Scenery that stays put, merged into a few meshes: one per patch of ground and per kind
// of shading (lit or unlit), already placed in the world and coloured. A draw costs the
// driver far more than its triangles do, and a level is mostly small props.
//
// How an item counts as staying put: it comes with an identity (DrawItem::id) and has been
// drawn with the same mesh, pose, colour and shading for a few frames in a row. Whatever
// changes about it (moved, recoloured, hidden, disabled, destroyed) takes it out of its
// batch the same frame, and that batch is rebuilt; an item that keeps changing waits ever
// longer before it is merged again. See-through items, terrain grids and items without an
// identity are never merged. Not for scripts.
//
// A batch is made for the patch where an item is first seen, and its storage is sized for
// every item first seen there, merged yet or not: scenery that comes to rest late (what
// follows a camera that is still settling) joins its batch without allocating.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/render_frame.h"

namespace eng {

struct BatchVertex {
    float pos[3];
    float normal[3];    // as the shader would have turned it: not normalised
    float color[4];     // vertex colour times the item's colour
};

struct StaticBatch {
    bool unlit = false;
    Bounds bounds;
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    uint64_t version = 0;   // rises on every rebuild
    bool dirty = false;
    size_t expectedVertices = 0, expectedIndices = 0;   // of the items first seen in its patch
};

class StaticBatches {
public:
    static constexpr uint32_t kSettleFrames = 3;
    static constexpr float kPatch = 256;   // world units across a batch's patch of ground

    // Takes note of this frame's items and rebuilds the batches whose members changed.
    void update(const std::vector<DrawItem>& items);
    // Whether items[i] of the last update is drawn by a batch.
    bool merged(size_t i) const { return i < merged_.size() && merged_[i]; }
    const std::vector<StaticBatch>& batches() const { return batches_; }

private:
    struct Seen {
        const MeshData* mesh = nullptr;
        Mat4 world;
        Color color;
        bool unlit = false;
        uint32_t stillFrames = 0;
        uint32_t departures = 0;   // times it changed after being merged
        int32_t batch = -1;
        int32_t home = -1;   // the batch of the patch where it was first seen
        size_t homeVertices = 0, homeIndices = 0;   // what it counts for there
        uint64_t frame = 0;
    };
    int32_t batchFor(const DrawItem& item);
    void leave(Seen& s);
    void expect(Seen& s, bool in);
    void rebuild(const std::vector<DrawItem>& items);

    uint64_t frame_ = 0;
    std::unordered_map<uint64_t, Seen> seen_;
    std::unordered_map<uint64_t, int32_t> patches_;
    std::vector<StaticBatch> batches_;
    std::vector<uint8_t> merged_;
    std::vector<Seen*> itemSeen_;
    bool anyDirty_ = false;
};

}  // namespace eng
