// Meshes are described in data (primitives and generated shapes) and built at load time.
// The same triangles serve drawing, visibility bounds and mesh colliders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

// A gaussian hill on a terrain: height at the centre, falling off with `radius`.
struct Hill {
    float x = 0, z = 0, height = 0, radius = 1;
    bool operator==(const Hill&) const = default;
};

struct MeshDesc {
    enum class Shape {
        None, Box, Sphere, Cylinder, Cone, Capsule, Torus, Plane, Terrain, Runway, Wedge
    };
    Shape shape = Shape::None;
    Vec3 size{1, 1, 1};        // box/wedge: full extents; plane: x and z extents
    float radius = 0.5f;       // sphere, cylinder, cone (base), capsule, torus (ring)
    float radius2 = 0.0f;      // cone: top radius; torus: tube radius
    float height = 1.0f;       // cylinder, cone, capsule: along local y
    int segments = 16;         // around the axis (sphere: also rings = segments / 2)
    // Terrain: a grid of `resolution` x `resolution` cells over size.x by size.z, centred
    // on the origin, height = sum of hills (+ base). Runway: size.x wide, size.z long,
    // size.y thick, with centre line, threshold and edge markings as vertex colours.
    int resolution = 32;
    float base = 0.0f;
    std::vector<Hill> hills;
    Color markings{1, 1, 1, 1};   // runway marking colour
    bool operator==(const MeshDesc&) const = default;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;       // per vertex, multiplied by the object's colour
    std::vector<uint32_t> indices;   // triangles, counter-clockwise seen from outside
    Bounds bounds;                   // local bounds of the positions
    // Terrain: the vertices are a row-major grid of (grid + 1) x (grid + 1) points and the
    // indices go cell by cell, two triangles each, row after row. 0 for other shapes.
    int grid = 0;
    // Round shapes: the segments around, the farthest their flat facets lie inside the true
    // surface (local units), and the same shape with half as many segments (down to 3), for
    // when it covers a few pixels only.
    int segments = 0;
    float roundStray = 0;
    std::shared_ptr<const MeshData> coarser;
};

// The triangles of a description. Shape::None gives an empty mesh. Equal descriptions
// share one mesh while any holder keeps it (scenery repeats a few shapes hundreds of
// times): built once, uploaded once, drawn together. Safe from any thread.
std::shared_ptr<const MeshData> buildMesh(const MeshDesc& desc);


// Terrain height at local (x, z) of a terrain description (no mesh needed).
float terrainHeight(const MeshDesc& desc, float x, float z);
// The height of grid vertex (i, j), 0..resolution on x and z: exactly the built mesh's.
float terrainGridHeight(const MeshDesc& desc, int i, int j);
// Every grid vertex's terrainGridHeight, row by row ((resolution + 1) squared), far faster.
void terrainGridHeights(const MeshDesc& desc, std::vector<float>& out);
// The box around a terrain's vertices without building it: the built mesh's, bit for bit.
// Free while the terrain's grid is held (see terrainGrid).
Bounds terrainBounds(const MeshDesc& desc);

// A terrain's heights at its grid vertices (terrainGridHeights), and the lowest and highest
// of them. The collider's field points into these and the bounds come from them: equal
// descriptions share one grid while any holder keeps it (the collider, for the level's
// life), so the bounds cost nothing in the first frame. Safe from any thread.
struct TerrainGrid {
    int cells = 1;                 // per side: (cells + 1) squared vertices
    std::vector<float> heights;
    float lowest = 0, highest = 0;
};
std::shared_ptr<const TerrainGrid> terrainGrid(const MeshDesc& desc);

const char* shapeName(MeshDesc::Shape s);
// Shape by its scene-file name ("box", "sphere", ...); false when unknown.
bool shapeFromName(const std::string& name, MeshDesc::Shape& out);

}  // namespace eng
