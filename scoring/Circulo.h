// A ring on the route: 5 coins the first time the aircraft's hull flies through its hole.
// Once anything has bumped its rim and let go, the ring's collider is its solid hull.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class Circulo : public eng::Component {
public:
    eng::Ref<eng::RigidBody> corpoRigido;       // its own, found at start
    eng::Ref<eng::MeshCollider> malhaColisor;   // its own, found at start
    eng::Ref<eng::Object> detectarAviao;
    bool checkpoint = false;                    // this ring has scored

    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionExit(const eng::Collision& c) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};
