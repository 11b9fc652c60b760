// Every aircraft of the shop, swapped in through each level's own placer from the selection,
// flies the longer levels to success on the autopilot: the city on its limited tank, the
// canyon, the snow and the night, the longest. A part only that model has shows it is the
// one flown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <tuple>

#include "flight_sim_run.h"
#include "flight_world.h"

namespace {

struct Model {
    const char* name;
    const char* marker;   // under AviãoInteiro
};
const Model kFleet[] = {{"aviao", "FaixaAzulDireita"}, {"aviao_pardal", "AsaSuperior"},
                        {"aviao_gaivota", "FaixaAsa"},  {"aviao_falcao", "NumeroLeme"},
                        {"aviao_condor", "MotorDireito"}, {"aviao_relampago", "Chama"}};

struct Course {
    const char* scene;
    int seconds;          // the runner's limit
    double destination;   // z of the destination runway's centre
};
void PrintTo(const Course& c, std::ostream* os) { *os << c.scene; }
const Course kCourses[] = {{"Level_04", 340, 3300}, {"Level_05", 420, 2900}, {"Level_06", 420, 3400}, {"Level_08", 340, 3300}};

class FleetOnTheLevels : public ::testing::TestWithParam<std::tuple<Course, int>> {};

TEST_P(FleetOnTheLevels, EachAircraftFliesToSuccessOnTheAutopilotWithoutRunningDry) {
    const auto& [course, index] = GetParam();
    const std::string part = std::string("AviãoInteiro/") + kFleet[index].marker;
    FlightSimRun run = runFlightSim(std::string("--scene ") + course.scene + " --until-outcome --seconds " +
                                        std::to_string(course.seconds) + " --watch Avião --watch " + part,
                                    "0 set SelecionarAvião1.aviaoID " + std::to_string(index) +
                                        "\n0.5 call Acelerar_Freiar.PilotoAutomatico true\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    const auto& marker = dump["objects"][part];
    EXPECT_TRUE(marker.is_object() && marker["active"] == true) << "the aircraft flown is this one";
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_EQ(dump["shared"]["Colidiu.semCombustivel"], false) << "the tank lasts the course";
    EXPECT_GT(dump["time"].get<double>(), 100.0) << "a real flight, not a start inside the finish";
    const double z = dump["objects"]["Avião"]["position"][2].get<double>();
    EXPECT_GT(z, course.destination - 250) << "on the destination runway";
    EXPECT_LT(z, course.destination + 30);
}

INSTANTIATE_TEST_SUITE_P(Shop, FleetOnTheLevels,
                         ::testing::Combine(::testing::ValuesIn(kCourses), ::testing::Range(0, 6)), [](const auto& info) {
                             return std::string(std::get<0>(info.param).scene) + "_" +
                                    kFleet[std::get<1>(info.param)].name;
                         });

}  // namespace
