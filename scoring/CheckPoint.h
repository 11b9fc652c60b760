// The finish volume at the destination: the aircraft entering it is the flight's success.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "state/shared_state.h"

class CheckPoint : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;
};
