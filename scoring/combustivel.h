// A fuel can on the route: spins about the world's up axis every frame and fills the tank
// whenever the aircraft flies through it, then rises and fades out until its holder goes.
// Nothing guards a second pass: each entry refills again.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/transform.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "state/shared_state.h"

class combustivel : public eng::Component {
public:
    eng::Ref<eng::AudioSource> galaoSound;
    int rotacao = 0;   // whole degrees per frame about the world up axis
    bool animar = false;
    eng::Ref<eng::MeshRenderer> materialTextura;   // its own material instance, found at start

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }

private:
    eng::SteadySpin spin_;
};
