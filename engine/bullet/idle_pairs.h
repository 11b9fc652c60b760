// Pairs Bullet's narrow phase may pass over: it would find nothing and change nothing.
#pragma once

#include <btBulletCollisionCommon.h>

namespace eng {

// A convex shape (or a compound of one part) high over a terrain field's cells.
bool idleOverTerrain(const btBroadphasePair& pair);

}  // namespace eng
