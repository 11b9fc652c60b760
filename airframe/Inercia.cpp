#include "airframe/Inercia.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Inercia) { c.field("Velocidade", &Inercia::Velocidade); }

void Inercia::onStart() {
    Velocidade.reset(object().get<eng::RigidBody>());
    // Without a flying aircraft (its flight refused the scene and said why) the part keeps
    // its own velocity.
    eng::RigidBody* aircraft = Aviao2_static::Aviao.get();
    if (Velocidade && aircraft) Velocidade->setVelocity(aircraft->velocity());
}

void Inercia::onInvisible() { world().destroy(&object()); }
