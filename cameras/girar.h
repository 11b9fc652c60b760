// Spins about its own Z axis at -valor degrees a second (a negative value turns the other way).
#pragma once

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/math.h"

class girar : public eng::Component {
public:
    float valor = 0;   // degrees per second

    void onFrame() override;

private:
    eng::SteadySpin spin_;   // the same angle every frame of a steady frame rate
};
