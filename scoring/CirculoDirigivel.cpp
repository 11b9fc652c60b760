/*
 * Adds coins at each entry of the hull, with no latch, so two passes give 10. The body is
 * kinematic with gravity off until a collision hands it to physics.
 */
#include "scoring/CirculoDirigivel.h"

#include "engine/registry.h"

FG_SCRIPT(CirculoDirigivel) {
    c.field("rotacao", &CirculoDirigivel::rotacao)
        .field("corpoRigido", &CirculoDirigivel::corpoRigido)
        .field("malhaColisor", &CirculoDirigivel::malhaColisor)
        .field("detectarAviao", &CirculoDirigivel::detectarAviao);
}

void CirculoDirigivel::onStart() {
    corpoRigido.reset(object().get<eng::RigidBody>());
    malhaColisor.reset(object().get<eng::MeshCollider>());
    corpoRigido->setUseGravity(false);
    corpoRigido->setKinematic(true);
    malhaColisor->setConvex(false);
}

void CirculoDirigivel::onTriggerEnter(eng::Collider& other) {
    if (other.object().name() == "CascoAviao") pontuacao_static::moedas += 5;
}

void CirculoDirigivel::onCollisionEnter(const eng::Collision&) {
    // Undoes the setting from onStart; without it the freed ring would drift instead of falling.
    corpoRigido->setUseGravity(true);
    // The hull first: a free body cannot keep the open triangles.
    malhaColisor->setConvex(true);
    corpoRigido->setKinematic(false);
}
