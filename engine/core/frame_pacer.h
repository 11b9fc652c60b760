// Frame pacing for a window whose swap does not wait for the display (no vsync): each
// frame gets a deadline one refresh after the previous one, and the loop sleeps until it.
// Deadlines follow one another, not the moments frames end, so the rate does not drift
// with each frame's work; a frame that ends past its deadline starts the next at once and
// the count starts again from there, so a slow frame is never made up by a burst. The
// game's clock is not touched: it still follows the wall clock. Not for scripts.
#pragma once

#include <chrono>

namespace eng {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFallbackHz = 60;   // when the display does not say

    explicit FramePacer(int refreshHz);
    Clock::duration period() const { return period_; }
    // When the next frame may start, for a frame that ended at `now`.
    Clock::time_point next(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point deadline_{};
    bool started_ = false;
};

// Sleeps until `until`: the system's sleep for most of the time, then short yields for
// the last fraction of a millisecond that a sleep may overshoot.
void sleepUntil(FramePacer::Clock::time_point until);

}  // namespace eng
