// What the fog hides whole: only a ball past the fog's end whose sky around it is the fog's
// own colour, so leaving it out changes no pixel.
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/fog_cull.h"

using namespace eng;

namespace {

Lighting level() {
    Lighting l;
    l.sunDirection = normalize(Vec3{-0.4f, -1.0f, 0.5f});
    l.fog = {0.74f, 0.83f, 0.94f, 1};
    l.fogStart = 400, l.fogEnd = 2600;
    l.skyTop = {0.25f, 0.48f, 0.88f, 1};
    l.skyHorizon = {0.76f, 0.86f, 0.97f, 1};
    return l;
}

struct Case {
    const char* what;
    Vec3 eye, centre;
    float radius;
    bool hidden;
};

TEST(FogCull, OnlyWhatTheFogAndTheSkyAroundItHideWhole) {
    const Case cases[] = {
        {"seen from high up, below the horizon, past the fog's end", {0, 800, 0}, {0, 0, -2800}, 20, true},
        {"below the horizon but its near side inside the fog", {0, 800, 0}, {0, 0, -2700}, 250, false},
        {"just inside the fog's end", {0, 800, 0}, {0, 0, -2400}, 10, false},
        {"past the fog's end but against the sky above the horizon", {0, 2, 0}, {0, 300, -2800}, 20, false},
        {"on the horizon, its top rising into the gradient", {0, 2, 0}, {0, 2, -2800}, 60, false},
        {"a little under the horizon from the runway", {0, 2, 0}, {0, -150, -2900}, 20, true},
        {"past the fog's end, towards a low sun's glow", {0, 800, 0}, {-2800, 0, 0}, 20, false},
    };
    for (const Case& c : cases) {
        Lighting l = level();
        if (std::string(c.what).find("low sun") != std::string::npos)
            l.sunDirection = normalize(Vec3{1, 0.1f, 0});   // light travels +x, so the sun is at -x, just below the horizon
        EXPECT_EQ(hiddenByFog(c.eye, c.centre, c.radius, l), c.hidden) << c.what;
    }
}

TEST(FogCull, WithoutFogNothingIsHidden) {
    Lighting l = level();
    l.fogStart = l.fogEnd = 2600;   // the shader then leaves every colour as it is
    EXPECT_FALSE(hiddenByFog({0, 800, 0}, {0, 0, -2800}, 20, l));
}

}  // namespace
