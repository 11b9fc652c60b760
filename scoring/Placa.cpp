/*
 * Keeps the sign's body kinematic until an object tagged "aviao" collides with it, then leaves it
 * to physics.
 */
#include "scoring/Placa.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(Placa) { c.field("placa", &Placa::placa); }

void Placa::onStart() {
    placa.reset(object().get<eng::RigidBody>());
    placa->setKinematic(true);
}

void Placa::onCollisionEnter(const eng::Collision& c) {
    if (c.object && c.object->compareTag("aviao")) placa->setKinematic(false);
}
