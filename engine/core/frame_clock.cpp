#include "engine/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace eng {

int FrameClock::advance(double elapsed) {
    double scaled = std::max(0.0, elapsed) * double(timeScale_);
    scaled = std::min(scaled, double(maxFrame_));
    frameGameTime_ = float(scaled);
    accumulator_ += scaled;
    // A tiny epsilon keeps 60 Hz frames from drifting one step late through rounding.
    const double eps = 1e-9;
    int steps = int(std::floor((accumulator_ + eps) / double(fixedStep_)));
    if (steps < 0) steps = 0;
    accumulator_ -= double(steps) * double(fixedStep_);
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

}  // namespace eng
