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
    if (Aviao_Inteiro) Aviao_Inteiro->setActive(false);
    if (Aviao_Destruido) Aviao_Destruido->setActive(true);
    transform().detachChildren();
    // No aircraft flies when its flight refused the scene (it said why): the wreck then
    // keeps its own velocity.
    eng::RigidBody* aircraft = Aviao2_static::Aviao.get();
    if (Velocidade && aircraft) Velocidade->setVelocity(aircraft->velocity());
}
