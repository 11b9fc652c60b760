#include "engine/gl/fog_choice.h"

#include <algorithm>

namespace eng {

// The fog's share at distance r is g(f) = f (2 - f), f = (r - start) / span clamped to 0..1.
// Before the start it is 0 and past the end 1 all over: exact either way. Between, the
// interpolation of g(|p - eye|) over a triangle of longest edge l strays by at most
// M l^2 / 4, M bounding its second derivative: g'' / span^2 along the view and g' / r
// across it (2 / span^2 and 2 / (span r)). Where a triangle reaches over the start, the
// slope jumps from 0 to 2 / span: at most another l / (2 span).
bool fogEvenAcross(float edge, float nearest, float farthest, FogRange fog) {
    float span = fog.end - fog.start;
    if (span <= 0) return true;   // no fog range: the shader fogs nothing
    if (farthest <= fog.start || nearest >= fog.end) return true;
    float r = std::max(nearest, fog.start);
    if (r <= 0) return false;
    float bend = 2.0f / span * std::max(1.0f / span, 1.0f / r);
    float error = 0.25f * bend * edge * edge;
    if (nearest < fog.start) error += 0.5f * edge / span;
    return error <= kVertexFogError;
}

}  // namespace eng
