// Developer shortcuts: coins, three toggles that nothing reads, and wiping the saved
// progress, from keys or from a number of fingers on the screen (tested every step).
#pragma once

#include "engine/component.h"
#include "state/shared_state.h"

class Cheats : public eng::Component, public Cheats_static {
public:
    void onStep() override;
};
