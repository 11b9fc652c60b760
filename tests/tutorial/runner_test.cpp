// The same first flight through the headless runner, as a tool runs it: the fly button in
// "Menu", the autopilot engaged once the tutorial is up, a quit after the landing; the
// outcome and the steps in its dump, the unlock in the progress file.
#include <gtest/gtest.h>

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

}  // namespace
