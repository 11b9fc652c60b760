// The keys and gamepad controls that stand for the flight buttons. The flight step's
// merge reads them; the buttons bound to the same operations look pressed while they are
// held, as under a finger.
#pragma once

#include "engine/input.h"

namespace pilot {

struct Alternative {
    eng::Key key = eng::Key::None;
    eng::PadButton pad = eng::PadButton::Count;
    bool held(const eng::Input& in) const {
        return (key != eng::Key::None && in.held(key)) || (pad != eng::PadButton::Count && in.padHeld(pad));
    }
};

inline constexpr Alternative kThrottle{eng::Key::W, eng::PadButton::RightTrigger};
inline constexpr Alternative kBoost{eng::Key::LeftShift, eng::PadButton::A};
inline constexpr Alternative kReverse{eng::Key::S, eng::PadButton::LeftTrigger};
inline constexpr Alternative kSpin{eng::Key::Q, eng::PadButton::X};
// G holds the gear down while held; the shoulder is a tap on the gear button.
inline constexpr Alternative kGear{eng::Key::G, eng::PadButton::RightShoulder};
// The autopilot has no key; Y is a tap on its button.
inline constexpr Alternative kAutopilot{eng::Key::None, eng::PadButton::Y};

}  // namespace pilot
