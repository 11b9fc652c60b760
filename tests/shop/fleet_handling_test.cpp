// How each aircraft of the fleet forgives a first-time pilot, flown in the real Tutorial
// (flat ground, Level_01's ceiling): the throttle held from the runway takes off and climbs
// to a level cruise under the ceiling; letting go of it there gives a fall that leaves time
// to react, pressing it again two seconds later pulls out well above the ground, and the
// brake held with the throttle lands it gently.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "flight/flight_world.h"

namespace {

struct Aircraft {
    const char* name;   // as a test name can spell it
    int shopIndex;
};
const Aircraft kFleet[] = {{"Treinador", 0}, {"Pardal", 1}, {"Gaivota", 2},
                           {"Falcao", 3},    {"Condor", 4}, {"Relampago", 5}};
void PrintTo(const Aircraft& a, std::ostream* os) { *os << a.name; }

constexpr float kCruiseSeconds = 70;   // the climb levels off under the ceiling well before
constexpr float kReaction = 2;         // a person's time to notice the fall and press again

bool touchedGround(FlightWorld& f) { return Colidiu::pousou || Colidiu::colidiu || f.height() <= 0; }

// The shop's aircraft on the Tutorial's runway, the throttle held until it cruises level.
struct Cruise {
    explicit Cruise(int shopIndex) {
        SelecionarAvião1_static::aviaoID = shopIndex;
        EXPECT_TRUE(f.loadLevel("Tutorial"));
        f.seconds(1);
        f.keyDown(eng::Key::W);
        liftOff = f.until([&] { return !Colidiu::pousou; }, 15) ? f.position().z - start() : -1;
        f.seconds(kCruiseSeconds);
        height = f.height();
    }
    float start() const { return -170; }   // the placer's spot on the departure runway
    FlightWorld f;
    float liftOff = -1;
    float height = 0;
};

class FleetHandling : public ::testing::TestWithParam<Aircraft> {};

TEST_P(FleetHandling, TakesOffOnTheThrottleAloneAndCruisesUnderTheCeiling) {
    Cruise c(GetParam().shopIndex);
    EXPECT_GT(c.liftOff, 0) << "it left the runway";
    EXPECT_LT(c.liftOff, 120) << "a short roll";
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_GT(c.height, 60) << "cruising at the ceiling";
    EXPECT_LT(c.height, 110) << "the ceiling holds it";
}

TEST_P(FleetHandling, ReleasedThrottleInCruiseKeepsItsLiftForAReactionAndTouchesNothingFor3s) {
    Cruise c(GetParam().shopIndex);
    ASSERT_GT(c.height, 60);
    const float takeOffSpeed = c.f.aviao().velocidade_decolagem;
    c.f.keyUp(eng::Key::W);
    c.f.seconds(kReaction);
    // Lift only comes with the throttle above the take-off speed: still above it, pressing
    // the throttle again lifts at once.
    EXPECT_GT(c.f.velocity().z, takeOffSpeed) << "still flying fast enough to lift";
    EXPECT_FALSE(touchedGround(c.f));
    c.f.seconds(3 - kReaction);
    EXPECT_FALSE(touchedGround(c.f)) << "no ground within 3 s of letting go";
    EXPECT_GT(c.f.height(), c.height / 3);
}

TEST_P(FleetHandling, ThrottlePressedAgainAfterAReactionPullsOutAndClimbs) {
    Cruise c(GetParam().shopIndex);
    ASSERT_GT(c.height, 60);
    c.f.keyUp(eng::Key::W);
    c.f.seconds(kReaction);
    c.f.keyDown(eng::Key::W);
    float lowest = c.f.height();
    bool climbing = c.f.until(
        [&] {
            lowest = std::min(lowest, c.f.height());
            return c.f.velocity().y > 2;
        },
        6);
    EXPECT_TRUE(climbing) << "lowest " << lowest;
    EXPECT_GT(lowest, 15) << "pulled out with height to spare";
    EXPECT_FALSE(touchedGround(c.f));
}

// Landing the way the tutorial teaches it: from the cruise, the brake held with the throttle
// brings the aircraft down at a steady, gentle sink all the way to its wheels.
TEST_P(FleetHandling, ThrottleAndBrakeTogetherFromCruiseComeDownSteadilyOntoTheWheels) {
    Cruise c(GetParam().shopIndex);
    ASSERT_GT(c.height, 60);
    c.f.keyDown(eng::Key::S);
    c.f.seconds(4);   // landing mode takes over the sink
    float fastestSink = 0;
    const bool down = c.f.until(
        [&] {
            fastestSink = std::max(fastestSink, -c.f.velocity().y);
            return Colidiu::pousou;
        },
        90);
    EXPECT_TRUE(down) << "still at " << c.f.height();
    EXPECT_LT(fastestSink, 3) << "a sink a pilot can follow";
    c.f.seconds(1);
    EXPECT_FALSE(Colidiu::colidiu) << "on its wheels, not crashed";
}

INSTANTIATE_TEST_SUITE_P(Fleet, FleetHandling, ::testing::ValuesIn(kFleet),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
