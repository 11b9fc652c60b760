// A window frame of Level_01 allocates nothing once the level has started: the world's
// frame, the render snapshot, the scene and the UI, drawn in this process on SDL's
// off-screen driver. On the runway the aircraft, the cameras and what follows them come to
// rest over the first seconds, so scenery keeps joining its batches late; that must not
// allocate either.
#include <gtest/gtest.h>

#include "offscreen_game.h"
#include "support/alloc_counter.h"

namespace windowtest {
namespace {

TEST(SteadyWindowFrames, TheRunwayFramesAllocateNothingWhileSceneryComesToRest) {
    OffscreenGame game;
    if (!game.open()) GTEST_SKIP() << "no off-screen GL context here: " << game.windowError.text;
    ASSERT_TRUE(game.renderer);
    ASSERT_TRUE(game.loaded);
    game.frames(30);   // scripts started, meshes uploaded, the first scenery merged
    const long long before = fg::allocationCount();
    game.frames(240);
    EXPECT_EQ(fg::allocationCount() - before, 0);
}

}  // namespace
}  // namespace windowtest
