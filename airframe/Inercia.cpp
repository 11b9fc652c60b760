#include "airframe/Inercia.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Inercia) { c.field("Velocidade", &Inercia::Velocidade); }

void Inercia::onStart() {
    Velocidade.reset(object().get<eng::RigidBody>());
    Velocidade->setVelocity(Aviao2_static::Aviao->velocity());
}

void Inercia::onInvisible() { world().destroy(&object()); }
