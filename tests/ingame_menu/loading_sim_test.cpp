// The loader in the headless runner ends its load after the same frames on every run,
// however long the reader thread takes: a timeline can act in the scene it loaded.
#include <gtest/gtest.h>

#include <string>

#include "ingame_menu/game_root.h"
#include "sim/run_sim.h"

namespace {

struct LoadCase {
    const char* chosen;
    int frames;
    const char* scene;   // the active scene after that many frames
};

// Frame 1 starts the read; the frame after it builds the scene. A scenario without a
// file fails in that frame and the loader sends the player to the menu in the next.
const LoadCase kLoads[] = {
    {"Tutorial", 1, "Loading"},
    {"Tutorial", 2, "Tutorial"},
    {"Level_01", 2, "Level_01"},
    {"Level_02", 2, "Loading"},
    {"Level_02", 3, "Menu"},
};

TEST(LoadingRun, EndsAfterTheSameFramesEveryTime) {
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(std::string(c.chosen) + " after " + std::to_string(c.frames) + " frames");
        GameRoot root;
        const auto r = simtest::runSim({"--content", root.path(), "--scene", "Loading", "--frames",
                                        std::to_string(c.frames), "--dump", "-"},
                                       std::string("0 set MenuPrincipal.cenaEscolhida \"") + c.chosen + "\"\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dumpParsed) << r.out;
        EXPECT_EQ(r.dump["scene"], c.scene);
    }
}

}  // namespace
