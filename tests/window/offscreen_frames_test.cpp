// The game's frames on SDL's off-screen driver (asked for by name: it is never picked on
// its own), drawn in this process: a surface that shows nothing must not keep what was
// drawn on it. Memory is the heap in use, compared over a fixed number of frames.
#include <gtest/gtest.h>

#include <malloc.h>

#include "offscreen_game.h"

namespace windowtest {
namespace {

size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(OffscreenFrames, HeapStaysFlatOverManyFrames) {
    OffscreenGame game;
    if (!game.open()) GTEST_SKIP() << "no off-screen GL context here: " << game.windowError.text;
    ASSERT_TRUE(game.renderer);
    ASSERT_TRUE(game.loaded);
    game.frames(60);   // meshes uploaded, shaders built, buffers at size
    // Kept drawings grow the heap by megabytes in every stretch; a one-off (the driver's
    // threads, a pickup's copy) shows in one stretch only.
    const size_t start = heapInUse();
    game.frames(150);
    const size_t middle = heapInUse();
    game.frames(150);
    const size_t end = heapInUse();
    const size_t limit = 2u << 20;
    EXPECT_FALSE(middle > start + limit && end > middle + limit)
        << "the heap grew in both stretches of 150 frames: " << start / 1024 << " KiB, then " << middle / 1024
        << " KiB, then " << end / 1024 << " KiB";
}

}  // namespace
}  // namespace windowtest
