/*
 * Merges items that stay put into one world-space vertex and index list per ground patch. Each
 * update matches items to their history by id, moves them in or out of batches, forgets those that
 * are gone, then rebuilds just the batches marked dirty. merged_ and itemSeen_ run parallel to the
 * item list of the current update, so rebuild must get that same list.
 */
#include "engine/gl/static_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gl/normal_matrix.h"

namespace eng {

namespace {

// Id 0 has no history to follow, grid meshes are left out, and see-through items cannot join
// because batches carry no far-to-near order.
bool mergeable(const DrawItem& item) {
    return item.id != 0 && item.mesh && !item.mesh->indices.empty() && item.mesh->grid == 0 &&
           item.color.a >= 1;
}


// The sign of the triple product of the pose's axes: a scale of (-1, 1, 1) gives -1, so it
// mirrors.
bool mirrors(const Mat4& w) {
    const float* m = w.m;
    Vec3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    return dot(cross(x, y), z) < 0;
}

Bounds merge(const Bounds& a, const Bounds& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

// The byte a colour channel is uploaded as, read back as the shader reads it.
float asUploaded(float v) { return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; }

}  // namespace

void StaticBatches::update(const std::vector<DrawItem>& items) {
    ++frame_;
    merged_.assign(items.size(), 0);
    itemSeen_.assign(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!mergeable(item)) continue;
        auto [it, fresh] = seen_.try_emplace(item.id);
        Seen& s = it->second;
        if (s.frame == frame_) continue;   // the same identity twice: draw both apart
        s.frame = frame_;
        // The home batch is sized from the first sighting, before the item settles. The counts are
        // kept in the entry, so the same amounts are subtracted later even if its mesh changes.
        if (fresh) {
            s.home = batchFor(item);
            s.homeVertices = item.mesh->positions.size();
            s.homeIndices = item.mesh->indices.size();
            expect(s, true);
        }
        itemSeen_[i] = &s;
        // The pose is compared bit by bit, so the smallest movement counts as a change.
        bool same = !fresh && s.mesh == item.mesh && s.unlit == item.unlit && s.color == item.color &&
                    std::memcmp(s.world.m, item.world.m, sizeof s.world.m) == 0;
        if (!same) {
            // A changed item leaves its batch at once and is drawn on its own this frame, as its
            // old vertices no longer fit.
            if (s.batch >= 0) {
                leave(s);
                ++s.departures;
            }
            s.mesh = item.mesh;
            s.world = item.world;
            s.color = item.color;
            s.unlit = item.unlit;
            s.stillFrames = 0;
        } else if (s.stillFrames < UINT32_MAX) {
            ++s.stillFrames;
        }
        // Each departure doubles the wait, up to 1024 times, so an item that keeps stopping and
        // starting does not force constant rebuilds. After 3 departures it must stay still for 8
        // times kSettleFrames.
        uint32_t settle = kSettleFrames << std::min(s.departures, 10u);
        if (s.batch < 0 && s.stillFrames >= settle) {
            // Looked up again from the present pose, as the item may have settled in another patch
            // than its home.
            s.batch = batchFor(item);
            batches_[size_t(s.batch)].dirty = anyDirty_ = true;
        }
        merged_[i] = s.batch >= 0;
    }
    // Gone since the last frame: hidden, disabled, destroyed or see-through now.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        // Both calls read the entry, so they come before the erase. An item that returns later
        // starts afresh, with no departures counted.
        if (it->second.batch >= 0) leave(it->second);
        expect(it->second, false);
        it = seen_.erase(it);
    }
    // Reserving for all expected items at once spares the lists repeated growth as neighbours
    // settle one by one.
    for (StaticBatch& b : batches_) {
        if (b.vertices.capacity() < b.expectedVertices) b.vertices.reserve(b.expectedVertices);
        if (b.indices.capacity() < b.expectedIndices) b.indices.reserve(b.expectedIndices);
    }
    if (anyDirty_) rebuild(items);
}

int32_t StaticBatches::batchFor(const DrawItem& item) {
    Vec3 c = item.mesh->bounds.transformed(item.world).center();
    // Floor keeps the patches on both sides of zero equally wide. The mask leaves 31 bits, so z
    // shifted by one stays below x: cells x 2 and z -1, unlit, give 0x2ffffffff.
    auto cell = [](float v) { return uint64_t(uint32_t(int32_t(std::floor(v / kPatch)))) & 0x7fffffffu; };
    uint64_t key = cell(c.x) << 32 | cell(c.z) << 1 | (item.unlit ? 1u : 0u);
    // The size before the append is the new batch's index. Entries hold such indices, so batches
    // must not be removed or reordered.
    auto [it, fresh] = patches_.try_emplace(key, int32_t(batches_.size()));
    if (fresh) {
        batches_.emplace_back();
        batches_.back().unlit = item.unlit;
    }
    return it->second;
}

// Counts an item's mesh in (or out of) what its home batch is sized for.
void StaticBatches::expect(Seen& s, bool in) {
    if (s.home < 0) return;
    StaticBatch& b = batches_[size_t(s.home)];
    if (in) {
        b.expectedVertices += s.homeVertices;
        b.expectedIndices += s.homeIndices;
    } else {
        b.expectedVertices -= s.homeVertices;
        b.expectedIndices -= s.homeIndices;
    }
}

// Needs s.batch to be a valid index; both callers check that first.
void StaticBatches::leave(Seen& s) {
    batches_[size_t(s.batch)].dirty = anyDirty_ = true;
    s.batch = -1;
}

void StaticBatches::rebuild(const std::vector<DrawItem>& items) {
    for (StaticBatch& b : batches_)
        if (b.dirty) {
            b.vertices.clear();
            b.indices.clear();
            b.bounds = {};
        }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!merged_[i]) continue;
        // A merged item was stamped this frame, so the sweep in update has kept its entry.
        StaticBatch& b = batches_[size_t(itemSeen_[i]->batch)];
        if (!b.dirty) continue;
        const DrawItem& item = items[i];
        const MeshData& m = *item.mesh;
        float nm[9];
        normalMatrix(item.world, nm);
        Bounds wb = m.bounds.transformed(item.world);
        // The first item's box replaces the reset one, which would otherwise count towards the
        // merged bounds.
        b.bounds = b.vertices.empty() ? wb : merge(b.bounds, wb);
        // Mesh indices start at 0, so they are shifted past what the batch holds: index 2 becomes
        // 102 after 100 vertices.
        uint32_t base = uint32_t(b.vertices.size());
        for (size_t v = 0; v < m.positions.size(); ++v) {
            Vec3 p = item.world.transformPoint(m.positions[v]);
            Vec3 n = v < m.normals.size() ? m.normals[v] : Vec3::up();
            Color c = v < m.colors.size() ? m.colors[v] : Color::white();
            BatchVertex bv;
            bv.pos[0] = p.x, bv.pos[1] = p.y, bv.pos[2] = p.z;
            // The result is not unit length; the shader normalises it.
            for (int r = 0; r < 3; ++r) bv.normal[r] = nm[r] * n.x + nm[3 + r] * n.y + nm[6 + r] * n.z;
            // Rounded to a byte before the tint but not after, as when the shader multiplies the
            // two, so merging does not shift the colour.
            bv.color[0] = asUploaded(c.r) * item.color.r;
            bv.color[1] = asUploaded(c.g) * item.color.g;
            bv.color[2] = asUploaded(c.b) * item.color.b;
            bv.color[3] = asUploaded(c.a) * item.color.a;
            b.vertices.push_back(bv);
        }
        // A mirroring pose turns the winding over: put it back.
        bool flip = mirrors(item.world);
        // One or two indices left over at the end make no triangle and are skipped.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = base + m.indices[t], c1 = base + m.indices[t + 1], c2 = base + m.indices[t + 2];
            if (flip) std::swap(c1, c2);
            b.indices.insert(b.indices.end(), {a, c1, c2});
        }
    }
    for (StaticBatch& b : batches_)
        if (b.dirty) {
            b.dirty = false;
            // Goes up with each rebuild, also when the batch ends up empty, so a copy made earlier
            // can be told from the new contents.
            ++b.version;
        }
    anyDirty_ = false;
}

}  // namespace eng
