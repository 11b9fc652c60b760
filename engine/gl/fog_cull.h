// Whether the fog hides a ball completely: every point of it lies beyond the fog's end, so
// a lit surface there is drawn in the fog's own colour, and the sky wherever it could be
// seen is that colour too (up to a fraction of a colour step), so leaving it out changes
// no pixel. Whatever could lie behind it is farther still, so fogged as well. Unlit items
// are not fogged: the caller asks only for lit ones.
#pragma once

#include "engine/core/render_frame.h"

namespace eng {

bool hiddenByFog(Vec3 eye, Vec3 centre, float radius, const Lighting& lighting);

}  // namespace eng
