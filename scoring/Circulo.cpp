/*
 * Pays coins for the first entry of the hull, with checkpoint as the latch, and closes the
 * collider once a contact ends.
 */
#include "scoring/Circulo.h"

#include "engine/registry.h"

FG_SCRIPT(Circulo) {
    c.field("corpoRigido", &Circulo::corpoRigido)
        .field("malhaColisor", &Circulo::malhaColisor)
        .field("detectarAviao", &Circulo::detectarAviao)
        .field("checkpoint", &Circulo::checkpoint);
}

void Circulo::onStart() {
    corpoRigido.reset(object().get<eng::RigidBody>());
    malhaColisor.reset(object().get<eng::MeshCollider>());
    corpoRigido->setUseGravity(false);
    corpoRigido->setKinematic(true);
    // Triangles, not the hull: the hole stays open to fly through.
    malhaColisor->setConvex(false);
    checkpoint = false;
}

void Circulo::onTriggerEnter(eng::Collider& other) {
    // Matched by name, not tag: an object called anything else scores nothing.
    if (other.object().name() != "CascoAviao" || checkpoint) return;
    checkpoint = true;
    pontuacao_static::moedas += 5;
}

// The body stays kinematic, so a bumped ring keeps its place.
void Circulo::onCollisionExit(const eng::Collision&) { malhaColisor->setConvex(true); }
