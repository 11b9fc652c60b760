// A medal on the route: spins every frame and vanishes at once when the aircraft takes
// it. Medals reach the store only with the scorekeeper's save at the flight's outcome.
#pragma once

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "state/shared_state.h"

class Medalha : public eng::Component {
public:
    float rotacao = 0;   // degrees per frame about its own up axis

    void onFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }

private:
    eng::SteadySpin spin_;
};
