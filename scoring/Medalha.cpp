/*
 * Spins the medal and, when the aircraft enters it, removes it and raises the flight's shared
 * medal count.
 */
#include "scoring/Medalha.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Medalha) { c.field("rotacao", &Medalha::rotacao); }

// Not scaled by time: rotacao 2 at 60 frames per second turns 120 degrees a second.
void Medalha::onFrame() { spin_.turn(transform(), eng::Vec3::up(), rotacao, eng::Space::Self); }

void Medalha::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("aviao")) return;
    world().destroy(&object());
    pontuacao_static::medalha += 1;
}
