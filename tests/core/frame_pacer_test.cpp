// The pacer's deadlines for frames of given lengths, on a made-up clock: the loop sleeps
// from each frame's end to the deadline it is given.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_pacer.h"

using eng::FramePacer;
using Clock = FramePacer::Clock;
using us = std::chrono::microseconds;

namespace {

struct PaceCase {
    const char* what;
    int refreshHz;
    std::vector<int> workUs;        // each frame's own work, from its start
    std::vector<int> startsUs;      // when each frame starts, from the first one's start
};

TEST(FramePacer, FramesStartOneRefreshApartAndALateOneIsNotMadeUp) {
    const PaceCase cases[] = {
        // 16 666 µs apart from the first, not from each frame's end: no drift.
        {"60 Hz, light frames", 60, {2000, 3000, 2500, 2000}, {0, 16666, 33333, 50000}},
        {"unknown rate: 60 Hz", 0, {1000, 1000}, {0, 16666}},
        {"144 Hz", 144, {1000, 1000, 1000}, {0, 6944, 13888}},
        // The third frame ends at 63 333: it is late, the next starts at once and the one
        // after a whole refresh later, not two frames in a row to catch up.
        {"a slow frame", 60, {1000, 1000, 30000, 1000, 1000}, {0, 16666, 33333, 63333, 80000}},
        {"a frame just past its deadline", 60, {1000, 17000, 1000}, {0, 16666, 33666}},
    };
    for (const PaceCase& c : cases) {
        FramePacer pacer(c.refreshHz);
        // A first frame ends at 100 s: the frames counted here follow it.
        const Clock::time_point t0 = pacer.next(Clock::time_point{std::chrono::seconds(100)});
        Clock::time_point start = t0;
        for (size_t i = 0; i < c.startsUs.size(); ++i) {
            EXPECT_NEAR(double(std::chrono::duration_cast<us>(start - t0).count()), c.startsUs[i], 1.0)
                << c.what << ", frame " << i;
            const Clock::time_point end = start + us(c.workUs[i]);
            const Clock::time_point next = pacer.next(end);
            EXPECT_GE(next, end) << c.what << ": a deadline in the past, frame " << i;
            start = next;
        }
    }
}

}  // namespace
