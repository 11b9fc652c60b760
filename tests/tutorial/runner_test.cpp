// The same first flight through the headless runner, as a tool runs it: the fly button in
// "Menu", the autopilot engaged once the tutorial is up, a quit after the landing; the
// outcome and the steps in its dump, the unlock in the progress file. And the slow-motion
// keys pressed in the tutorial by a timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/store.h"
#include "sim/run_sim.h"

namespace {

TEST(TutorialRunner, TheMenuFliesTheTutorialToSuccessAndTheFileOpensLevel01) {
    simtest::TempDir dir;
    const auto r = simtest::runSim({"--scene", "Menu", "--store", dir.file("progress.db"), "--seconds", "60",
                                    "--dump", "-"},
                                   "0.5 call MenuPrincipal.Voar\n"
                                   "1.5 click BotaoPilotoAutomatico\n"
                                   "55 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Tutorial");
    EXPECT_EQ(r.dump["outcome"], "success");
    // The finish ended step 5: no step is left set.
    EXPECT_EQ(r.dump["shared"]["TutorialTrigger.etapa"],
              nlohmann::ordered_json::parse("[false,false,false,false,false,false]"));
    EXPECT_EQ(eng::openSqliteStore(dir.file("progress.db"))->getInt("Level_01"), 1);
}

// Digit 1 slows the game to a tenth until digit 2: four seconds of it give 0.4 of game time,
// and the windmills' blades turn a tenth as far. The autopilot still lands with the keys
// pressed on the way down.
TEST(TutorialRunner, DigitsOneAndTwoSetTheGamesSpeed) {
    const std::string common =
        "0.5 click BotaoPilotoAutomatico\n"
        "4 key down 1\n4.1 key up 1\n"
        "8 key down 2\n8.1 key up 2\n";
    simtest::TempDir dir;
    const auto slowed = simtest::runSim({"--scene", "Tutorial", "--store", dir.file("a.db"), "--seconds", "12",
                                         "--watch", "Catavento1/Pas", "--dump", "-"},
                                        common);
    ASSERT_EQ(slowed.exitCode, 0) << slowed.err;
    ASSERT_TRUE(slowed.dumpParsed) << slowed.out;
    EXPECT_NEAR(slowed.dump["time"].get<float>(), 4 + 0.4f + 4, 0.05f);
    // The blades turn 70 degrees a second of game time about their own z.
    const float roll = slowed.dump["objects"]["Catavento1/Pas"]["euler"][2].get<float>();
    const float off = std::fmod(roll + 70 * slowed.dump["time"].get<float>(), 360.f);
    EXPECT_LT(std::min(off, 360 - off), 2) << roll;

    const auto landing = simtest::runSim({"--scene", "Tutorial", "--store", dir.file("b.db"), "--seconds", "200",
                                          "--until-outcome", "--dump", "-"},
                                         "0.5 click BotaoPilotoAutomatico\n"
                                         "36 key down 1\n36.2 key up 1\n"
                                         "52 key down 2\n52.2 key up 2\n");
    ASSERT_EQ(landing.exitCode, 0) << landing.err;
    ASSERT_TRUE(landing.dumpParsed) << landing.out;
    EXPECT_EQ(landing.dump["outcome"], "success");
    // Sixteen seconds on the approach gave 1.6 of game time: the run took 14.4 s longer than its game time.
    const float wall = landing.dump["frames"].get<float>() / 60;
    EXPECT_NEAR(wall - landing.dump["time"].get<float>(), 16 * 0.9f, 0.1f);
}

}  // namespace
