#include "engine/gl/mesh_upload.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/gl/long_edge_split.h"

namespace eng {

namespace {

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
    if (lod->chunks.empty()) return nullptr;
    return lod;
}

void fillGpuVertices(const MeshData& m, const TerrainLod* lod, std::vector<GpuVertex>& out) {
    if (lod) {
        out.resize(lod->positions.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = vertex(lod->positions[i], lod->normals[i], lod->colors[i]);
        return;
    }
    out.resize(m.positions.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = vertex(m.positions[i], i < m.normals.size() ? m.normals[i] : Vec3::up(),
                        i < m.colors.size() ? m.colors[i] : Color::white());
}

namespace {

Vec3 at(const GpuVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }

GpuVertex halfwayVertex(const GpuVertex& a, const GpuVertex& b) {
    GpuVertex m;
    for (int k = 0; k < 3; ++k) {
        m.pos[k] = (a.pos[k] + b.pos[k]) * 0.5f;
        m.normal[k] = (a.normal[k] + b.normal[k]) * 0.5f;
    }
    for (int k = 0; k < 4; ++k) m.color[k] = uint8_t((unsigned(a.color[k]) + b.color[k] + 1) / 2);
    return m;
}

float longestEdgeOf(const std::vector<GpuVertex>& v, const uint32_t* idx, size_t count) {
    float longest = 0;
    for (size_t t = 0; t + 2 < count; t += 3)
        for (size_t k = 0; k < 3; ++k)
            longest = std::max(longest, length(at(v[idx[t + k]]) - at(v[idx[t + (k + 1) % 3]])));
    return longest;
}

}  // namespace

MeshCuts cutGpuMesh(const MeshData& m, float limit, std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices) {
    indices.clear();
    MeshCuts cuts;
    const size_t own = m.indices.size();
    cuts.cut[0] = {0, 0, uint32_t(own)};
    if (vertices.size() != m.positions.size()) return cuts;   // a terrain's levels: not these triangles
    cuts.cut[0].longestEdge = longestEdgeOf(vertices, m.indices.data(), own);
    if (m.grid > 0 || !(limit > 0)) return cuts;
    // Coarsest first: each at half the edge of the one before, down to the limit.
    float limits[MeshCuts::kMax - 1];
    int n = 0;
    for (int k = MeshCuts::kMax - 2; k >= 0; --k) {
        float l = limit * float(1 << k);
        if (l < cuts.cut[0].longestEdge) limits[n++] = l;
    }
    const size_t ownVertices = vertices.size();
    SplitSize sizes[MeshCuts::kMax - 1];
    size_t newVertices = 0, allIndices = own;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        SplitSize size;
        for (size_t t = 0; t + 2 < own; t += 3)
            addSplitSize(at(vertices[m.indices[t]]), at(vertices[m.indices[t + 1]]), at(vertices[m.indices[t + 2]]),
                         limits[k], size);
        if (size.triangles > own / 3 + kMaxCutTriangles) break;   // the finer ones would be larger still
        sizes[kept] = size;
        limits[kept++] = limits[k];
        newVertices += size.vertices;
        allIndices += size.triangles * 3;
    }
    if (kept == 0) return cuts;
    vertices.reserve(ownVertices + newVertices);
    indices.reserve(allIndices);
    indices.assign(m.indices.begin(), m.indices.end());
    for (int k = 0; k < kept; ++k) {
        size_t first = indices.size();
        indices.insert(indices.end(), m.indices.begin(), m.indices.end());
        splitLongEdges(vertices, indices, first, limits[k], at, halfwayVertex);
        cuts.cut[cuts.count++] = {longestEdgeOf(vertices, indices.data() + first, indices.size() - first),
                                  uint32_t(first), uint32_t(indices.size() - first)};
    }
    return cuts;
}

void prepareMeshUploads(const std::vector<std::shared_ptr<const MeshData>>& meshes, float cutTo) {
    std::unordered_map<const MeshData*, MeshUpload> made;
    for (const auto& m : meshes) {
        if (!m || m->indices.empty() || made.count(m.get())) continue;
        MeshUpload& u = made[m.get()];
        u.mesh = m;
        u.lod = makeTerrainLod(*m);
        fillGpuVertices(*m, u.lod.get(), u.vertices);
        u.cuts = cutGpuMesh(*m, cutTo, u.vertices, u.indices);
        u.cutTo = cutTo;
    }
    std::lock_guard lock(preparedMutex());
    prepared().swap(made);
}   // any earlier ones are let go outside the lock: their release hook takes other locks

bool takePreparedUpload(const MeshData* mesh, MeshUpload& out) {
    std::lock_guard lock(preparedMutex());
    auto it = prepared().find(mesh);
    if (it == prepared().end()) return false;
    out = std::move(it->second);
    prepared().erase(it);
    return true;
}

void dropPreparedUploads() {
    std::unordered_map<const MeshData*, MeshUpload> dropped;
    {
        std::lock_guard lock(preparedMutex());
        if (prepared().empty()) return;
        dropped.swap(prepared());
    }
}

}  // namespace eng
