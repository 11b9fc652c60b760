// More of a level's scenery, for a frame cost that grows with it: copies of every mesh
// renderer already in the world (drawing only: no colliders, no scripts), each set of
// copies shifted a little so they stand beside the originals.
#pragma once

#include "engine/world.h"

// Adds (factor - 1) copies of the drawn scenery; the terrain grid is not copied.
void addSceneryCopies(eng::World& world, int factor);
