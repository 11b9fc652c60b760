// Level_07 (dusk over islands) and Level_08 (night over hills and masts) flown to success
// through the headless runner: by the autopilot, by a pilot's held buttons, and Level_08,
// the longest, by every aircraft of the fleet on the autopilot. Each flight is its own
// case, so they run side by side. Also the way between them: "Próximo" after a win in
// Level_07 flies Level_08.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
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

// Every aircraft of the shop on the longest level, placed by the level's own placer from
// the selection; a part that only that model has shows it is the one flown.
struct Model {
    const char* name;
    const char* marker;
};
const Model kFleet[] = {{"aviao", "FaixaAzulDireita"}, {"aviao_pardal", "AsaSuperior"},
                        {"aviao_gaivota", "FaixaAsa"},  {"aviao_falcao", "NumeroLeme"},
                        {"aviao_condor", "MotorDireito"}, {"aviao_relampago", "Chama"}};

class Level08Fleet : public ::testing::TestWithParam<int> {};

TEST_P(Level08Fleet, FliesToSuccessOnTheAutopilotOnItsLimitedTank) {
    const Model& m = kFleet[GetParam()];
    const std::string part = std::string("AviãoInteiro/") + m.marker;
    FlightSimRun run = runFlightSim("--scene Level_08 --until-outcome --seconds 340 --watch Avião --watch " + part,
                                    "0 set SelecionarAvião1.aviaoID " + std::to_string(GetParam()) + "\n" + kAutopilot);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_TRUE(dump["objects"][part].is_object() && dump["objects"][part]["active"] == true) << "the aircraft flown is this one";
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_EQ(dump["shared"]["Colidiu.semCombustivel"], false);
    EXPECT_GT(dump["time"].get<double>(), 100.0) << "a real flight, not a start inside the finish";
}

INSTANTIATE_TEST_SUITE_P(Shop, Level08Fleet, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(kFleet[info.param].name); });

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

// The night airport is one copy too: moved 200 further by its one position, its runway,
// landing and finish volumes, barrier and the route's last waypoint go with it.
TEST(Level08Authoring, TheAutopilotLandsOnTheNightDestinationWhereverItsOnePositionPutsIt) {
    std::ifstream in(contentRoot() + "/scenes/Level_08.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::regex place(R"("template": "noite_aeroporto_chegada", "position": \[0, 0.03, 3300\])");
    std::string scene = text.str();
    ASSERT_TRUE(std::regex_search(scene, place)) << "the destination's one position";
    scene = std::regex_replace(scene, place, R"("template": "noite_aeroporto_chegada", "position": [0, 0.03, 3500])");
    fg::TempDir dir("fg-level08-moved");
    fg::writeAll(dir.file("Level_08.json"), scene);

    FlightSimRun run = runFlightSim("--scene-file " + dir.file("Level_08.json") +
                                        " --until-outcome --seconds 340 --watch Avião --watch AeroportoChegada/Waypoint_08",
                                    kAutopilot);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_NEAR(dump["objects"]["AeroportoChegada/Waypoint_08"]["position"][2].get<double>(), 3500 - 102.5, 0.01);
    const double z = dump["objects"]["Avião"]["position"][2].get<double>();
    EXPECT_GT(z, 3500 - 250) << "on the moved runway";
    EXPECT_LT(z, 3500 + 30);
}

}  // namespace
