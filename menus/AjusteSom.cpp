#include "menus/AjusteSom.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(AjusteSom) {
    c.field("Musica", &AjusteSom::Musica)
        .field("SliderSFX", &AjusteSom::SliderSFX)
        .field("SliderMusica", &AjusteSom::SliderMusica)
        .op("VolumeSFX", &AjusteSom::VolumeSFX)
        .op("VolumeMusica", &AjusteSom::VolumeMusica);
}

void AjusteSom::onCreate() {
    eng::Object* player = world().find("SoundTrack");
    Musica.reset(player ? player->get<eng::AudioSource>() : nullptr);
}

void AjusteSom::onStart() {
    eng::Store& store = world().store();
    // A stored value usually reaches VolumeSFX / VolumeMusica through the sliders' change
    // notification; a slider that already shows it (or clamps it to what it shows) stays
    // quiet, so the value it shows is applied here too, without writing to the store.
    if (store.has("SFXvolume")) {
        if (SliderSFX) {
            SliderSFX->setValue(store.getFloat("SFXvolume"));
            SFXVolume = SliderSFX->value();
        }
    } else {
        SFXVolume = 1;
    }
    if (store.has("MusicaVolume")) {
        if (SliderMusica) {
            SliderMusica->setValue(store.getFloat("MusicaVolume"));
            if (Musica) Musica->setVolume(SliderMusica->value());
        }
    } else {
        MusicaVolume = 1;
    }
}

void AjusteSom::VolumeSFX(float) {
    if (!SliderSFX) return;
    SFXVolume = SliderSFX->value();
    world().store().setFloat("SFXvolume", SliderSFX->value());
}

void AjusteSom::VolumeMusica(float) {
    if (!SliderMusica) return;
    if (Musica) Musica->setVolume(SliderMusica->value());
    world().store().setFloat("MusicaVolume", SliderMusica->value());
}

void AjusteSom::onQuit() {
    if (world().input().held(eng::Key::Digit0)) world().store().deleteAll();
}
