// Colliders: parameters, registration, and the queries scripts make of them.
#include <algorithm>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace eng {

// --- Collider --------------------------------------------------------------------------

void Collider::describe(ClassBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::trigger_)
        .field("center", &Collider::center_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
}

void Collider::onActivated() {
    // bulletOf may give null, and the collider is then left unactivated; the other methods here
    // test impl_ before using it.
    if (BulletPhysics* s = bulletOf(world())) s->activate(*this);
}
void Collider::onDeactivated() {
    // The system is reached through impl_, not looked up in the world again, so a collider that
    // has no impl_ passes through here and through onDestroyed without effect.
    if (impl_) impl_->sys->deactivate(*this);
}
void Collider::onDestroyed() {
    if (impl_) impl_->sys->deactivate(*this);
}

// The setters that alter the shape or the trigger flag end here. Without impl_ only the stored
// parameter changes.
void Collider::rebuild() {
    if (impl_) impl_->sys->colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    rebuild();
}
void Collider::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    rebuild();
}
// No rebuild is needed: onContactAdded reads friction and bounciness whenever Bullet adds or
// refreshes a contact point, and averages the two colliders' values, so 0.4 against 0.8 gives 0.6.
void Collider::setFriction(float f) { friction_ = f; }
void Collider::setBounciness(float b) { bounciness_ = b; }

// The owner found at placement answers first. A collider without one, static or not activated,
// falls back to a search from its object up through the parents.
RigidBody* Collider::attachedRigidbody() const {
    if (impl_ && impl_->owner) return impl_->owner->comp;
    return object().getInParent<RigidBody>();
}

Bounds Collider::bounds() const {
    Vec3 p = transform().position();
    // With no impl_ there is no shape to measure, so the box shrinks to the object's position, as
    // it does for a collider that is not placed.
    if (!impl_) return Bounds{p, p};
    // This must come before `place`, `owner` or the shape is read, since bringing the world up to
    // date can change them. settlePose then moves a turning trigger whose new pose was put off.
    impl_->sys->prepareQueries();
    impl_->sys->settlePose(*impl_);
    const Impl& c = *impl_;
    btVector3 mn, mx;
    switch (c.place) {
        case Impl::Place::Static:
        case Impl::Place::Satellite: c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), mn, mx); break;
        case Impl::Place::Child:
            // A child has no collision object of its own, so its pose is composed from the body's
            // centre-of-mass frame. With an unrotated body at x = 10 and a child at x = 2, the box
            // is taken about x = 12.
            c.shape->getAabb(c.owner->rb->getWorldTransform() * c.owner->childTransform(c), mn, mx);
            break;
        case Impl::Place::None: return Bounds{p, p};
    }
    return Bounds{toEng(mn), toEng(mx)};
}

// --- shapes ----------------------------------------------------------------------------

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) { c.base("Collider").field("size", &BoxCollider::size_); }
void BoxCollider::setSize(Vec3 s) {
    if (s == size_) return;
    size_ = s;
    rebuild();
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.base("Collider").field("radius", &SphereCollider::radius_);
}
void SphereCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    rebuild();
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.base("Collider")
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    rebuild();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    rebuild();
}
void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes are pulled to the nearest valid one: -1 becomes 0 and 5 becomes 2.
    direction_ = std::clamp(axis, 0, 2);
    rebuild();
}

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.base("Collider").field("convex", &MeshCollider::convex_).field("mesh", &MeshCollider::mesh_);
}
void MeshCollider::setConvex(bool on) {
    if (on == convex_) return;
    convex_ = on;
    rebuild();
}
void MeshCollider::setMesh(const MeshDesc& d) {
    mesh_ = d;
    rebuild();
}

void TerrainCollider::describe(ClassBuilder<TerrainCollider>& c) {
    c.base("Collider").field("mesh", &TerrainCollider::mesh_);
}
void TerrainCollider::setMesh(const MeshDesc& d) {
    mesh_ = d;
    rebuild();
}

// --- RaycastHit ------------------------------------------------------------------------

Object* RaycastHit::object() const {
    // The reference can come back null, so callers must expect no object from a hit, even one that
    // was filled in earlier.
    Collider* c = collider.get();
    return c ? &c->object() : nullptr;
}

RigidBody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    // The body is looked up at the time of the call, so it reflects the collider's present owner
    // rather than the one at the moment of the hit.
    return c ? c->attachedRigidbody() : nullptr;
}

// --- registration ----------------------------------------------------------------------

void registerPhysicsClasses() {
    // The static local runs the registrations once, on the first call; later calls find it
    // initialised and do nothing.
    static const bool done = [] {
        registerClass<RigidBody>("RigidBody", &RigidBody::describe, true);
        registerClass<Collider>("Collider", &Collider::describe, true);
        registerClass<BoxCollider>("BoxCollider", &BoxCollider::describe, true);
        registerClass<SphereCollider>("SphereCollider", &SphereCollider::describe, true);
        registerClass<CapsuleCollider>("CapsuleCollider", &CapsuleCollider::describe, true);
        registerClass<MeshCollider>("MeshCollider", &MeshCollider::describe, true);
        registerClass<TerrainCollider>("TerrainCollider", &TerrainCollider::describe, true);
        registerClass<WheelCollider>("WheelCollider", &WheelCollider::describe, true);
        return true;
    }();
    (void)done;
}

// Scene files may be read before any world exists.
[[maybe_unused]] static const bool registeredAtStart = (registerPhysicsClasses(), true);

}  // namespace eng
