// Level_01 as a scored course, end to end through the headless runner: each way a flight
// ends shows its message in the window's message line and leaves the store as the
// scorekeeper decided; and the coins are laid out so that flying beats the autopilot.
#include <nlohmann/json.hpp>

#include "flight_sim_run.h"

namespace {

constexpr const char* kAutopilot = "0.5 call Acelerar_Freiar.PilotoAutomatico true\n";

// `length`: how long to fly, e.g. "--until-outcome --seconds 900".
nlohmann::json flyLevel01(const std::string& timeline, const std::string& length = "--until-outcome --seconds 900") {
    FlightSimRun run = runFlightSim("--scene Level_01 " + length + " --watch Mensagem --watch CaixaTexto", timeline);
    EXPECT_EQ(run.exitCode, 0);
    return run.exitCode == 0 ? nlohmann::json::parse(run.dump) : nlohmann::json::object();
}

struct Ending {
    const char* label;
    std::string timeline;
    const char* outcome;
    const char* message;
    bool boxShown;
    bool saved;   // the scorekeeper stored the totals
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.label; }

class Level01Endings : public ::testing::TestWithParam<Ending> {};

TEST_P(Level01Endings, ShowTheirMessageAndSaveOnlyAtAnOutcome) {
    const Ending& e = GetParam();
    auto dump = flyLevel01(e.timeline);
    ASSERT_TRUE(dump.contains("outcome"));
    EXPECT_EQ(dump["outcome"], e.outcome);
    EXPECT_EQ(dump["objects"]["Mensagem"]["text"], e.message);
    EXPECT_EQ(dump["objects"]["CaixaTexto"]["active"].get<bool>(), e.boxShown);
    const auto& store = dump["store"];
    EXPECT_EQ(store.contains("Medalhas"), e.saved);
    if (e.saved) {
        EXPECT_EQ(store["Moedas"], dump["shared"]["pontuacao.moedas"]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, Level01Endings,
    ::testing::Values(
        Ending{"autopilot", kAutopilot, "success", "Parabéns, você conseguiu!!!", true, true},
        Ending{"autopilot_in_english", std::string("0 store set Idioma int 2\n") + kAutopilot, "success",
               "Congratulations, you did it!!!", true, true},
        // The boost alone gives no lift: down into the first hill.
        Ending{"boost_into_the_hill", std::string(kAutopilot) + "26.5 call Acelerar_Freiar.BotaoPropulsaoExtra true\n",
               "crash", "Você perdeu!!!", true, true},
        // Taking over at full power near the destination, before the approach holds down the
        // landing buttons, flies past it. The flag rises after the scorekeeper's frame work:
        // the run stops a frame later, when the message shows.
        Ending{"full_power_over_the_destination",
               std::string(kAutopilot) +
                   "75 call Acelerar_Freiar.PilotoAutomatico false\n75 key down W\n75 key down LeftShift\n",
               "not_landed", "Você não pousou!!!", true, true},
        // Boost burns twice as fast and the climb misses every fuel can: the tank runs dry
        // on the way, and the message blinks with the box still hidden in the air.
        Ending{"boost_all_the_way", "0.5 key down W\n0.5 key down LeftShift\n", "out_of_fuel", "Sem Combustivel!",
               false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Level01Course, TheAutopilotStoresItsCoinsAndAPilotCollectsMore) {
    auto autopilot = flyLevel01(kAutopilot);
    ASSERT_EQ(autopilot["outcome"], "success");
    const int byAutopilot = autopilot["store"]["Moedas"].get<int>();
    EXPECT_GT(byAutopilot, 0);

    // Throttle held up to the ceiling and a long final in landing mode (the pilot of
    // level_test): the rings, the airship's ring and the medals are up there.
    auto pilot = flyLevel01("0 key down W\n8 click Gear\n104 key down S\n120 click Gear\n", "--until-outcome --seconds 200");
    ASSERT_EQ(pilot["outcome"], "success");
    EXPECT_GT(pilot["store"]["Moedas"].get<int>(), byAutopilot);
    EXPECT_GT(pilot["store"]["Medalhas"].get<int>(), autopilot["store"]["Medalhas"].get<int>());
}

}  // namespace
