// When a draw may take its fog per vertex: wherever the choice says so, the fog a triangle's
// corners spread across it matches the fog at every point's own distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/gl/fog_choice.h"
#include "engine/math.h"

using namespace eng;

namespace {

// The reference curve the choice is judged by: it rises quickly, then flattens towards the end. In
// fog 400 to 2600, distance 1500 gives f = 0.5 and a share of 0.75. An empty range gives no fog
// and avoids dividing by zero.
float fogShare(float distance, FogRange fog) {
    if (fog.end <= fog.start) return 0;
    float f = std::clamp((distance - fog.start) / (fog.end - fog.start), 0.0f, 1.0f);
    return f * (2 - f);
}

TEST(FogChoice, PerVertexOnlyWhereItMatchesEveryPixel) {
    // A fixed seed repeats the same triangles every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const FogRange fogs[] = {{400, 2600}, {250, 1400}, {20, 220}, {0, 100}};
    int accepted = 0, refused = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        FogRange fog = fogs[trial % 4];
        float reach = fog.end * 1.3f;
        Vec3 a{(unit(rng) - 0.5f) * 2 * reach, unit(rng) * 100 - 20, unit(rng) * reach};
        // A random exponent gives each tenfold span of sizes an equal chance; a uniform length
        // would leave few small triangles.
        float edge = std::pow(10.0f, unit(rng) * 3);   // 1 to 1000 units
        auto corner = [&] {
            return a + Vec3{(unit(rng) - 0.5f) * edge, (unit(rng) - 0.5f) * edge * 0.3f, (unit(rng) - 0.5f) * edge};
        };
        Vec3 b = corner(), c = corner();
        float longest = std::max({length(b - a), length(c - b), length(a - c)});
        Bounds box{{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})},
                   {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})}};
        Vec3 eye{0, 0, 0};
        // Nearest and farthest points of the box from the eye, axis by axis: a span of -3 to 5
        // gives 0 and 5, a span of 2 to 7 gives 2 and 7. The box encloses the triangle, so these
        // distances bracket those of all its points.
        Vec3 q{std::clamp(0.0f, box.min.x, box.max.x), std::clamp(0.0f, box.min.y, box.max.y),
               std::clamp(0.0f, box.min.z, box.max.z)};
        Vec3 far{std::max(std::fabs(box.min.x), std::fabs(box.max.x)), std::max(std::fabs(box.min.y), std::fabs(box.max.y)),
                 std::max(std::fabs(box.min.z), std::fabs(box.max.z))};
        // A refusal is only counted, since fogging per pixel is correct anyway; what must not
        // happen is accepting a triangle that breaks the bound.
        if (!fogEvenAcross(longest, length(q - eye), length(far), fog)) {
            ++refused;
            continue;
        }
        ++accepted;
        float ga = fogShare(length(a), fog), gb = fogShare(length(b), fog), gc = fogShare(length(c), fog);
        float worst = 0;
        // Walks a grid of 153 weight triples that sum to 1, covering corners, edges and inside.
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; i + j <= 16; ++j) {
                float u = float(i) / 16, v = float(j) / 16, w = 1 - u - v;
                Vec3 p = a * w + b * u + c * v;
                // Compares the corners' shares blended by weight with the share at the point's own
                // distance.
                worst = std::max(worst, std::fabs(ga * w + gb * u + gc * v - fogShare(length(p), fog)));
            }
        ASSERT_LE(worst, kVertexFogError + 1e-5f)
            << "edge " << longest << " at " << length(q) << ".." << length(far) << " in fog " << fog.start << ".."
            << fog.end;
    }
    // Both answers come up often: the test sees the bound at work.
    EXPECT_GT(accepted, 20000);
    EXPECT_GT(refused, 20000);
}

TEST(FogChoice, ExactCasesAndLongTrianglesInTheFog) {
    const FogRange fog{400, 2600};
    struct Case {
        const char* what;
        float edge, nearest, farthest;
        FogRange fog;
        bool perVertex;
    };
    // Length alone doesn't decide: 5000-unit edges pass where the share is constant, 0 up to 390
    // or 1 from 2700, while 120 units fail across the start, where the curve bends.
    const Case cases[] = {
        {"all before the fog", 5000, 0, 390, fog, true},
        {"all in whole fog", 5000, 2700, 9000, fog, true},
        {"no fog range", 5000, 0, 9000, {300, 300}, true},
        {"a terrain cell in the fog", 20, 900, 920, fog, true},
        {"a long runway reaching into the fog", 440, 5, 445, fog, false},
        {"a long wall in the fog", 800, 1000, 1800, fog, false},
        {"a cell across the fog's start", 120, 350, 470, fog, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fogEvenAcross(c.edge, c.nearest, c.farthest, c.fog), c.perVertex) << c.what;
}

}  // namespace
