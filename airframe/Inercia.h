// A loose part of the wreck: leaves with the aircraft's velocity and removes itself once
// no camera sees it.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class Inercia : public eng::Component {
public:
    eng::Ref<eng::RigidBody> Velocidade;   // its own body, fetched at start

    void onStart() override;
    void onInvisible() override;
};
