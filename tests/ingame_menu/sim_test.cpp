// A tutorial won and left by Next through the headless runner, as a player walks it.
#include <gtest/gtest.h>

#include "ingame_menu/menu_world.h"
#include "sim/run_sim.h"

namespace {

// The script's times leave frames between steps: the victory at 0.5 has half a second to be
// unlocked and saved before Next is clicked at 1, and the quit at 1.5 comes before the 2-second
// limit.
TEST(InGameMenuSim, TutorialVictoryUnlocksLevel01AndNextFliesItThroughLoading) {
    ScreensRoot root;
    const auto r = simtest::runSim(
        {"--content", root.path(), "--scene", "Tutorial", "--store", root.storeFile(), "--seconds", "2",
         "--dump", "-"},
        "0 set MenuPrincipal.cenaEscolhida \"Tutorial\"\n"
        "0.5 set Colidiu.vitoria true\n"
        "1 click Proximo\n"
        "1.5 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Loading");
    // Next moves the shared choice on, while the stored one below still names the scene that was
    // won.
    EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Level_01");
    EXPECT_EQ(r.dump["shared"]["Colidiu.vitoria"], false);
    EXPECT_EQ(r.dump["shared"]["AdMob.intervalInterstitial"], 1);
    // Opened after the run has ended, so these values come from the file.
    auto saved = eng::openSqliteStore(root.storeFile());
    EXPECT_EQ(saved->getInt("Level_01"), 1);
    EXPECT_EQ(saved->getText("CenaEscolhida"), "Tutorial") << "saved with the victory, before Next";
}

}  // namespace
