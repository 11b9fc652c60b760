// The airship: bobs up and down about where it started and eases towards a fixed
// attitude, every physics step while a camera sees it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ref.h"

class Dirigivel : public eng::Component {
public:
    float amplitude_Y = 0;   // half the height of the bobbing
    float rotation_x = 0;    // attitude, degrees
    float rotation_y = 0;
    float rotation_z = 0;
    float velocidade = 0;    // easing rate, percent of the way per second
    float frequencia = 0;
    eng::Ref<eng::RigidBody> corpoRigido;   // its own, found at start
private:
    float posY = 0;            // the target's offset from where it is: +/- amplitude_Y
    eng::Vec3 inicialPos{};    // world position at start
public:
    void onStart() override;
    void onStep() override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }

    static void describe(eng::ClassBuilder<Dirigivel>& c);
};
