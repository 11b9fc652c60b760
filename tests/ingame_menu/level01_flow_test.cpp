// Level_01 left through its in-game menu, in the headless runner with the game's own
// scenes: an autopilot flight to success, then the result box's buttons, the pause menu
// and the ads, as a player walks them.
#include <gtest/gtest.h>

#include <string>

#include "ingame_menu/game_root.h"
#include "sim/run_sim.h"

namespace {

// The autopilot lands Level_01 after about 83 s; the result box is up by 85 s.
const std::string kFlight = "0.5 call Acelerar_Freiar.PilotoAutomatico true\n";

simtest::Result fly(const GameRoot& root, const std::string& scene, double seconds, const std::string& after,
                    std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--content", root.path(), "--scene", scene, "--store", root.storeFile(),
                                  "--seconds", std::to_string(seconds), "--dump", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return simtest::runSim(args, kFlight + after);
}

int logCount(const nlohmann::ordered_json& log, const std::string& start) {
    int n = 0;
    for (const auto& line : log)
        if (line.get<std::string>().rfind(start, 0) == 0) ++n;
    return n;
}

TEST(Level01Flow, SuccessThenNextGoesThroughLoadingAndBackToTheMenuWithLevel02Unlocked) {
    GameRoot root;
    const auto r = fly(root, "Level_01", 87, "85 click Proximo\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    // Level_02 is not authored: the loader gives up on it and the menu comes back.
    EXPECT_EQ(r.dump["scene"], "Menu");
    EXPECT_EQ(logCount(r.dump["log"], "Loading 'Level_02' failed: back to the menu"), 1) << r.dump["log"].dump();
    EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Level_02");
    EXPECT_EQ(r.dump["shared"]["AdMob.intervalInterstitial"], 1);
    EXPECT_EQ(r.dump["store"]["Level_02"], 1);
    EXPECT_EQ(r.dump["store"]["Level_01"], 1);
}

TEST(Level01Flow, RestartFliesLevel01AgainWithTheFlightStateCleared) {
    GameRoot root;
    const auto r = fly(root, "Level_01", 87, "85 click Reiniciar\n", {"--watch", "Avião", "--watch", "CaixaTexto"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    const auto& shared = r.dump["shared"];
    EXPECT_EQ(r.dump["scene"], "Level_01");
    EXPECT_EQ(r.dump["outcome"], "none");
    EXPECT_EQ(shared["Colidiu.vitoria"], false);
    EXPECT_EQ(shared["Aviao2.jogoIniciado"], false);
    EXPECT_EQ(shared["Acelerar_Freiar.pilotoAutomatico"], false);
    EXPECT_EQ(shared["Acelerar_Freiar.tremdePouso"], true);
    EXPECT_EQ(shared["MenuNoJogo.pausar"], false);
    EXPECT_EQ(shared["MenuNoJogo.reset"], true);
    EXPECT_EQ(shared["AdMob.intervalInterstitial"], 1);
    EXPECT_EQ(r.dump["store"]["Level_02"], 1) << "the success was saved before the restart";
    const auto& plane = r.dump["objects"]["Avião"];
    EXPECT_LT(plane["position"][2].get<float>(), -160.f) << "back on the departure runway";
    EXPECT_EQ(r.dump["objects"]["CaixaTexto"]["active"], false);
}

// Three end-of-flight actions, each ended by a crash raised as the flight would: only the
// third one finds an advertisement on screen to close.
TEST(Level01Flow, TheInterstitialComesWithTheThirdEndOfFlightAction) {
    GameRoot root;
    const auto r = simtest::runSim({"--content", root.path(), "--scene", "Level_01", "--store", root.storeFile(),
                                    "--seconds", "10", "--dump", "-"},
                                   "1 set Colidiu.colidiu true\n"
                                   "2 click Reiniciar\n"
                                   "2.5 ad close\n"
                                   "4 set Colidiu.colidiu true\n"
                                   "5 click Reiniciar\n"
                                   "5.5 ad close\n"
                                   "8 set Colidiu.colidiu true\n"
                                   "9 click Menu\n"
                                   "9.5 ad close\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Menu");
    EXPECT_EQ(r.dump["shared"]["AdMob.intervalInterstitial"], 0);
    EXPECT_EQ(logCount(r.dump["log"], "flight-sim: no advertisement on screen to close"), 2) << r.dump["log"].dump();
}

struct RewardCase {
    const char* name;
    const char* end;        // how the video ends
    int factor;             // the flight's coins afterwards, in flights' worth
    bool offerStillSet;     // the double-reward flag waits for the next reward
};

class Level01DoubleReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(Level01DoubleReward, TheVideoDecidesTheFlightsCoins) {
    const RewardCase& c = GetParam();
    // The saved total before the flight shows what the results frame stores.
    const std::string before = "0 store set Moedas int 1000\n";
    GameRoot plainRoot, root;
    const auto plain = fly(plainRoot, "Level_01", 88, before);
    const auto r = fly(root, "Level_01", 88, before + "85 click GanheDobro\n86 ad " + c.end + "\n");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(plain.dumpParsed && r.dumpParsed);
    ASSERT_EQ(plain.dump["outcome"], "success");
    ASSERT_EQ(r.dump["outcome"], "success");
    const int coins = plain.dump["shared"]["pontuacao.moedas"].get<int>();
    ASSERT_GT(coins, 0) << "the autopilot's line collects coins";
    EXPECT_EQ(r.dump["shared"]["pontuacao.moedas"], c.factor * coins);
    EXPECT_EQ(r.dump["store"]["Moedas"], 1000 + c.factor * coins);
    EXPECT_EQ(r.dump["shared"]["AdMob.recompensaDobro"], c.offerStillSet);
}

INSTANTIATE_TEST_SUITE_P(Ends, Level01DoubleReward,
                         ::testing::Values(RewardCase{"Watched", "watch", 2, false},
                                           RewardCase{"ClosedEarly", "close", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause menu: the pause button, the two volumes, a language flag, resume, and Escape.
TEST(Level01Flow, ThePauseMenuSetsTheVolumesAndTheLanguageAndEscapePausesAgain) {
    GameRoot root;
    const auto r = simtest::runSim({"--content", root.path(), "--scene", "Level_01", "--store", root.storeFile(),
                                    "--seconds", "4", "--dump", "-", "--watch", "Ajustes", "--watch", "Titulo"},
                                   "0.5 click BotaoAjustes\n"
                                   "1 slide Efeitos 0.5\n"
                                   "1.2 slide Musica 0.25\n"
                                   "1.5 click Frances\n"
                                   "2 click Continuar\n"
                                   "3 key down Escape\n"
                                   "3.1 key up Escape\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["shared"]["MenuNoJogo.pausar"], true);
    EXPECT_EQ(r.dump["objects"]["Ajustes"]["active"], true);
    // Stopped from 0.5 s to 2 s and again from 3 s.
    EXPECT_NEAR(r.dump["time"].get<double>(), 1.5, 0.05);
    EXPECT_FLOAT_EQ(r.dump["store"]["SFXvolume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(r.dump["store"]["MusicaVolume"].get<float>(), 0.25f);
    EXPECT_EQ(r.dump["store"]["Idioma"], 4);
    EXPECT_EQ(r.dump["objects"]["Titulo"]["text"], "ajustements");
}

}  // namespace

namespace {

TEST(TutorialFlow, SuccessThenNextFliesLevel01ThroughLoading) {
    GameRoot root;
    const auto r = fly(root, "Tutorial", 52, "50 click Proximo\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Level_01");
    EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Level_01");
    EXPECT_EQ(r.dump["shared"]["Acelerar_Freiar.pilotoAutomatico"], true) << "Next leaves the autopilot as it was";
    EXPECT_EQ(r.dump["store"]["Level_01"], 1);
}

}  // namespace
