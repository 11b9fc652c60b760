// "scatter": copies of one object strewn over a rectangle of the ground, the same places
// on every load (a seeded generator), kept apart and out of keep-clear rectangles,
// optionally standing on a terrain.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/json/json_document.h"
#include "engine/json/load_error.h"
#include "engine/math.h"

namespace eng::json {

// An axis-aligned rectangle of the ground plane, [[x0, z0], [x1, z1]] in the file.
struct GroundRect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

struct ScatterSpec {
    int count = 0;
    GroundRect area;
    int seed = 0;
    float minSpacing = 0;
    std::vector<GroundRect> keepClear;
    std::string onTerrain;   // path of the terrain the copies stand on; "" keeps them level
    bool randomYaw = false;
};

// Reads and checks the "scatter" object; `w` is where it sits (", key 'scatter'").
ScatterSpec readScatter(const Json& j, const Where& w, const Document& doc);

struct ScatterPoint {
    float x, z;
    float yaw;   // degrees about y, 0 without randomYaw
};

// The copies' places in the area, in the order they were drawn. Faults (the area too
// crowded for the count and spacing) throw at `w`.
std::vector<ScatterPoint> scatterPoints(const ScatterSpec& s, const Where& w);

}  // namespace eng::json
