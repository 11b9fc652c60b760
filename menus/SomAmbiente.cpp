/*
 * Copies the shared sound settings and the pause flag onto the object's audio source, once at
 * start and again every frame, so a changed setting is heard by the next frame.
 */
#include "menus/SomAmbiente.h"

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "state/shared_state.h"

FG_SCRIPT(SomAmbiente) { c.field("nivel", &SomAmbiente::nivel); }

void SomAmbiente::onStart() {
    eng::AudioSource* source = object().get<eng::AudioSource>();
    if (!source) return;
    source->setLoop(true);
    follow();
    // Comes after follow(), so the sound starts with its volume and mute already set.
    if (!source->isPlaying() && !source->isPaused()) source->play();
}

void SomAmbiente::onFrame() { follow(); }

void SomAmbiente::follow() {
    eng::AudioSource* source = object().get<eng::AudioSource>();
    if (!source) return;
    // With nivel 0.5 and the slider at 0.5, the source plays at 0.25.
    source->setVolume(nivel * AjusteSom_static::SFXVolume);
    source->setMute(AjusteSom_static::silencio);
    // Paused rather than stopped: it carries on where it was when the game resumes.
    if (MenuNoJogo_static::pausar)
        source->pause();
    else
        source->unPause();
}
