// Engine and wind sound of the player's aircraft, with the crash sound.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

class SomMotor : public eng::Component {
public:
    eng::Ref<eng::AudioSource> somMotor;   // engine loop
    eng::Ref<eng::AudioSource> Crashing;   // crash sound, one clip
    eng::Ref<eng::AudioSource> somVento;   // wind loop
    float pitchVento = 0;                  // last wind value: total speed + 0.6
    float pitchMotor = 0;                  // last computed engine pitch
    float tempo = 0;                       // game seconds since the crash

    void onStart() override;
    void onFrame() override;

private:
    bool crashStarted_ = false;   // the crash sound was started since the crash
};
