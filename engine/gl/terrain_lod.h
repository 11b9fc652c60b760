// A terrain grid cut into square chunks, each with coarser versions of itself: a chunk
// out of view is not drawn, a distant one is drawn with fewer triangles. Every level keeps
// the fine grid's own vertices (a coarse level skips rows and columns). Each chunk has its
// vertices to itself, one after the other, so a draw of it touches no others (a software
// rasteriser shades every vertex between the lowest and highest index it is given).
// Where neighbours of different levels meet, a vertical skirt under the edge hides the slit
// between them, with one face, towards the neighbour; neighbours of one level share their
// edge exactly and need none. Not for scripts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace eng {

struct TerrainLod {
    // Edges of a chunk: towards -z, +z, -x, +x in the grid.
    static constexpr int kEdges = 4;
    struct Level {
        uint32_t first = 0, count = 0;   // the surface: a range of `indices`
        // The skirt under each edge, right after the surface (empty on the terrain's rim).
        uint32_t skirtFirst[kEdges] = {}, skirtCount[kEdges] = {};
        float heightError = 0;           // worst vertical gap to the fine surface, local units
        float colorError = 0;            // worst channel difference to the fine colours, 0..1
        float longestEdge = 0;           // of its triangles, skirts included, local units
    };
    struct Chunk {
        Bounds bounds;                   // local, skirts included
        std::vector<Level> levels;       // [0] is the fine grid, each next one half as dense
        int32_t neighbour[kEdges];       // chunk across each edge, -1 on the rim
    };
    std::vector<Chunk> chunks;
    std::vector<uint32_t> indices;
    // The vertices, chunk after chunk: copies of the mesh's own, then the skirts' below.
    std::vector<Vec3> positions, normals;
    std::vector<Color> colors;
};

// Empty when the mesh is not a terrain grid (MeshData::grid == 0).
TerrainLod buildTerrainLod(const MeshData& mesh, int chunkCells = 16);

// What a level looks like from a distance: the largest gap it opens, in pixels, and how
// far its colours stray once the fog has taken its share.
struct LodView {
    float pixelsPerUnit = 0;   // at distance 1: viewport height / (2 tan(fov / 2)) times the terrain's scale
    float fogStart = 0, fogEnd = 0;
};

// The coarsest level whose gaps, weighed by what the fog leaves of them, stay under a pixel
// and whose colours, once fogged, stray by a few steps at most; `distance` is from the camera to the chunk's box, in world units.
int chooseTerrainLevel(const TerrainLod::Chunk& chunk, float distance, const LodView& view);

}  // namespace eng
