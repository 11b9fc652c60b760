// A tree: stands fixed until the aircraft hits it, then is a free body that can fall.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"

class Arvore : public eng::Component {
public:
    eng::Ref<eng::RigidBody> corpoRigido;   // its own, found at start
    float peso = 10;                        // its mass once loose

    void onStart() override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};
