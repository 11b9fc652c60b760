// A trigger volume inside scenery: flying into it is a crash for as long as the aircraft
// stays inside.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "state/shared_state.h"

class colisao_cenario : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};
