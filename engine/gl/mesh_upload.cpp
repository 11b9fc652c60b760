/*
 * Turns meshes into interleaved GPU vertices and keeps uploads made ahead in one map, keyed by
 * mesh address, until they are taken or dropped. The map is shared between threads, so each access
 * holds its mutex, while the slow conversion runs before the lock is taken.
 */
#include "engine/gl/mesh_upload.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

// Rounds to the nearest step after clamping, so 0.5 becomes 128 and 1.7 becomes 255.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

GpuVertex vertex(Vec3 p, Vec3 n, Color c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}};
}

std::mutex& preparedMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<const MeshData*, MeshUpload>& prepared() {
    static std::unordered_map<const MeshData*, MeshUpload> p;
    return p;
}

}  // namespace

std::unique_ptr<TerrainLod> makeTerrainLod(const MeshData& m) {
    if (m.grid <= 0) return nullptr;
    auto lod = std::make_unique<TerrainLod>(buildTerrainLod(m, kTerrainChunkCells));
    // Null here makes fillGpuVertices fall back to the mesh's own vertices.
    if (lod->chunks.empty()) return nullptr;
    return lod;
}

void fillGpuVertices(const MeshData& m, const TerrainLod* lod, std::vector<GpuVertex>& out) {
    if (lod) {
        out.resize(lod->positions.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = vertex(lod->positions[i], lod->normals[i], lod->colors[i]);
        return;
    }
    // Positions set the count; a vertex without a normal gets up, one without a colour white.
    out.resize(m.positions.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = vertex(m.positions[i], i < m.normals.size() ? m.normals[i] : Vec3::up(),
                        i < m.colors.size() ? m.colors[i] : Color::white());
}

void prepareMeshUploads(const std::vector<std::shared_ptr<const MeshData>>& meshes) {
    // Declared before the lock, so it is destroyed after it, with the earlier uploads swapped into
    // it.
    std::unordered_map<const MeshData*, MeshUpload> made;
    for (const auto& m : meshes) {
        if (!m || m->indices.empty() || made.count(m.get())) continue;
        MeshUpload& u = made[m.get()];
        u.mesh = m;
        u.lod = makeTerrainLod(*m);
        fillGpuVertices(*m, u.lod.get(), u.vertices);
    }
    std::lock_guard lock(preparedMutex());
    prepared().swap(made);
}   // any earlier ones are let go outside the lock: their release hook takes other locks

bool takePreparedUpload(const MeshData* mesh, MeshUpload& out) {
    std::lock_guard lock(preparedMutex());
    auto it = prepared().find(mesh);
    if (it == prepared().end()) return false;
    // The move empties the entry, so erasing it releases no mesh under the lock.
    out = std::move(it->second);
    prepared().erase(it);
    return true;
}

void dropPreparedUploads() {
    // Outlives the inner block, so the meshes are released once the mutex is free.
    std::unordered_map<const MeshData*, MeshUpload> dropped;
    {
        std::lock_guard lock(preparedMutex());
        if (prepared().empty()) return;
        dropped.swap(prepared());
    }
}

}  // namespace eng
