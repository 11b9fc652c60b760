// Level_07 (dusk over islands) and Level_08 (night over hills and masts) flown to success
// through the headless runner: by the autopilot and by a pilot's held buttons (the fleet on
// Level_08, the longest, is in fleet_levels_test.cpp). Each flight is its own case, so they
// run side by side. Also the way between them: "Próximo" after a win in Level_07 flies
// Level_08.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "flight_sim_run.h"
#include "support/temp_files.h"

namespace {

// Air brake taps every 15 s from 120 s: a pilot at the ceiling keeps the speed down,
// otherwise the climb against it grows into a porpoise after three minutes.
std::string brakeTaps(int from, int until) {
    std::string s;
    for (int t = from; t < until; t += 15)
        s += std::to_string(t) + " key down S\n" + std::to_string(t + 3) + " key up S\n";
    return s;
}

// By hand: throttle held all the way (up against the ceiling, through the high fuel cans
// and the rings on that line), gear up after take-off, the brake tapped at the ceiling;
// landing mode (throttle and reverse together) from `landing` s down to the runway, the
// gear lowered on the way, both let go after the stop.
std::string byHand(int landing) {
    return "0 key down W\n8 click Gear\n" + brakeTaps(120, landing) + std::to_string(landing) + " key down S\n" +
           std::to_string(landing + 40) + " click Gear\n330 key up W\n330.05 key up S\n";
}

const char* const kAutopilot = "0.5 call Acelerar_Freiar.PilotoAutomatico true\n";

struct Flight {
    const char* name;
    const char* scene;
    std::string timeline;
    double destination;   // z of the destination runway's centre
};

const Flight kFlights[] = {
    {"Level07Autopilot", "Level_07", kAutopilot, 2800},
    {"Level07ByHand", "Level_07", byHand(195), 2800},
    {"Level08Autopilot", "Level_08", kAutopilot, 3300},
    {"Level08ByHand", "Level_08", byHand(235), 3300},
};

void PrintTo(const Flight& f, std::ostream* os) { *os << f.name; }

class DuskAndNightFlights : public ::testing::TestWithParam<Flight> {};

// Both scenes are reached by "Próximo" after the levels before them: starting one opens
// every scenario up to Level_06 in the store, and neither its start nor its win opens
// Level_07 or Level_08, which no victory unlocks.
TEST_P(DuskAndNightFlights, EndInSuccessOnTheDestinationRunway) {
    const Flight& f = GetParam();
    FlightSimRun run = runFlightSim(std::string("--scene ") + f.scene + " --until-outcome --seconds 340 --watch Avião",
                                    f.timeline);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_EQ(dump["scene"], f.scene);
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"] << " after "
                                          << dump["time"];
    EXPECT_EQ(dump["shared"]["Colidiu.semCombustivel"], false);
    EXPECT_GT(dump["shared"]["pontuacao.combustivel"].get<double>(), 0) << "the cans on the way kept the tank from running dry";
    EXPECT_GT(dump["shared"]["pontuacao.moedas"].get<int>(), 0) << "coins lie on the line flown";
    const double z = dump["objects"]["Avião"]["position"][2].get<double>();
    EXPECT_GT(z, f.destination - 250) << "on the destination runway";
    EXPECT_LT(z, f.destination + 30);
    for (const char* open : {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05", "Level_06"})
        EXPECT_EQ(dump["store"][open], 1) << open;
    for (const char* shut : {"Level_07", "Level_08"}) EXPECT_FALSE(dump["store"].contains(shut)) << shut;
}

INSTANTIATE_TEST_SUITE_P(Levels, DuskAndNightFlights, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

// The progression between the two: after the win in Level_07 the result box's "Próximo"
// loads Level_08, though no victory ever opened it.
TEST(DuskToNight, NextAfterAWinInLevel07FliesLevel08) {
    FlightSimRun run = runFlightSim("--scene Level_07 --seconds 140",
                                    std::string(kAutopilot) + "135 click HUD/CaixaTexto/Botoes/Proximo\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_EQ(dump["scene"], "Level_08");
    EXPECT_EQ(dump["outcome"], "none") << "a fresh flight";
    EXPECT_FALSE(dump["store"].contains("Level_08"));
}

}  // namespace
