/*
 * Spins the can each frame and, when the aircraft enters it, sets the shared fuel level to full,
 * plays the sound and schedules the holder's destruction. From then on animar makes onFrame fade
 * and lift the can.
 */
#include "scoring/combustivel.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(combustivel) {
    c.field("galaoSound", &combustivel::galaoSound)
        .field("rotacao", &combustivel::rotacao)
        .field("animar", &combustivel::animar)
        .field("materialTextura", &combustivel::materialTextura);
}

namespace {
constexpr float kFadeTime = 0.7f;
constexpr float kRiseSpeed = 10.f;
constexpr float kFullTank = 100.f;
}  // namespace

void combustivel::onStart() {
    galaoSound->stop();
    animar = false;
    materialTextura.reset(object().getInChildren<eng::MeshRenderer>());
}

void combustivel::onFrame() {
    galaoSound->setVolume(AjusteSom_static::SFXVolume);
    spin_.turn(transform(), eng::Vec3::up(), float(rotacao), eng::Space::World);
    if (animar) {
        const eng::Color c = materialTextura->color();
        // The fade goes by frames, a tenth of the remaining alpha each, while the rise below goes
        // by time.
        materialTextura->setColor(eng::lerp(c, eng::Color(c.r, c.g, c.b, 0), 0.1f));
        transform().translate(eng::Vec3::up() * (kRiseSpeed * world().deltaTime()), eng::Space::World);
    }
}

void combustivel::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("aviao")) return;
    // Set, not added: a tank at 30 and one at 90 both end at 100.
    pontuacao_static::combustivel = kFullTank;
    eng::Transform* holder = transform().parent();
    // The delay leaves time for the fade and the sound.
    world().destroy(holder ? &holder->object() : nullptr, kFadeTime);
    animar = true;
    galaoSound->play();
}
