// Level_02 flown to success: by the autopilot and by a pilot's held buttons through the
// headless runner; from the main menu's scenario panel through the loading screen on a
// real progress file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/ui.h"
#include "flight_sim_run.h"
#include "flight_world.h"
#include "support/temp_files.h"

namespace {

struct Level02Flight {
    const char* name;
    const char* timeline;
};

// By hand: throttle held all the way (the climb meets the ceiling above every headland and
// the fuel cans standing there), gear up after take-off; landing mode (throttle and reverse
// together) from 150 s down to the runway with the gear lowered on the way; both let go
// after the stop.
const Level02Flight kFlights[] = {
    {"Autopilot", "0.5 call Acelerar_Freiar.PilotoAutomatico true\n"},
    {"ByHand",
     "0 key down W\n"
     "8 click Gear\n"
     "150 key down S\n"
     "190 click Gear\n"
     "220 key up W\n"
     "220.05 key up S\n"},
};

class Level02Flights : public ::testing::TestWithParam<Level02Flight> {};

TEST_P(Level02Flights, EndInSuccessAndOpenLevel03) {
    FlightSimRun run = runFlightSim("--scene Level_02 --until-outcome --seconds 300 --watch Avião", GetParam().timeline);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_EQ(dump["scene"], "Level_02");
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_GT(dump["shared"]["pontuacao.combustivel"].get<double>(), 0) << "the cans on the way kept the tank from running dry";
    EXPECT_EQ(dump["store"]["Level_03"], 1);
    EXPECT_NE(dump["store"]["Level_04"], 1) << "only the next scenario opens";
    const double z = dump["objects"]["Avião"]["position"][2].get<double>();
    EXPECT_GT(z, 2350 - 250) << "on the destination runway";
    EXPECT_LT(z, 2350 + 30);
}

INSTANTIATE_TEST_SUITE_P(Level02, Level02Flights, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

// Level_02 open in the progress file, Level_03 not: the scenario panel's button, the fly
// button, the loading screen, the scenario; the autopilot's success is saved to the file.
TEST(Level02FromTheMenu, TheScenarioButtonFliesItThroughLoadingAndTheWinOpensLevel03InTheFile) {
    fg::TempDir dir("fg-level02-menu");
    const std::string file = dir.file("progress.db");
    writeProgress(file, {"Level_01", "Level_02"});
    {
        MenuOnFile game(file);
        ASSERT_NO_FATAL_FAILURE(game.openTheScenarioPanel());
        game.click("UI/PainelCenario/Lista/Conteudo/BotaoLevel_02");
        game.click("UI/PainelCenario/VoarCenario");
        EXPECT_EQ(game.world.scenes().activeName(), "Loading");
        ASSERT_NO_FATAL_FAILURE(game.autopilotToWin("Level_02", 200));
        game.frame();
        game.world.quit();
    }
    auto saved = readProgress(file);
    EXPECT_EQ(saved->getInt("Level_03"), 1);
    EXPECT_EQ(saved->getText("CenaEscolhida"), "Level_02");
    EXPECT_NE(saved->getInt("Level_04"), 1);
}

}  // namespace
