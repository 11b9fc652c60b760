// Sound settings: restores the effects and music sliders from the store, publishes the
// effects volume to every script that plays an effect, saves each slider change, and
// wipes the saved progress when the game quits with the 0 key held.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class AjusteSom : public eng::Component, public AjusteSom_static {
public:
    eng::Ref<eng::AudioSource> Musica;     // the music player's source
    eng::Ref<eng::Slider> SliderSFX;       // effects volume
    eng::Ref<eng::Slider> SliderMusica;    // music volume

    void onCreate() override;
    void onStart() override;
    void onQuit() override;

    // Bound to the sliders' change; both read their slider, not the argument.
    void VolumeSFX(float newSFXvolume);
    void VolumeMusica(float newMusicaVolume);
};
