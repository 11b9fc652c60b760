// Whole flights over Level_01: on the runway, taking off, the autopilot's flight to a
// landing, a crash into the first hill, and a pilot's flight through the flight-sim runner.

#include <nlohmann/json.hpp>

#include "engine/ui.h"
#include "flight_sim_run.h"
#include "flight_world.h"

namespace {

using eng::Key;

constexpr float kStartZ = -170;
constexpr float kDestinationZ = 1700;   // the destination runway's centre

struct Level01 : ::testing::Test {
    Level01() { EXPECT_TRUE(f.loadLevel("Level_01")); }
    bool intactShown() { return f.world.find("AviãoInteiro") != nullptr; }
    FlightWorld f;
};

TEST_F(Level01, WithoutInputTheAircraftWaitsOnTheRunway) {
    f.seconds(10);
    EXPECT_FALSE(Aviao2::jogoIniciado);
    EXPECT_TRUE(Colidiu::pousou);
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_NEAR(f.position().z, kStartZ, 0.5f);
    EXPECT_NEAR(f.height(), 0.01f, 0.1f) << "resting on its wheels";
    EXPECT_NEAR(Aviao2::distanciaAeroportoChegada, kDestinationZ - f.position().z, 0.01f);
    EXPECT_TRUE(Acelerar_Freiar_static::tremdePouso);
    EXPECT_EQ(f.world.find("Gear")->get<eng::Button>() != nullptr, true) << "the gear button is shown";
}

TEST_F(Level01, HoldingTheThrottleTakesOffAndClimbs) {
    f.seconds(1);
    ASSERT_TRUE(Colidiu::pousou);
    f.keyDown(Key::W);
    ASSERT_TRUE(f.until([&] { return !Colidiu::pousou; }, 15));
    const float liftOff = f.position().z - kStartZ;
    EXPECT_LT(liftOff, 120) << "a short roll";
    EXPECT_TRUE(Aviao2::jogoIniciado);
    f.seconds(20);
    EXPECT_GT(f.height(), 25);
    EXPECT_GT(f.velocity().y, 0.5f);
    EXPECT_FALSE(Colidiu::colidiu);
    // Released, it comes down again.
    f.keyUp(Key::W);
    f.seconds(1.5f);
    EXPECT_LT(f.velocity().y, -5);
}

TEST_F(Level01, GearButtonRaisesAndLowersTheGear) {
    eng::Object& gear = *f.world.find("Gear");
    f.frame();
    ASSERT_TRUE(f.world.ui().click(gear));
    EXPECT_FALSE(Acelerar_Freiar_static::tremdePouso);
    f.frames(2);
    EXPECT_EQ(f.aircraft().get<eng::Animator>()->getInteger("estado"), 1);
    ASSERT_TRUE(f.world.ui().click(gear));
    EXPECT_TRUE(Acelerar_Freiar_static::tremdePouso);
    f.frames(2);
    EXPECT_EQ(f.aircraft().get<eng::Animator>()->getInteger("estado"), 2);
}

TEST_F(Level01, AutopilotFliesTheCourseLandsAndStops) {
    f.seconds(0.5f);
    f.call("Acelerar_Freiar", "PilotoAutomatico", true);
    float lowest = 1e9f;
    bool success = f.until(
        [&] {
            if (f.position().z > 300 && f.position().z < 1400) lowest = std::min(lowest, f.height());
            return Colidiu::vitoria;
        },
        900);
    ASSERT_TRUE(success) << "at z " << f.position().z << " crashed " << Colidiu::colidiu;
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_GT(lowest, 3 - 1.85f) << "it kept clear of the hills (the fuselage 3 above them)";
    EXPECT_TRUE(Aviao2::jogoIniciado);
    EXPECT_FLOAT_EQ(f.aviao().pousoDescida, -1) << "the approach began close to the runway";
    // The approach left throttle and reverse pressed; the braking stops the aircraft.
    EXPECT_TRUE(Acelerar_Freiar_static::acelerar);
    EXPECT_TRUE(Acelerar_Freiar_static::reversor);
    ASSERT_TRUE(f.until([&] { return std::fabs(f.velocity().z) < 0.05f; }, 60));
    EXPECT_GT(eng::debugLog().count("Freiando oavião"), 0);
    f.seconds(5);
    EXPECT_TRUE(Colidiu::vitoria);
    EXPECT_FALSE(Colidiu::naoPousou) << "stopped short of 30 past the destination";
    EXPECT_LT(f.position().z, kDestinationZ + 30);
    EXPECT_TRUE(Colidiu::pousou);
    EXPECT_TRUE(intactShown());
}

TEST_F(Level01, FlyingIntoTheFirstHillCrashesAndShowsTheWreck) {
    // The autopilot takes off and follows the terrain; the pilot then takes over with the
    // boost alone (no lift) just before the first hill.
    f.seconds(0.5f);
    f.call("Acelerar_Freiar", "PilotoAutomatico", true);
    f.seconds(26.5f);
    f.call("Acelerar_Freiar", "BotaoPropulsaoExtra", true);
    EXPECT_FALSE(Acelerar_Freiar_static::pilotoAutomatico);
    ASSERT_TRUE(f.until([] { return Colidiu::colidiu; }, 10));
    const float at = f.position().z;
    EXPECT_GT(at, 320);
    EXPECT_LT(at, 470) << "on the first hill";
    f.frame();
    EXPECT_FALSE(intactShown());
    eng::Object* cockpit = f.world.find("AviãoCrashed/Cockpit");
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(f.world.find("AviãoCrashed")->transform().parent(), nullptr);
    f.seconds(3);
    EXPECT_TRUE(Colidiu::colidiu);
    EXPECT_NE(f.world.find("AviãoCrashed/Cockpit"), nullptr) << "the camera keeps the cockpit in view";
}

// --- through the headless runner ---------------------------------------------------------

TEST(FlightSim, APilotFliesTheCourseAndLandsOnTheRunway) {
    // Throttle all the way, gear up after take-off; a long final in landing mode (throttle
    // and reverse together) with the gear down; after the stop both are released.
    const char* timeline =
        "0 key down W\n"
        "8 click Gear\n"
        "104 key down S\n"
        "120 click Gear\n"
        "165 key up W\n"
        "165.05 key up S\n";
    FlightSimRun run = runFlightSim("--scene Level_01 --seconds 170 --watch Avião", timeline);
    ASSERT_EQ(run.exitCode, 0);
    const std::string& out = run.dump;
    auto dump = nlohmann::json::parse(out);
    const auto& shared = dump["shared"];
    EXPECT_EQ(dump["scene"], "Level_01");
    EXPECT_TRUE(shared["Colidiu.vitoria"].get<bool>());
    EXPECT_FALSE(shared["Colidiu.colidiu"].get<bool>());
    EXPECT_FALSE(shared["Colidiu.naoPousou"].get<bool>());
    EXPECT_TRUE(shared["Aviao2.jogoIniciado"].get<bool>());
    const auto& plane = dump["objects"]["Avião"];
    float z = plane["position"][2].get<float>();
    EXPECT_GT(z, 1470) << "on the destination runway";
    EXPECT_LT(z, kDestinationZ + 30);
    for (const auto& line : dump["log"]) EXPECT_NE(line.get<std::string>(), "Colidiu com a roda") << "a soft landing";
}

}  // namespace
