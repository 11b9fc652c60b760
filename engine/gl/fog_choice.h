// Whether a draw may take its fog per vertex: the fog the shader interpolates across each
// triangle then strays from the fog at each pixel's own distance by at most a few steps.
// Not for scripts.
#pragma once

namespace eng {

struct FogRange {
    float start = 0, end = 0;   // the distances where the fog begins and is whole
};

// The largest share of fog colour by which per-vertex fog may stray (a few steps of 255).
constexpr float kVertexFogError = 4.0f / 255.0f;

// `edge` is the longest edge of the draw's triangles, `nearest` and `farthest` the span of
// distances from the eye over its bounds, all in world units.
bool fogEvenAcross(float edge, float nearest, float farthest, FogRange fog);

}  // namespace eng
