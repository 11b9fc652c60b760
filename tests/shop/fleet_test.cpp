// Every aircraft of the fleet flies the real Level_01 from its runway to the finish on the
// autopilot. The course is the real scene file with only the aircraft's template swapped,
// so the fleet keeps up with every change to the level.
#include <gtest/gtest.h>

#include <string>

#include "sim/run_sim.h"

namespace {

const std::string kLevel = FG_SOURCE_DIR "/content/scenes/Level_01.json";
const std::string kTrainer = "{\"template\": \"aviao\", \"name\": \"Avião\"";

TEST(Fleet, EveryAircraftFliesLevel01ToSuccessOnTheAutopilot) {
    const std::string level = simtest::readAll(kLevel);
    const size_t at = level.find(kTrainer);
    ASSERT_NE(at, std::string::npos) << "Level_01 no longer places the trainer as \"Avião\"";
    ASSERT_EQ(level.find(kTrainer, at + 1), std::string::npos) << "Level_01 places more than one aircraft";

    for (const char* model : {"aviao", "aviao_pardal", "aviao_gaivota", "aviao_falcao", "aviao_condor",
                              "aviao_relampago"}) {
        SCOPED_TRACE(model);
        simtest::TempDir dir;
        std::string scene = level;
        scene.replace(at, kTrainer.size(), "{\"template\": \"" + std::string(model) + "\", \"name\": \"Avião\"");
        simtest::writeAll(dir.file("Level_01.json"), scene);
        auto r = simtest::runSim({"--scene-file", dir.file("Level_01.json"), "--until-outcome", "--seconds", "300",
                                  "--dump", "-"},
                                 "0.5 call Acelerar_Freiar.PilotoAutomatico true\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dumpParsed) << r.err;
        EXPECT_EQ(r.dump["outcome"], "success");
        EXPECT_EQ(r.dump["shared"]["Colidiu.semCombustivel"], false) << "a limited tank lasts the course";
        EXPECT_GT(r.dump["time"].get<double>(), 60.0) << "a real flight, not a start inside the finish";
    }
}

}  // namespace
