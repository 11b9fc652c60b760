// The fixed-step clock: fed elapsed unscaled time, it answers how much game time the
// frame covers and how many physics steps to run. It never reads the system clock.
#pragma once

namespace eng {

class FrameClock {
public:
    explicit FrameClock(float fixedStep = 0.02f, float maxFrameGameTime = 0.1f)
        : fixedStep_(fixedStep), maxFrame_(maxFrameGameTime) {}

    // Advances by `elapsed` unscaled seconds. Returns the number of physics steps due.
    // The frame's game time is elapsed × time scale, at most maxFrameGameTime, so a
    // stall cannot snowball; time scale 0 runs no steps.
    int advance(double elapsed);
    float frameGameTime() const { return frameGameTime_; }   // scaled duration of the last frame
    float fixedStep() const { return fixedStep_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double accumulator() const { return accumulator_; }
    void reset() { accumulator_ = 0; frameGameTime_ = 0; }

private:
    float fixedStep_;
    float maxFrame_;
    float timeScale_ = 1;
    double accumulator_ = 0;
    float frameGameTime_ = 0;
};

}  // namespace eng
