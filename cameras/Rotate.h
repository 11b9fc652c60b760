// Spins about its own up axis at a constant rate.
#pragma once

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/math.h"

class Rotate : public eng::Component {
public:
    int speed = 1;   // degrees per second

    void onFrame() override;

private:
    eng::SteadySpin spin_;   // the same angle every frame of a steady frame rate
};
