// A coin floating on the route: spins every physics step, counts once when the aircraft
// flies through it, then rises and fades out with its sound until its holder goes.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/transform.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "state/shared_state.h"

class Moeda : public eng::Component {
public:
    eng::Ref<eng::AudioSource> coinSound;
    float rotacao = 0;   // degrees per physics step about its own up axis
private:
    bool animar = false;
public:
    bool moedaColetada = false;
    eng::Ref<eng::MeshRenderer> material;   // its own material instance, found at start

    void onStart() override;
    void onStep() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }

    static void describe(eng::ClassBuilder<Moeda>& c);

private:
    eng::SteadySpin spin_;
};
