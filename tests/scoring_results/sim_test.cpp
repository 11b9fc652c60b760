// A crash through the headless runner, as a player's run ends: the message in the
// language of a fresh installation, the shown message and the saved totals in the dump.
#include <gtest/gtest.h>

#include "sim/run_sim.h"

namespace {

TEST(SimOutcome, ACrashWithNoLanguageStoredShowsThePortugueseMessageAndSavesTheTotals) {
    const std::string scene = FG_SOURCE_DIR "/tests/scoring_results/scenes/placar.json";
    const auto r = simtest::runSim(
        {"--scene-file", scene, "--seconds", "3", "--until-outcome", "--watch", "HUD/Mensagem", "--dump", "-"},
        "0 store set Moedas int 12\n"
        "0.5 set pontuacao.moedas 5\n"
        "1 set Colidiu.colidiu true\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["outcome"], "crash");
    EXPECT_EQ(r.dump["shared"]["Idioma.vocePerdeu"], "Você perdeu!!!");
    EXPECT_EQ(r.dump["objects"]["HUD/Mensagem"]["text"], "Você perdeu!!!");
    EXPECT_EQ(r.dump["store"]["Moedas"], 17);
    EXPECT_EQ(r.dump["store"]["Medalhas"], 0);
    EXPECT_EQ(r.dump["store"]["Idioma"], 1) << "an absent language is applied as Portuguese and stored";
}

}  // namespace
