/*
 * Turns the stand and the aircraft by the same angle each frame.
 */
#include "menus/Vitrine.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Vitrine) { c.field("velocidade", &Vitrine::velocidade); }

void Vitrine::onFrame() {
    // Scaled by the frame's time: 20 degrees per second over 0.05 s gives 1 degree.
    const float degrees = velocidade * world().deltaTime();
    transform().rotate(eng::Vec3::up(), degrees, eng::Space::World);
    if (eng::Object* aviao = world().find("Avião")) aviao->transform().rotate(eng::Vec3::up(), degrees, eng::Space::World);
}
