// Level_05 (the desert canyon, a limited tank) and Level_06 (snow, a full tank, the mountain
// airport on a shelf) flown to success: by the autopilot and by a pilot's held buttons
// through the headless runner; from the main menu through Level_05 and its "Próximo" into
// Level_06 on a real progress file (the fleet on both is in fleet_levels_test.cpp).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "engine/ui.h"
#include "flight_sim_run.h"
#include "flight_world.h"
#include "support/temp_files.h"

namespace {

constexpr const char* kAutopilot = "0.5 call Acelerar_Freiar.PilotoAutomatico true\n";

// By hand, in both levels: throttle held all the way, gear up once airborne, a dab of the
// brake every 20 s along the ceiling (held throttle alone swings the aircraft up and down
// there, ever wider), then landing mode (throttle and brake together) down to the runway
// with the gear lowered on the way, both let go after the stop.
std::string byHand(int landingAt) {
    std::string t = "0 key down W\n15 click Gear\n";
    for (int s = 100; s < landingAt - 5; s += 20)
        t += std::to_string(s) + " key down S\n" + std::to_string(s + 2) + " key up S\n";
    t += std::to_string(landingAt) + " key down S\n" + std::to_string(landingAt + 25) + " click Gear\n" +
         std::to_string(landingAt + 80) + " key up W\n" + std::to_string(landingAt + 80) + ".05 key up S\n";
    return t;
}

struct LevelFlight {
    const char* name;
    const char* scene;
    std::string timeline;
    double destination;   // z of the destination airport's origin
    double ground;        // height of its runway
    bool limitedTank;
};

const LevelFlight kFlights[] = {
    {"Level05Autopilot", "Level_05", kAutopilot, 2900, 0, true},
    {"Level05ByHand", "Level_05", byHand(210), 2900, 0, true},
    {"Level06Autopilot", "Level_06", kAutopilot, 3400, 30, false},
    {"Level06ByHand", "Level_06", byHand(230), 3400, 30, false},
};

void PrintTo(const LevelFlight& f, std::ostream* os) { *os << f.name; }

class Levels0506Flights : public ::testing::TestWithParam<LevelFlight> {};

TEST_P(Levels0506Flights, EndInSuccessOnTheDestinationRunwayOpeningNothingPastTheChain) {
    const LevelFlight& f = GetParam();
    FlightSimRun run = runFlightSim(std::string("--scene ") + f.scene + " --until-outcome --seconds 420 --watch Avião",
                                    f.timeline);
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    EXPECT_EQ(dump["scene"], f.scene);
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_GT(dump["time"].get<double>(), 100.0) << "a long route, not a start inside the finish";
    const auto& at = dump["objects"]["Avião"]["position"];
    EXPECT_GT(at[2].get<double>(), f.destination - 250) << "on the destination runway";
    EXPECT_LT(at[2].get<double>(), f.destination + 30);
    EXPECT_NEAR(at[1].get<double>(), f.ground, 1.5) << "on the runway, not beside it";
    const double fuel = dump["shared"]["pontuacao.combustivel"].get<double>();
    if (f.limitedTank) {
        EXPECT_GT(fuel, 0) << "the cans on the way kept the tank from running dry";
        EXPECT_LT(fuel, 100) << "the tank is a limited one";
    } else {
        EXPECT_EQ(fuel, 100) << "a full tank holds";
    }
    // Reaching either level took the wins up to Level_04; neither win opens anything more.
    for (const char* open : {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05"})
        EXPECT_EQ(dump["store"][open], 1) << open;
    EXPECT_NE(dump["store"]["Level_06"], 1) << "only \"Próximo\" leads to Level_06";
}

INSTANTIATE_TEST_SUITE_P(Levels0506, Levels0506Flights, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

// Level_05 open and last chosen in the progress file: its scenario button, the fly button, the loading
// screen, the autopilot's win, "Próximo", the loading screen again and Level_06, won too.
// Back in the menu, Level_05 shows open and Level_06 still behind its lock cover.
TEST(Levels0506FromTheMenu, Level05FliesFromItsButtonAndItsNextButtonLeadsToLevel06) {
    fg::TempDir dir("fg-level05-menu");
    const std::string file = dir.file("progress.db");
    // The last choice: the scenario list opens scrolled to its button.
    writeProgress(file, {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05"}, "Level_05");
    {
        MenuOnFile game(file);
        eng::World& world = game.world;
        ASSERT_NO_FATAL_FAILURE(game.openTheScenarioPanel());
        auto frame = [&] { game.frame(); };
        auto click = [&](const char* path) { game.click(path); };
        auto flyToWin = [&](const char* scene) {
            ASSERT_NO_FATAL_FAILURE(game.autopilotToWin(scene, 240));
            for (int i = 0; i < 30; ++i) frame();
        };
        for (int i = 0; i < 90; ++i) frame();   // the list settles on the chosen button
        click("UI/PainelCenario/Lista/Conteudo/BotaoLevel_05");
        click("UI/PainelCenario/VoarCenario");
        EXPECT_EQ(world.scenes().activeName(), "Loading");
        flyToWin("Level_05");
        click("HUD/CaixaTexto/Botoes/Proximo");
        EXPECT_EQ(world.scenes().activeName(), "Loading");
        flyToWin("Level_06");
        click("HUD/CaixaTexto/Botoes/Menu");
        for (int i = 0; i < 30 && world.scenes().activeName() != "Menu"; ++i) frame();
        ASSERT_EQ(world.scenes().activeName(), "Menu");
        frame();
        click("UI/Barra/BotaoCenario");
        const std::string list = "UI/PainelCenario/Lista/Conteudo/";
        ASSERT_NE(world.find(list + "BotaoLevel_05"), nullptr) << "the scenario list is shown";
        EXPECT_EQ(world.find(list + "BotaoLevel_05/Cadeado"), nullptr) << "Level_05 shows open";
        eng::Object* cover6 = world.find(list + "BotaoLevel_06/Cadeado");
        ASSERT_NE(cover6, nullptr) << "Level_06 keeps its lock cover";
        world.quit();
    }
    auto saved = readProgress(file);
    EXPECT_EQ(saved->getInt("Level_05"), 1);
    EXPECT_NE(saved->getInt("Level_06"), 1);
}

}  // namespace
