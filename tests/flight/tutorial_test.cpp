// The Tutorial flown to success through the headless runner, by the autopilot and by a
// pilot's held buttons; the success opens Level_01 in the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "flight_sim_run.h"

namespace {

struct TutorialFlight {
    const char* name;
    const char* timeline;
};

// By hand: throttle held all the way, gear up after take-off, landing mode (throttle and
// reverse together) from 40 s with the gear down again, both let go after the stop.
const TutorialFlight kFlights[] = {
    {"Autopilot", "0.5 call Acelerar_Freiar.PilotoAutomatico true\n"},
    {"ByHand",
     "0 key down W\n"
     "8 click Gear\n"
     "40 key down S\n"
     "50 click Gear\n"
     "90 key up W\n"
     "90.05 key up S\n"},
};

class TutorialFlights : public ::testing::TestWithParam<TutorialFlight> {};

TEST_P(TutorialFlights, EndInSuccessAndOpenLevel01) {
    FlightSimRun run = runFlightSim("--scene Tutorial --until-outcome --seconds 200", GetParam().timeline);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_EQ(dump["scene"], "Tutorial");
    EXPECT_EQ(dump["outcome"], "success");
    EXPECT_LT(dump["time"].get<double>(), 120) << "a short flight";
    EXPECT_EQ(dump["store"]["Level_01"], 1);
    EXPECT_NE(dump["store"]["Level_02"], 1) << "only the next scenario opens";
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialFlights, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
