// A breakable object: fixed, with its exact triangles, until anything at all hits it;
// then a free body with a solid hull.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"

class ActiveRigidyBody : public eng::Component {
public:
    eng::Ref<eng::RigidBody> corpoRigido;        // its own, found at start
    eng::Ref<eng::MeshCollider> malhaCollisor;   // its own, found at start

    void onStart() override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};
