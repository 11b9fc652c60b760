// Level_03 (mountains, a full tank) and Level_04 (a river city, a limited tank) flown to
// success through the headless runner: by the autopilot and by a pilot's held buttons; the
// unlock chain on a real progress file, from the main menu through the loading screen into
// Level_04 (the fleet over Level_04 is in fleet_levels_test.cpp).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "engine/ui.h"
#include "flight_sim_run.h"
#include "flight_world.h"
#include "support/temp_files.h"

namespace {

// A person's flight: throttle held all the way, gear up after take-off; a cruise under the
// ceiling (holding the throttle alone climbs through it into a porpoise) by landing mode,
// throttle and reverse together, for 8 s of every 18 from `cruiseFrom`; landing mode from
// `finalAt` down to the runway with the gear lowered on the way; both let go after the stop.
std::string byHand(int cruiseFrom, int finalAt) {
    std::ostringstream t;
    t << "0 key down W\n8 click Gear\n";
    for (int s = cruiseFrom; s < finalAt - 10; s += 18) t << s << " key down S\n" << s + 8 << " key up S\n";
    t << finalAt << " key down S\n"
      << finalAt + 40 << " click Gear\n"
      << finalAt + 75 << " key up W\n"
      << finalAt + 75 << ".05 key up S\n";
    return t.str();
}

const char* const kAutopilot = "0.5 call Acelerar_Freiar.PilotoAutomatico true\n";

struct LevelFlight {
    const char* name;
    const char* scene;
    std::string timeline;
    double destinationZ;   // the destination airport's one position
    const char* opens;     // the scenario its victory opens
    const char* staysShut;
    bool fullTank;
};

const LevelFlight kFlights[] = {
    {"Level03Autopilot", "Level_03", kAutopilot, 3100, "Level_04", "Level_05", true},
    {"Level03ByHand", "Level_03", byHand(64, 205), 3100, "Level_04", "Level_05", true},
    {"Level04Autopilot", "Level_04", kAutopilot, 3300, "Level_05", "Level_06", false},
    {"Level04ByHand", "Level_04", byHand(56, 240), 3300, "Level_05", "Level_06", false},
};

nlohmann::json fly(const std::string& scene, const std::string& timeline, const std::string& watch = "Avião") {
    FlightSimRun run = runFlightSim("--scene " + scene + " --until-outcome --seconds 340 --watch " + watch, timeline);
    EXPECT_EQ(run.exitCode, 0);
    return run.exitCode == 0 ? nlohmann::json::parse(run.dump) : nlohmann::json::object();
}

void PrintTo(const LevelFlight& f, std::ostream* os) { *os << f.name; }

class MountainAndCityFlights : public ::testing::TestWithParam<LevelFlight> {};

TEST_P(MountainAndCityFlights, EndInSuccessOnTheDestinationAndOpenOnlyTheNextScenario) {
    const LevelFlight& f = GetParam();
    const auto dump = fly(f.scene, f.timeline);
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump["scene"], f.scene);
    ASSERT_EQ(dump["outcome"], "success") << "at " << dump["objects"]["Avião"]["position"];
    EXPECT_GT(dump["time"].get<double>(), 120.0) << "a whole course, longer than the coast's";
    const double fuel = dump["shared"]["pontuacao.combustivel"].get<double>();
    if (f.fullTank)
        EXPECT_EQ(fuel, 100) << "the mountains are flown on a tank that never runs down";
    else
        EXPECT_GT(fuel, 0) << "the cans over the river kept the tank from running dry";
    EXPECT_EQ(dump["store"][f.opens], 1);
    EXPECT_NE(dump["store"][f.staysShut], 1) << "only the next scenario opens";
    const double z = dump["objects"]["Avião"]["position"][2].get<double>();
    EXPECT_GT(z, f.destinationZ - 250) << "on the destination runway";
    EXPECT_LT(z, f.destinationZ + 30);
}

INSTANTIATE_TEST_SUITE_P(Levels, MountainAndCityFlights, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

// Starting a scene writes its authored flags over a fresh store: those of the scenarios that
// lead to it and its own, never the one its victory is still to open.
struct AuthoredFlags {
    const char* scene;
    const char* lastOpen;
    const char* firstShut;
};
const AuthoredFlags kAuthored[] = {{"Level_03", "Level_03", "Level_04"}, {"Level_04", "Level_04", "Level_05"}};

void PrintTo(const AuthoredFlags& a, std::ostream* os) { *os << a.scene; }

class MountainAndCityUnlocks : public ::testing::TestWithParam<AuthoredFlags> {};

TEST_P(MountainAndCityUnlocks, StartingTheSceneOpensTheChainUpToItselfOnly) {
    const AuthoredFlags& a = GetParam();
    FlightSimRun run = runFlightSim(std::string("--scene ") + a.scene + " --seconds 1", "");
    ASSERT_EQ(run.exitCode, 0);
    const auto dump = nlohmann::json::parse(run.dump);
    for (const char* earlier : {"Level_01", "Level_02"}) EXPECT_EQ(dump["store"][earlier], 1) << earlier;
    EXPECT_EQ(dump["store"][a.lastOpen], 1);
    EXPECT_NE(dump["store"][a.firstShut], 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, MountainAndCityUnlocks, ::testing::ValuesIn(kAuthored),
                         [](const auto& info) { return std::string(info.param.scene); });

// Level_01 to Level_04 open in the progress file, Level_04 the last choice: the menu shows Level_03's and Level_04's
// buttons uncovered and Level_05's still under its lock; the list slides to that button,
// which flies Level_04 through the loading screen, and the autopilot's victory opens Level_05 in the file.
TEST(CityFromTheMenu, TheUncoveredButtonFliesLevel04ThroughLoadingAndTheWinOpensLevel05InTheFile) {
    fg::TempDir dir("fg-level04-menu");
    const std::string file = dir.file("progress.db");
    writeProgress(file, {"Level_01", "Level_02", "Level_03", "Level_04"}, "Level_04");
    {
        MenuOnFile game(file);
        eng::World& world = game.world;
        ASSERT_NO_FATAL_FAILURE(game.openTheScenarioPanel());
        auto frame = [&] { game.frame(); };
        auto click = [&](const char* path) { game.click(path); };
        // A cover taken off is inactive: reach it through its button.
        auto cover = [&](const char* button) -> eng::Object* {
            eng::Object* b = world.find(std::string("UI/PainelCenario/Lista/Conteudo/") + button);
            eng::Transform* c = b ? b->transform().find("Cadeado") : nullptr;
            return c ? &c->object() : nullptr;
        };
        for (const char* open : {"BotaoLevel_03", "BotaoLevel_04"}) {
            ASSERT_NE(cover(open), nullptr) << open;
            EXPECT_FALSE(cover(open)->activeSelf()) << open << " is open in the file";
        }
        ASSERT_NE(cover("BotaoLevel_05"), nullptr);
        EXPECT_TRUE(cover("BotaoLevel_05")->activeSelf()) << "Level_05 is still locked";
        for (int i = 0; i < 120; ++i) frame();   // the list slides to the last choice
        click("UI/PainelCenario/Lista/Conteudo/BotaoLevel_04");
        click("UI/PainelCenario/VoarCenario");
        EXPECT_EQ(world.scenes().activeName(), "Loading");
        ASSERT_NO_FATAL_FAILURE(game.autopilotToWin("Level_04", 220));
        frame();
        world.quit();
    }
    auto saved = readProgress(file);
    EXPECT_EQ(saved->getInt("Level_05"), 1);
    EXPECT_EQ(saved->getText("CenaEscolhida"), "Level_04");
    EXPECT_NE(saved->getInt("Level_06"), 1);
}

}  // namespace
