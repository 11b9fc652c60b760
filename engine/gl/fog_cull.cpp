#include "engine/gl/fog_cull.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Under this (in colour units) the sky shows as the fog's colour once written to 8 bits.
constexpr float kMaxStray = 0.4f / 255;

float channelGap(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

bool hiddenByFog(Vec3 eye, Vec3 centre, float radius, const Lighting& l) {
    if (l.fogEnd <= l.fogStart) return false;   // no fog at all
    Vec3 d = centre - eye;
    float dist = length(d);
    // A little past the end, for the interpolated distance's rounding.
    if (dist - radius < l.fogEnd * 1.001f) return false;
    Vec3 dir = d / dist;
    float spread = std::asin(std::min(radius / dist, 1.0f));   // the ball's angular radius
    // The sky's shader: the fog's colour at and below the horizon, blending into the
    // gradient above it, and the sun's glow. Its largest stray over the ball's disc:
    float top = std::sin(std::min(std::asin(std::clamp(dir.y, -1.0f, 1.0f)) + spread, 1.5707963f));
    float gradient = std::max(channelGap(l.skyHorizon, l.fog), channelGap(l.skyTop, l.fog));
    float stray = smoothstep(-0.02f, 0.16f, top) * gradient;
    Vec3 toSun = -normalize(l.sunDirection);
    float toSunAngle = std::acos(std::clamp(dot(dir, toSun), -1.0f, 1.0f));
    float s = std::cos(std::max(toSunAngle - spread, 0.0f));
    if (s > 0) {
        float sun = std::max({l.sun.r, l.sun.g, l.sun.b});
        stray += sun * (0.5f * std::pow(s, 600.0f) + 0.12f * std::pow(s, 16.0f));
    }
    return stray < kMaxStray;
}

}  // namespace eng
