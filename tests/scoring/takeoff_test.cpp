// The real aircraft rolls through a line of pickups in the headless runner.
#include <gtest/gtest.h>

#include "sim/run_sim.h"

namespace {

TEST(TakeOffRoll, CollectsWhatLiesOnItsLine) {
    // The balance is set before the roll so that the coins have something to add to: 2 picked up
    // plus 500 gives the stored 502. Fuel is cut to 20 at 3 s, so a final 100 shows a refill and
    // not a tank that stayed full.
    const std::string timeline =
        "0    set pontuacao.moedasTotal 500\n"
        "0.1  key down W\n"
        "3    set pontuacao.combustivel 20\n";
    simtest::Result r = simtest::runSim({"--scene-file", FG_SOURCE_DIR "/tests/scoring/scenes/decolagem.json",
                                         "--seconds", "10", "--watch", "Moeda", "--watch", "Galao",
                                         "--dump", "-"},
                                        timeline);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    const auto& shared = r.dump["shared"];
    const auto& store = r.dump["store"];
    EXPECT_EQ(shared["pontuacao.moedas"], 2);
    EXPECT_EQ(store["Moedas"], 502) << "each coin is written as this flight's plus the balance";
    EXPECT_EQ(shared["pontuacao.medalha"], 1);
    // The flight has reached no outcome, so the medal counts in the shared state only; the coins
    // above are stored without waiting for one.
    EXPECT_FALSE(store.contains("Medalhas"));
    EXPECT_EQ(shared["pontuacao.combustivel"], 100);
    EXPECT_TRUE(r.dump["objects"]["Moeda"].is_null()) << "both coins are gone";
    EXPECT_TRUE(r.dump["objects"]["Galao"].is_null());
    EXPECT_EQ(r.dump["outcome"], "none");
}

}  // namespace
