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

// One way to draw a mesh: its own triangles, or cut to shorter edges.
struct MeshCut {
    float longestEdge = 0;           // of these triangles, local units
    uint32_t first = 0, count = 0;   // their indices in the upload
};

// A mesh's own triangles ([0]) and, when it has edges longer than the limit, the same cut to
// edges of at most 8, 4, 2 and 1 times the limit (splitLongEdges; fewer where its edges are
// shorter, or where a cut would pass kMaxCutTriangles of long_edge_split.h). The finest fogs
// per vertex from any point of view; the coarser ones where the draw lies farther off.
struct MeshCuts {
    static constexpr int kMax = 5;
    MeshCut cut[kMax];
    int count = 1;
};

// The cuts of the mesh, for its vertices `vertices` (from fillGpuVertices, which gain those
// the cuts make): `indices` holds every cut's triangles when there is more than one, the
// mesh's own first, and is left empty when the mesh's own are all (a terrain grid too). The
// collider keeps the mesh's own triangles.
MeshCuts cutGpuMesh(const MeshData& mesh, float limit, std::vector<GpuVertex>& vertices,
                    std::vector<uint32_t>& indices);

struct MeshUpload {
    std::shared_ptr<const MeshData> mesh;   // held, so no other mesh takes its address meanwhile
    std::unique_ptr<TerrainLod> lod;
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;   // its cuts' (cutGpuMesh); empty: the mesh's own
    MeshCuts cuts;
    float cutTo = 0;                 // the edge limit it was cut to
};

// Makes the uploads of these meshes ahead, on the calling thread (duplicates and empty
// meshes are skipped), cut to `cutTo` (longestEvenEdge of the scene's fog), for the next
// renderer's first frame to take. Replaces any made before.
void prepareMeshUploads(const std::vector<std::shared_ptr<const MeshData>>& meshes, float cutTo);

// The upload made ahead for this mesh, moved out; false when none was.
bool takePreparedUpload(const MeshData* mesh, MeshUpload& out);

// Forgets whatever was made ahead and not taken (the renderer calls it after its first frame).
void dropPreparedUploads();

}  // namespace eng
