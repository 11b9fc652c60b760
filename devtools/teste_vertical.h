// Pushes a body along its own up axis every frame; of the four bodies only the first is used.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"

class teste_vertical : public eng::Component {
public:
    eng::Ref<eng::RigidBody> turbina1;
    eng::Ref<eng::RigidBody> turbina2;
    eng::Ref<eng::RigidBody> turbina3;
    eng::Ref<eng::RigidBody> turbina4;
    float propulsao = 0;   // the force

    void onFrame() override;
};
