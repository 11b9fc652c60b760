// A road sign: fixed until the aircraft hits it, then a free body.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"

class Placa : public eng::Component {
public:
    eng::Ref<eng::RigidBody> placa;   // its own, found at start

    void onStart() override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};
