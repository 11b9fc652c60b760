// A mesh's data as the GPU takes it: interleaved vertices, and for a terrain grid its
// chunks and levels of detail. Made on any thread, so the first frame's share of it can be
// made while the window opens. Not for scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gl/terrain_lod.h"
#include "engine/mesh.h"

namespace eng {

// Terrain chunks are this many grid cells across: small enough that a hill keeps only its
// own chunks fine, large enough that the chunks cost few draws.
constexpr int kTerrainChunkCells = 16;

struct GpuVertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
};

// A terrain grid's chunks and levels; null for any other mesh (or a grid that cannot be cut).
std::unique_ptr<TerrainLod> makeTerrainLod(const MeshData& mesh);

// The vertices to upload: the terrain levels' own when there are any, else the mesh's.
void fillGpuVertices(const MeshData& mesh, const TerrainLod* lod, std::vector<GpuVertex>& out);

struct MeshUpload {
    std::shared_ptr<const MeshData> mesh;   // held, so no other mesh takes its address meanwhile
    std::unique_ptr<TerrainLod> lod;
    std::vector<GpuVertex> vertices;
};

// Makes the uploads of these meshes ahead, on the calling thread (duplicates and empty
// meshes are skipped), for the next renderer's first frame to take. Replaces any made before.
void prepareMeshUploads(const std::vector<std::shared_ptr<const MeshData>>& meshes);

// The upload made ahead for this mesh, moved out; false when none was.
bool takePreparedUpload(const MeshData* mesh, MeshUpload& out);

// Forgets whatever was made ahead and not taken (the renderer calls it after its first frame).
void dropPreparedUploads();

}  // namespace eng
