// The double reward as a player earns it through the headless runner: the result box's
// offer tapped, the video watched to its end, the doubled coins saved in the store file.
#include <gtest/gtest.h>

#include "ingame_menu/menu_world.h"
#include "sim/run_sim.h"

namespace {

// The stored balance goes from 50 to 57 when the results appear, then to 64 once the reward turns
// 7 coins into 14. The total is the starting balance plus the current coins; adding 14 to the
// saved 57 would give 71.
TEST(AdManagerSim, WatchedDoubleRewardIsSavedByTheResults) {
    ScreensRoot root;
    const auto r = simtest::runSim(
        {"--content", root.path(), "--scene", "Level_01", "--store", root.storeFile(), "--seconds", "2",
         "--watch", "Dobro", "--dump", "-"},
        "0 store set Moedas int 50\n"
        "0.2 set pontuacao.moedas 7\n"
        "0.3 set Colidiu.vitoria true\n"
        "0.5 click Dobro\n"
        "1 ad watch\n");
    // Stops here on a failed run, with its error text, before the dump is read.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["outcome"], "success");
    EXPECT_EQ(r.dump["shared"]["pontuacao.moedas"], 14);
    EXPECT_EQ(r.dump["shared"]["AdMob.recompensaDobro"], false);
    EXPECT_EQ(r.dump["store"]["Moedas"], 64);
    EXPECT_EQ(r.dump["objects"]["Dobro"]["active"], true) << "the next video is ready";
    // Reopens the file after the run, so the balance is proven to be on disk and not only in the
    // dump.
    EXPECT_EQ(eng::openSqliteStore(root.storeFile())->getInt("Moedas"), 64);
}

// The flight's own 7 coins are still saved, 50 + 7 = 57. The double flag stays raised for a later
// reward, and the offer is hidden because no new video has been loaded.
TEST(AdManagerSim, VideoClosedEarlyGrantsNothing) {
    ScreensRoot root;
    const auto r = simtest::runSim(
        {"--content", root.path(), "--scene", "Level_01", "--seconds", "2", "--watch", "Dobro", "--dump", "-"},
        "0 store set Moedas int 50\n"
        "0.2 set pontuacao.moedas 7\n"
        "0.3 set Colidiu.vitoria true\n"
        "0.5 click Dobro\n"
        "1 ad close\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["shared"]["pontuacao.moedas"], 7);
    EXPECT_EQ(r.dump["shared"]["AdMob.recompensaDobro"], true);
    EXPECT_EQ(r.dump["store"]["Moedas"], 57);
    EXPECT_EQ(r.dump["objects"]["Dobro"]["active"], false);
}

}  // namespace
