#include "airframe/Crash.h"

#include "engine/registry.h"
#include "engine/transform.h"

FG_SCRIPT(Crash) {
    c.field("Velocidade", &Crash::Velocidade)
        .field("Aviao_Inteiro", &Crash::Aviao_Inteiro)
        .field("Aviao_Destruido", &Crash::Aviao_Destruido);
}

void Crash::onStart() { Velocidade.reset(object().get<eng::RigidBody>()); }

void Crash::onFrame() {
    if (!Colidiu::colidiu) return;
    Aviao_Inteiro->setActive(false);
    Aviao_Destruido->setActive(true);
    transform().detachChildren();
    Velocidade->setVelocity(Aviao2_static::Aviao->velocity());
}
