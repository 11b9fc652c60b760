/*
 * Pins the body at start and frees it when an object tagged "aviao" hits it.
 */
#include "scoring/Arvore.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(Arvore) { c.field("corpoRigido", &Arvore::corpoRigido).field("peso", &Arvore::peso); }

void Arvore::onStart() {
    corpoRigido.reset(object().get<eng::RigidBody>());
    corpoRigido->setKinematic(true);
    corpoRigido->setMass(peso);
}

void Arvore::onCollisionEnter(const eng::Collision& c) {
    // A collision may carry no object, so that is tested before the tag.
    if (c.object && c.object->compareTag("aviao")) corpoRigido->setKinematic(false);
}
