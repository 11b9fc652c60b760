// A trigger volume over an airport's ground: while the aircraft stays in it, it counts as
// landed and any crash is excused.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "state/shared_state.h"

class pousou_aeroporto : public eng::Component {
public:
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};
