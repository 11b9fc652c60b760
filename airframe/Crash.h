// Swaps the intact aircraft model for the wreck once the crash flag rises. The wreck
// leaves this object's hierarchy and carries on with the aircraft's momentum.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class Crash : public eng::Component {
public:
    eng::Ref<eng::RigidBody> Velocidade;    // this object's body, fetched at start
    eng::Ref<eng::Object> Aviao_Inteiro;    // the intact model
    eng::Ref<eng::Object> Aviao_Destruido;  // the wreck "AviãoCrashed", inactive at start

    void onStart() override;
    void onFrame() override;
};
