// A ring hanging from the airship: 5 coins on every pass of the aircraft's hull through
// it. Anything that hits it knocks it loose: it falls away as a solid.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class CirculoDirigivel : public eng::Component {
public:
    float rotacao = 0;
    eng::Ref<eng::RigidBody> corpoRigido;       // its own, found at start
    eng::Ref<eng::MeshCollider> malhaColisor;   // its own, found at start
    eng::Ref<eng::Object> detectarAviao;

    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};
