// RigidBody: what scripts do to a body, on its Bullet counterpart.
#include <algorithm>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace eng {

namespace {
// Mass properties up to date before something that depends on them.
btRigidBody& ready(RigidBody::Impl& b) {
    // A pending rebuild can move the centre of mass and change the inertia, so a lever arm or
    // torque worked out before it would use old values.
    if (b.dirty) b.sys->sync();
    return *b.rb;
}
}  // namespace

// The centerOfMass field is written without centerOfMassSet_; BulletPhysics::activate() sets that
// flag when the value is not zero.
void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::kinematic_)
        .field("centerOfMass", &RigidBody::centerOfMass_)
        .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
        .op("wakeUp", &RigidBody::wakeUp);
}

void RigidBody::onActivated() {
    // With another physics system bulletOf() gives null, impl_ stays null and the methods below
    // fall back on the component's own fields.
    if (BulletPhysics* s = bulletOf(world())) s->activate(*this);
}
void RigidBody::onDeactivated() {
    if (impl_) impl_->sys->deactivate(*this);
}
void RigidBody::onDestroyed() {
    if (impl_) impl_->sys->deactivate(*this);
}

void RigidBody::setMass(float m) {
    if (m == mass_) return;
    mass_ = m;
    if (impl_) impl_->sys->bodyChanged(*this, BulletPhysics::BodyChange::Mass);
}
// Stored without telling the physics: integrate() reads drag, gravity and the spin limit afresh at
// each step.
void RigidBody::setDrag(float d) { drag_ = d; }
void RigidBody::setAngularDrag(float d) { angularDrag_ = d; }
void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    // integrate() passes over sleeping bodies, so gravity switched on would not act on one until
    // something else woke it.
    wakeUp();
}
void RigidBody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (impl_) impl_->sys->bodyChanged(*this, BulletPhysics::BodyChange::Kinematic);
}
void RigidBody::setMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = radPerSecond; }

Vec3 RigidBody::centerOfMass() const {
    if (centerOfMassSet_ || !impl_) return centerOfMass_;
    // autoCenter is worked out by rebuild(), so a dirty body has to be rebuilt before it is read.
    if (impl_->dirty) impl_->sys->prepareQueries();
    return impl_->autoCenter;
}
void RigidBody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    // The flag lets a script ask for (0, 0, 0) and keep it, instead of getting the centre worked
    // out from the colliders.
    centerOfMassSet_ = true;
    if (impl_) impl_->sys->bodyChanged(*this, BulletPhysics::BodyChange::CenterOfMass);
}
void RigidBody::resetCenterOfMass() {
    centerOfMass_ = {};
    centerOfMassSet_ = false;
    if (impl_) impl_->sys->bodyChanged(*this, BulletPhysics::BodyChange::CenterOfMass);
}

Vec3 RigidBody::velocity() const { return impl_ ? toEng(impl_->rb->getLinearVelocity()) : pendingVelocity_; }
void RigidBody::setVelocity(Vec3 v) {
    if (!impl_) {
        // Held while there is no Bullet body: activate() starts the new body with it and
        // deactivate() stores the last velocity back here.
        pendingVelocity_ = v;
        return;
    }
    impl_->rb->setLinearVelocity(toBt(v));
    impl_->rb->activate();
}
Vec3 RigidBody::angularVelocity() const {
    return impl_ ? toEng(impl_->rb->getAngularVelocity()) : pendingAngular_;
}
void RigidBody::setAngularVelocity(Vec3 w) {
    if (!impl_) {
        pendingAngular_ = w;
        return;
    }
    impl_->rb->setAngularVelocity(toBt(w));
    impl_->rb->activate();
}
Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    // Without a Bullet body the transform's position stands in for the centre of mass.
    if (!impl_) return pendingVelocity_ + cross(pendingAngular_, worldPoint - transform().position());
    const btRigidBody& rb = ready(*impl_);
    return toEng(rb.getVelocityInLocalPoint(toBt(worldPoint) - rb.getCenterOfMassPosition()));
}
Vec3 RigidBody::position() const {
    // Until the first rebuild() the body's centre-of-mass frame is not worked out, so the
    // transform is the source of the pose.
    if (!impl_ || !impl_->built) return transform().position();
    return toEng(impl_->objectPose().getOrigin());
}
Quat RigidBody::rotation() const {
    if (!impl_ || !impl_->built) return transform().rotation();
    return toEng(impl_->objectPose().getRotation());
}

// Force and Acceleration pile up until integrate() spends them over a step; the other two change
// the velocity at once. With mass 2 and a 0.02 s step, 10 adds 0.1 as Force, 0.2 as Acceleration,
// 5 as Impulse and 10 as VelocityChange.
void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (!impl_ || kinematic_) return;
    btRigidBody& rb = *impl_->rb;
    btVector3 v = toBt(f);
    // The same floor as when the Bullet body is made, so a mass of zero does not divide by zero.
    float m = std::max(mass_, 1e-7f);
    switch (mode) {
        case ForceMode::Force: impl_->force += v; break;
        case ForceMode::Acceleration: impl_->force += v * m; break;
        case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + v / m); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + v); break;
    }
    rb.activate();
}

void RigidBody::addRelativeForce(Vec3 localF, ForceMode mode) { addForce(rotation() * localF, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    if (!impl_ || kinematic_) return;
    btRigidBody& rb = ready(*impl_);
    btVector3 v = toBt(f);
    btVector3 r = toBt(worldPoint) - rb.getCenterOfMassPosition();   // world axes
    float m = std::max(mass_, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            impl_->force += v;
            // A push off the centre also turns the body; through the centre r is zero or parallel
            // to v and the torque vanishes.
            impl_->torque += r.cross(v);
            break;
        case ForceMode::Acceleration:
            impl_->force += v * m;
            impl_->torque += r.cross(v * m);
            break;
        case ForceMode::Impulse: rb.applyImpulse(v, r); break;
        case ForceMode::VelocityChange: rb.applyImpulse(v * m, r); break;
    }
    rb.activate();
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    if (!impl_ || kinematic_) return;
    btRigidBody& rb = ready(*impl_);
    btVector3 v = toBt(t);
    switch (mode) {
        case ForceMode::Force: impl_->torque += v; break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: world inertia times it.
            const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
            btVector3 inv = rb.getInvInertiaDiagLocal();
            btVector3 local = basis.transpose() * v;
            // The stored inertia is the inverse, along the body's own axes, hence the turn into
            // them and back. An inverse of 0.5 means inertia 2, so an acceleration of 3 needs
            // torque 6; an axis with inverse 0 gets none.
            for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
            impl_->torque += basis * local;
            break;
        }
        case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + v); break;
    }
    rb.activate();
}

void RigidBody::addRelativeTorque(Vec3 localT, ForceMode mode) { addTorque(rotation() * localT, mode); }

void RigidBody::wakeUp() {
    // Kinematic bodies are left out because restKinematic() decides when they sleep and wake.
    if (impl_ && !impl_->kinematic) impl_->rb->activate(true);
}

}  // namespace eng
