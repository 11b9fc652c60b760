#include "engine/core/frame_pacer.h"

#include <thread>

namespace eng {

namespace {

// A sleep on Linux wakes up to a few tens of microseconds late when the machine is idle;
// the rest of the wait is short enough to spend yielding.
constexpr auto kPreciseWait = std::chrono::microseconds(500);

}  // namespace

FramePacer::FramePacer(int refreshHz)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refreshHz > 0 ? refreshHz : kFallbackHz)))) {}

FramePacer::Clock::time_point FramePacer::next(Clock::time_point now) {
    deadline_ = started_ ? deadline_ + period_ : now + period_;
    started_ = true;
    if (deadline_ < now) deadline_ = now;   // late: go on at once, and count from here
    return deadline_;
}

void sleepUntil(FramePacer::Clock::time_point until) {
    using Clock = FramePacer::Clock;
    if (Clock::now() < until - kPreciseWait) std::this_thread::sleep_until(until - kPreciseWait);
    while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace eng
