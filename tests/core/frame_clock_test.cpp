/*
 * Checks how a frame's real time becomes fixed steps and game time under scaling, stalls and a
 * negative scale.
 */
#include <gtest/gtest.h>

#include "engine/frame_clock.h"

using eng::FrameClock;

TEST(FrameClock, StepsFollowScaledTimeWithCap) {
    struct Case {
        const char* what;
        float scale;
        double elapsed;
        int frames;
        int expectedSteps;
    };
    // One second of game time is 50 steps of 0.02 s. Slow motion runs 600 frames of 1/60 s at 0.1,
    // again one second. A stall counts as 0.1 s, so 5 steps, and three give 15. At 60 Hz a frame
    // is shorter than a step, so the remainder must carry over.
    const Case cases[] = {
        {"60 Hz for one second", 1, 1.0 / 60, 60, 50},
        {"50 Hz: one step a frame", 1, 0.02, 50, 50},
        {"30 Hz for one second", 1, 1.0 / 30, 30, 50},
        {"slow motion 0.1", 0.1f, 1.0 / 60, 600, 50},
        {"paused", 0, 1.0 / 60, 60, 0},
        {"a 2 s stall covers only 0.1 s", 1, 2.0, 1, 5},
        {"three stalls", 1, 1.0, 3, 15},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        clock.setTimeScale(c.scale);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += clock.advance(c.elapsed);
        EXPECT_EQ(steps, c.expectedSteps) << c.what;
    }
}

TEST(FrameClock, FrameGameTimeIsScaledAndCapped) {
    FrameClock clock;
    clock.advance(0.05);
    EXPECT_FLOAT_EQ(clock.frameGameTime(), 0.05f);
    clock.setTimeScale(0.5f);
    clock.advance(0.05);
    EXPECT_FLOAT_EQ(clock.frameGameTime(), 0.025f);
    clock.setTimeScale(1);
    clock.advance(5);
    EXPECT_FLOAT_EQ(clock.frameGameTime(), 0.1f);
    clock.setTimeScale(-3);
    EXPECT_EQ(clock.timeScale(), 0);
}
