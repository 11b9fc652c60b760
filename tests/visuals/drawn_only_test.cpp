// What only the eye sees is left alone in a world that draws nothing: the aircraft's shadow
// on Level_01. Once something can tell where it stands (the world starts drawing, or a
// visibility listener joins it) the next frame puts it exactly where a world that placed it
// every frame has it, and the flight itself is the same either way.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/registry.h"
#include "engine/renderer.h"
#include "flight/flight_world.h"

namespace {

class ShadowOnlooker : public eng::Component {
public:
    int seen = 0;
    void onVisible() override { ++seen; }
};

}  // namespace

FG_SCRIPT(ShadowOnlooker) {}

namespace {

// Everything drawing shows of the shape, compared bit for bit.
struct ShapeState {
    eng::Vec3 position, scale;
    eng::Quat rotation;
    eng::Color colour;
    bool shown = false;
    bool operator==(const ShapeState& o) const {
        return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
               scale.x == o.scale.x && scale.y == o.scale.y && scale.z == o.scale.z && rotation.x == o.rotation.x &&
               rotation.y == o.rotation.y && rotation.z == o.rotation.z && rotation.w == o.rotation.w &&
               colour.r == o.colour.r && colour.g == o.colour.g && colour.b == o.colour.b &&
               colour.a == o.colour.a && shown == o.shown;
    }
};
void PrintTo(const ShapeState& s, std::ostream* os) {
    *os << "at (" << s.position.x << ", " << s.position.y << ", " << s.position.z << ") scale " << s.scale.x
        << " alpha " << s.colour.a << (s.shown ? " shown" : " hidden");
}

eng::Object& shape(FlightWorld& f) { return *f.world.find("Avião/Efeitos/Sombra"); }

ShapeState stateOf(FlightWorld& f) {
    eng::Object& o = shape(f);
    const auto& r = *o.get<eng::MeshRenderer>();
    return {o.transform().position(), o.transform().localScale(), o.transform().rotation(), r.color(),
            r.activeAndEnabled()};
}

enum class Becomes { Drawn, Listened };
struct Case {
    const char* name;
    Becomes how;
    float seconds;   // of autopilot flight before it becomes seen
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"drawn on the runway", Becomes::Drawn, 1},
    {"drawn over the hills", Becomes::Drawn, 40},
    {"listened to over the hills", Becomes::Listened, 40},
};

// Level_01 under the autopilot for `seconds`, drawing or not.
void fly(FlightWorld& f, bool draws, float seconds) {
    f.world.setDrawsFrames(draws);
    ASSERT_TRUE(f.loadLevel("Level_01"));
    f.frames(30);
    Acelerar_Freiar_static::pilotoAutomatico = true;
    f.seconds(seconds);
}

class DrawnOnly : public testing::TestWithParam<Case> {};

TEST_P(DrawnOnly, TheShadowCatchesUpTheFrameItCanBeSeen) {
    const Case& c = GetParam();
    ShapeState placedBefore, placedAfter;
    eng::Vec3 flownTo;
    {
        FlightWorld always;
        fly(always, true, c.seconds);
        placedBefore = stateOf(always);
        always.frame();
        placedAfter = stateOf(always);
        flownTo = always.position();
    }
    FlightWorld headless;
    fly(headless, false, c.seconds);
    EXPECT_FALSE(stateOf(headless) == placedBefore) << "a world that draws nothing leaves the shadow be";
    if (c.how == Becomes::Drawn)
        headless.world.setDrawsFrames(true);
    else
        shape(headless).add<ShadowOnlooker>();
    headless.frame();
    EXPECT_EQ(stateOf(headless), placedAfter);
    const eng::Vec3 p = headless.position();
    EXPECT_TRUE(p.x == flownTo.x && p.y == flownTo.y && p.z == flownTo.z) << "the same flight";
}

INSTANTIATE_TEST_SUITE_P(Level01, DrawnOnly, testing::ValuesIn(kCases));

}  // namespace
