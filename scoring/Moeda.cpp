/*
 * Spins the coin each physics step and, on its first touch by the aircraft, counts it, saves the
 * new total and starts the sound. The same touch sets animar, which makes onStep lift and fade the
 * coin until its holder is destroyed.
 */
#include "scoring/Moeda.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Moeda) { Moeda::describe(c); }

void Moeda::describe(eng::ClassBuilder<Moeda>& c) {
    c.field("coinSound", &Moeda::coinSound)
        .field("rotacao", &Moeda::rotacao)
        .field("animar", &Moeda::animar)
        .field("moedaColetada", &Moeda::moedaColetada)
        .field("material", &Moeda::material);
}

namespace {
// Seconds the collected coin keeps rising and fading before its holder is destroyed.
constexpr float kFadeTime = 0.7f;
// Units per second, so the coin climbs about 7 units in its 0.7 seconds.
constexpr float kRiseSpeed = 10.f;
}  // namespace

void Moeda::onStart() {
    moedaColetada = false;
    coinSound->stop();
    animar = false;
    material.reset(object().getInChildren<eng::MeshRenderer>());
}

void Moeda::onStep() {
    coinSound->setVolume(AjusteSom_static::SFXVolume);
    spin_.turn(transform(), eng::Vec3::up(), rotacao, eng::Space::Self);
    if (animar) {
        transform().translate(eng::Vec3::up() * (kRiseSpeed * world().deltaTime()), eng::Space::Self);
        const eng::Color c = material->color();
        // Each step removes a tenth of the remaining alpha: 1, 0.9, 0.81 and so on.
        material->setColor(eng::lerp(c, eng::Color(c.r, c.g, c.b, 0), 0.1f));
    }
}

void Moeda::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("aviao") || moedaColetada) return;
    eng::Transform* holder = transform().parent();
    world().destroy(holder ? &holder->object() : nullptr, kFadeTime);
    animar = true;
    moedaColetada = true;
    pontuacao_static::moedas += 1;
    // This flight's coins plus the earlier total, as Save() writes: 3 on top of 40 stores 43.
    world().store().setInt("Moedas", pontuacao_static::moedas + pontuacao_static::moedasTotal);
    coinSound->play();
}
