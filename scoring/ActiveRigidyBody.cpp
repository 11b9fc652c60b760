/*
 * Holds the body kinematic from the start and releases it at a collision, switching the collider's
 * shape along with it.
 */
#include "scoring/ActiveRigidyBody.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(ActiveRigidyBody) {
    c.field("corpoRigido", &ActiveRigidyBody::corpoRigido)
        .field("malhaCollisor", &ActiveRigidyBody::malhaCollisor);
}

void ActiveRigidyBody::onStart() {
    corpoRigido.reset(object().get<eng::RigidBody>());
    malhaCollisor.reset(object().get<eng::MeshCollider>());
    corpoRigido->setKinematic(true);
    // Only after the body is kinematic, the reverse of the order in onCollisionEnter.
    malhaCollisor->setConvex(false);
}

void ActiveRigidyBody::onCollisionEnter(const eng::Collision&) {
    // The hull first: a free body cannot keep the open triangles.
    malhaCollisor->setConvex(true);
    corpoRigido->setKinematic(false);
}
