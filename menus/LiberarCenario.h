// Scenario unlocking: a flight scene's authored unlock flags reach the store when the
// scene starts, and a victory unlocks the scenario after it, saved every frame while the
// victory holds and the component's object is seen.
#pragma once

#include "engine/component.h"
#include "state/shared_state.h"

class LiberarCenario : public eng::Component {
public:
    int Level_01 = 0;   // unlock flags of "Level_01" ... "Level_06" (1 = unlocked)
    int Level_02 = 0;
    int Level_03 = 0;
    int Level_04 = 0;
    int Level_05 = 0;
    int Level_06 = 0;

    void onStart() override;
    void onFrame() override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }

    // Stores the chosen scene and the flags of "Level_01" ... "Level_05".
    void Save();

private:
    int* flag(int i);   // Level_01 for 1 ... Level_06 for 6
};
