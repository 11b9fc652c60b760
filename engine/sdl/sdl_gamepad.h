// Gamepads on SDL's game-controller API. Not for scripts.
#pragma once

#include "engine/input.h"

namespace eng {

// Brings every connected game controller's buttons and triggers into `input`, as
// padDown / padUp of the standard controls; call once a frame before input.beginFrame().
// Controllers plugged in while the game runs are opened at the next call; one unplugged
// lets go of whatever it held. Several controllers share the controls: one held on any of
// them is held. The first call starts SDL's game-controller support (headless too: no
// window is needed); when it cannot start, the log says so once and pads are ignored.
void pumpGamepads(Input& input);

// How many controllers pumpGamepads has open.
int openGamepadCount();

}  // namespace eng
