// The finish volume at the destination: the aircraft entering it is the flight's success.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "state/shared_state.h"

class CheckPoint : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;
    // Awake only while seen; the volume still hears the aircraft while disabled.
    void onVisible() override;
    void onInvisible() override;
};
