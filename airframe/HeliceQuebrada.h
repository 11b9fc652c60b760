// The wreck's propeller: spun about its own axis as fast as the body may turn.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"

class HeliceQuebrada : public eng::Component {
public:
    eng::Ref<eng::RigidBody> helice;   // its own body, fetched at start

    void onStart() override;
    void onStep() override;
};
