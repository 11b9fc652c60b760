// Finds flat faces of two drawn meshes that lie in one plane, face the same way and
// overlap: the depth buffer cannot tell them apart, so they flicker as the camera moves.
// A face also fights a terrain it lies on. Faces buried under the ground (looking down from
// its level) and slivers of a few square centimetres are left out.
#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

struct CoplanarPair {
    std::string a, b;   // object paths
    float normal[3];    // of the shared plane, and its distance from the origin
    float distance;
};

// Every overlapping pair among the active, enabled renderers of the world; faces closer
// than `tolerance` count as one plane, and an overlap must be wider than it.
std::vector<CoplanarPair> findCoplanarFaces(eng::World& world, float tolerance = 0.005f);
