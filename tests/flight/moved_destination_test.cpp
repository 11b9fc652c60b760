// Moving a scenario's destination airport is one number: the runway, its landing and finish
// volumes, the barrier past its end, the route's last waypoint and whatever else the scene
// put among its children go with the copy's position, and the autopilot still finds the
// runway and lands there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "flight_sim_run.h"
#include "flight_world.h"
#include "support/temp_files.h"

namespace {

struct MovedDestination {
    const char* name;
    const char* scene;
    const char* copy;       // the destination's copy as the scene writes it, up to its position
    const char* position;   // its one position, as written
    double x, y, z;         // where it goes instead
    const char* waypoint;   // the route's last, among the airport's children
    int seconds;
};

const MovedDestination kMoves[] = {
    {"Tutorial", "Tutorial", "\"template\": \"aeroporto_chegada\", \"position\": ", "[0, 0, 800]", 0, 0, 900,
     "Waypoint_05", 150},
    {"Level01", "Level_01", "\"template\": \"aeroporto_chegada\", \"position\": ", "[0, 0, 1700]", 0, 0, 1600,
     "Waypoint_05", 300},
    {"Level02", "Level_02", "\"template\": \"aeroporto_chegada\", \"position\": ", "[0, 0, 2350]", 0, 0, 2650,
     "Waypoint_06", 300},
    // The mountain airport's shelf comes along, lower and farther.
    {"Level06", "Level_06", "\"template\": \"neve_aeroporto_chegada\", \"position\": ", "[0, 30, 3400]", 0, 24, 3550,
     "Waypoint_07", 420},
    {"Level08", "Level_08", "\"template\": \"noite_aeroporto_chegada\", \"position\": ", "[0, 0.03, 3300]", 0, 0.03,
     3500, "Waypoint_08", 340},
};

void PrintTo(const MovedDestination& m, std::ostream* os) { *os << m.name; }

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

class MovedDestinations : public ::testing::TestWithParam<MovedDestination> {};

TEST_P(MovedDestinations, TheAutopilotLandsOnTheDestinationWhereverItsOnePositionPutsIt) {
    const MovedDestination& m = GetParam();
    std::ifstream in(contentRoot() + "/scenes/" + m.scene + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string place = std::string(m.copy) + m.position;
    const size_t at = scene.find(place);
    ASSERT_NE(at, std::string::npos) << "the destination's one position";
    EXPECT_EQ(scene.find(place, at + 1), std::string::npos) << "written once";
    scene.replace(at, place.size(),
                  std::string(m.copy) + "[" + number(m.x) + ", " + number(m.y) + ", " + number(m.z) + "]");
    fg::TempDir dir("fg-moved-destination");
    const std::string file = dir.file(std::string(m.scene) + ".json");
    fg::writeAll(file, scene);

    const std::string waypoint = std::string("AeroportoChegada/") + m.waypoint;
    FlightSimRun run = runFlightSim("--scene-file " + file + " --until-outcome --seconds " +
                                        std::to_string(m.seconds) + " --watch Avião --watch " + waypoint,
                                    "0.5 call Acelerar_Freiar.PilotoAutomatico true\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    const auto& aircraft = dump["objects"]["Avião"]["position"];
    ASSERT_EQ(dump["outcome"], "success") << "at " << aircraft;
    EXPECT_NEAR(dump["objects"][waypoint]["position"][2].get<double>(), m.z - 102.5, 0.01) << "the waypoint came along";
    EXPECT_GT(aircraft[2].get<double>(), m.z - 250) << "on the moved runway";
    EXPECT_LT(aircraft[2].get<double>(), m.z + 30);
    EXPECT_NEAR(aircraft[1].get<double>(), m.y, 1.5) << "on the moved runway's level";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MovedDestinations, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
