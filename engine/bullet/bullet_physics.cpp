// The Bullet world behind World::physics(): placement of bodies and colliders, the step.
#include "engine/bullet/bullet_physics.h"
#include "engine/bullet/idle_pairs.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace eng {

void installContactCallback();

namespace {

const btVector3 kGravity(0, -9.81f, 0);

// Keeps the order of the rest; a pointer that is not in the list is ignored.
template <class T> void eraseValue(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

// Ids grow with creation, so the order of a body's parts does not depend on the order in which
// they were placed again.
template <class T> void insertById(std::vector<T*>& v, T* p) {
    auto it = std::lower_bound(v.begin(), v.end(), p, [](T* a, T* b) { return a->id < b->id; });
    v.insert(it, p);
}

// Which pairs Bullet looks at: a trigger needs a body on one side, solid contacts a
// dynamic body; parts of one body never meet.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Handle* a = handleOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Handle* b = handleOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->body && a->body == b->body) return false;
        // For a trigger a kinematic body is enough; between solid colliders it is not, so a
        // kinematic platform and the static ground make no pair.
        if (a->trigger || b->trigger) return a->body || b->body;
        return (a->body && a->body->dynamic()) || (b->body && b->body->dynamic());
    }
};

// Bullet's pair processing, with the poses of waiting static colliders set first, and
// without pairs that would come to nothing (see idle_pairs.cpp).
void settlingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Two sleeping sides (a resting ring over the ground): Bullet's own callback does
    // nothing with them either.
    if (!static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)->isActive() &&
        !static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)->isActive())
        return;
    // This has to come before the contact test, which reads the world transform; a turning trigger
    // that nothing comes near does not pay for its pose here.
    for (btBroadphaseProxy* p : {pair.m_pProxy0, pair.m_pProxy1}) {
        const Handle* h = handleOf(static_cast<btCollisionObject*>(p->m_clientObject));
        if (h && h->collider) h->sys->settlePose(*h->collider);
    }
    if (idleOverTerrain(pair)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Zero for a transform without a parent; writeBack() sorts bodies by it.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// Scale is left out, as a Bullet transform holds a rotation and a position; place() hands the
// scale to buildShape() instead.
btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

// --- set-up ----------------------------------------------------------------------------

std::unique_ptr<PhysicsSystem> createBulletPhysics(World& world) {
    return std::make_unique<BulletPhysics>(world);
}

// Null when the world runs on another physics system or on none.
BulletPhysics* bulletOf(World& w) { return dynamic_cast<BulletPhysics*>(w.physicsSystem()); }

BulletPhysics::BulletPhysics(World& world)
    : world_(world),
      dispatcher_(&config_),
      dynamics_(&dispatcher_, &broadphase_, &solver_, &config_),
      filter_(std::make_unique<PairFilter>()) {
    registerPhysicsClasses();
    installContactCallback();
    // Gravity, forces and drag are integrated by us before each step.
    dynamics_.setGravity(btVector3(0, 0, 0));
    // Bullet then refreshes the bounds of active objects only, so followTransforms() has to update
    // those of static colliders that move.
    dynamics_.setForceUpdateAllAabbs(false);
    dynamics_.getPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_.setNearCallback(&settlingNearCallback);
    // Starting capacities; the lists grow past them when a scene needs more.
    touching_.reserve(64);
    scanned_.reserve(64);
    points_.reserve(256);
    impacts_.reserve(32);
    crossings_.reserve(16);
    sweepHits_.reserve(16);
    writeOrder_.reserve(64);
    depths_.reserve(64);
    events_.reserve(64);
    delivering_.reserve(64);
    pushes_.reserve(8);
    collision_.contacts.reserve(4);
}

BulletPhysics::~BulletPhysics() { clear(); }

Vec3 BulletPhysics::gravity() const { return toEng(kGravity); }

void BulletPhysics::clear() {
    solidTree_.clear();
    triggerTree_.clear();
    for (WheelCollider::Impl* w : wheels_) {
        // The components outlive these objects, so their pointers are cleared; a later
        // deactivate() then finds null and returns.
        w->comp->impl_ = nullptr;
        delete w;
    }
    wheels_.clear();
    pendingWheels_.clear();
    // Taken out of the world here but deleted after the bodies, whose compound or direct shape
    // still points to shapes the colliders own.
    for (Collider::Impl* c : colliders_) {
        if (c->object) dynamics_.removeCollisionObject(c->object.get());
        c->comp->impl_ = nullptr;
    }
    for (RigidBody::Impl* b : bodies_) {
        if (b->inWorld) dynamics_.removeRigidBody(b->rb.get());
        b->comp->impl_ = nullptr;
        delete b;
    }
    for (Collider::Impl* c : colliders_) delete c;
    bodies_.clear();
    colliders_.clear();
    statics_.clear();
    pending_.clear();
    touching_.clear();
    impacts_.clear();
    events_.clear();
    structureDirty_ = false;
}

// --- component hooks -------------------------------------------------------------------

void BulletPhysics::activate(RigidBody& comp) {
    if (comp.impl_) return;
    // A non-zero centre of mass from a scene file counts as set.
    if (!comp.centerOfMassSet_ && !(comp.centerOfMass_ == Vec3{})) comp.centerOfMassSet_ = true;
    auto* b = new RigidBody::Impl;
    b->sys = this;
    b->comp = &comp;
    b->xf = &comp.transform();
    b->id = nextId_++;
    float mass = std::max(comp.mass_, 1e-7f);
    // The empty compound and the unit inertia are a start; rebuild() puts in the real shape and
    // mass properties.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &b->compound, btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b->rb = std::make_unique<btRigidBody>(info);
    // Without this flag Bullet would give the body the world's gravity when it is added;
    // integrate() applies gravity itself.
    b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->rb->setGravity(btVector3(0, 0, 0));
    b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b->rb->setCenterOfMassTransform(poseOf(comp.transform()));
    b->rb->setLinearVelocity(toBt(comp.pendingVelocity_));
    b->rb->setAngularVelocity(toBt(comp.pendingAngular_));
    // Bullet's callbacks get back to the body through this user pointer. The collider is null
    // because a body can have several; colliderOf() picks one by child index.
    b->handle = Handle{this, b, nullptr, false};
    b->rb->setUserPointer(&b->handle);
    b->kinematic = comp.kinematic_;
    comp.impl_ = b;
    bodies_.push_back(b);
    structureDirty_ = true;
    // Must follow the assignment of impl_: ownerOf() reads it, and before that the colliders below
    // would not find this body.
    claimSubtree(comp.object());
}

void BulletPhysics::deactivate(RigidBody& comp) {
    RigidBody::Impl* b = comp.impl_;
    if (!b) return;
    // Whatever stays active finds a new owner at the next sync.
    scratchColliders_.assign(b->children.begin(), b->children.end());
    // Copied out first because rehome() erases from the very lists that would be walked.
    scratchColliders_.insert(scratchColliders_.end(), b->satellites.begin(), b->satellites.end());
    for (Collider::Impl* c : scratchColliders_) rehome(*c);
    scratchColliders_.clear();
    // A copy, so that detaching a wheel cannot disturb the walk.
    std::vector<WheelCollider::Impl*> wheels = b->wheels;
    for (WheelCollider::Impl* w : wheels) {
        detachWheel(*w);
        if (!w->pending) {
            w->pending = true;
            pendingWheels_.push_back(w);
        }
    }
    solidTree_.drop(b->leaf);
    if (b->inWorld) dynamics_.removeRigidBody(b->rb.get());
    // Kept in the component, so a body switched off and on again goes on with the velocity it had.
    comp.pendingVelocity_ = toEng(b->rb->getLinearVelocity());
    comp.pendingAngular_ = toEng(b->rb->getAngularVelocity());
    eraseValue(bodies_, b);
    comp.impl_ = nullptr;
    structureDirty_ = true;
    delete b;
}

// Only queues the collider; shape, owner and place are worked out by place() at the next sync(),
// when the hierarchy and fields have settled.
void BulletPhysics::activate(Collider& comp) {
    if (comp.impl_) return;
    auto* c = new Collider::Impl;
    c->sys = this;
    c->comp = &comp;
    c->xf = &comp.transform();
    c->id = nextId_++;
    comp.impl_ = c;
    colliders_.push_back(c);
    c->pending = true;
    pending_.push_back(c);
    structureDirty_ = true;
}

void BulletPhysics::deactivate(Collider& comp) {
    Collider::Impl* c = comp.impl_;
    if (!c) return;
    // Contacts are known by collider id, so they are ended while the collider still exists.
    endContacts(c->id);
    unplace(*c);
    if (c->pending) eraseValue(pending_, c);
    eraseValue(colliders_, c);
    comp.impl_ = nullptr;
    delete c;
}

void BulletPhysics::colliderChanged(Collider& comp) {
    if (!comp.impl_) return;
    // Set even when the collider is already queued: rehome() then returns early and place() finds
    // the flag.
    comp.impl_->shapeDirty = true;
    rehome(*comp.impl_);
}

void BulletPhysics::bodyChanged(RigidBody& comp, BodyChange what) {
    RigidBody::Impl* b = comp.impl_;
    if (!b) return;
    // The short way for a built dynamic body. Inertia is proportional to mass for a given shape:
    // going from mass 2 to 3 turns an inertia of 4 into 6. A body that is dirty, kinematic or not
    // yet built goes through rebuild() instead.
    if (what == BodyChange::Mass && b->built && !b->dirty && b->dynamic()) {
        // Same shape: scale the inertia with the mass, keep the contacts.
        btRigidBody& rb = *b->rb;
        float oldMass = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 1;
        float mass = std::max(comp.mass_, 1e-7f);
        btVector3 inv = rb.getInvInertiaDiagLocal();
        // Bullet stores inverses; an axis with inverse 0 stays 0 rather than dividing by it.
        btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                          inv.z() > 0 ? 1 / inv.z() : 0);
        rb.setMassProps(mass, inertia * (mass / oldMass));
        // setMassProps() changes the inertia along the body's axes; the world tensor that torques
        // use has to be worked out again from it.
        rb.updateInertiaTensor();
        return;
    }
    if (what == BodyChange::Kinematic) {
        // Concave meshes and the pair rules depend on it: place every collider again.
        scratchColliders_.assign(b->children.begin(), b->children.end());
        scratchColliders_.insert(scratchColliders_.end(), b->satellites.begin(), b->satellites.end());
        for (Collider::Impl* c : scratchColliders_) rehome(*c);
        scratchColliders_.clear();
    }
    b->dirty = true;
    structureDirty_ = true;
}

void BulletPhysics::activate(WheelCollider& comp) {
    if (comp.impl_) return;
    auto* w = new WheelCollider::Impl;
    w->sys = this;
    w->comp = &comp;
    w->xf = &comp.transform();
    w->id = nextId_++;
    // The suspension starts fully extended, and a negative distance counts as zero.
    w->length = std::max(0.f, comp.suspensionDistance());
    comp.impl_ = w;
    wheels_.push_back(w);
    w->pending = true;
    pendingWheels_.push_back(w);
    structureDirty_ = true;
}

void BulletPhysics::deactivate(WheelCollider& comp) {
    WheelCollider::Impl* w = comp.impl_;
    if (!w) return;
    detachWheel(*w);
    if (w->pending) eraseValue(pendingWheels_, w);
    eraseValue(wheels_, w);
    comp.impl_ = nullptr;
    delete w;
}

void BulletPhysics::wheelChanged(WheelCollider& comp) {
    WheelCollider::Impl* w = comp.impl_;
    // A queued wheel will be attached with its present values anyway, so one entry is enough.
    if (!w || w->pending) return;
    detachWheel(*w);
    w->pending = true;
    pendingWheels_.push_back(w);
    structureDirty_ = true;
}

// --- placement -------------------------------------------------------------------------

RigidBody::Impl* BulletPhysics::ownerOf(const Component& c) const {
    // The search starts at the component's own object, and the nearest RigidBody decides: if that
    // one has no Bullet body the answer is null, not a body further up.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (RigidBody* rb = t->object().get<RigidBody>()) return rb->impl_;
    return nullptr;
}

btTransform BulletPhysics::localIn(const Component& c, const RigidBody::Impl& owner) const {
    const Transform& t = c.transform();
    const Transform& o = owner.comp->transform();
    // Exactly the identity, without the rounding a product would bring; rebuild() checks closely
    // whether a lone collider sits in the body's frame.
    if (&t == &o) return btTransform::getIdentity();
    return poseOf(o).inverse() * poseOf(t);
}

// Finds the colliders and wheels below a new body that now belong to it. Those under a nested body
// keep their owner, since ownerOf() stops at the nearest one, and queued ones are passed over
// because place() looks the owner up itself.
void BulletPhysics::claimSubtree(Object& root) {
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (const auto& comp : o->components()) {
            if (auto* col = dynamic_cast<Collider*>(comp.get())) {
                Collider::Impl* c = col->impl_;
                if (c && !c->pending && ownerOf(*col) != c->owner) rehome(*c);
            } else if (auto* wc = dynamic_cast<WheelCollider*>(comp.get())) {
                if (wc->impl_ && !wc->impl_->pending && ownerOf(*wc) != wc->impl_->owner) wheelChanged(*wc);
            }
        }
        for (Transform* t : o->transform().children())
            if (t->object().activeInHierarchy()) stack.push_back(&t->object());
    }
}

void BulletPhysics::rehome(Collider::Impl& c) {
    // A queued collider has already been taken out of its place and must not enter the list twice.
    if (c.pending) return;
    unplace(c);
    c.pending = true;
    pending_.push_back(&c);
    structureDirty_ = true;
}

// Undoes what placeStatic(), placeSatellite() or placeChild() did. The collider keeps its shape,
// so place() can use it again when scale and concavity are unchanged.
void BulletPhysics::unplace(Collider::Impl& c) {
    switch (c.place) {
        case Collider::Impl::Place::Static: {
            // The tree leaf and the world both refer to the object, so both let go of it before it
            // is destroyed.
            treeOf(c).drop(c.leaf);
            dynamics_.removeCollisionObject(c.object.get());
            c.object.reset();
            auto it = std::find_if(statics_.begin(), statics_.end(),
                                   [&](const StaticEntry& e) { return e.collider == &c; });
            if (it != statics_.end()) statics_.erase(it);
            break;
        }
        case Collider::Impl::Place::Satellite:
            treeOf(c).drop(c.leaf);
            dynamics_.removeCollisionObject(c.object.get());
            c.object.reset();
            eraseValue(c.owner->satellites, &c);
            break;
        case Collider::Impl::Place::Child:
            if (c.owner->direct && c.owner->inWorld) {
                // Its shape is the body's own: out of the world until rebuilt.
                solidTree_.drop(c.owner->leaf);
                dynamics_.removeRigidBody(c.owner->rb.get());
                c.owner->inWorld = false;
                // The body must not keep pointing to a shape that its collider may delete next;
                // the body's own compound stands in until rebuild().
                c.owner->rb->setCollisionShape(&c.owner->compound);
                c.owner->sphereKnown = false;
                c.owner->direct = false;
            }
            c.owner->compound.removeChildShape(c.shape.get());
            eraseValue(c.owner->children, &c);
            // Mass, centre and the child indices of the remaining colliders no longer hold, so the
            // body is rebuilt at the next sync().
            c.owner->dirty = true;
            structureDirty_ = true;
            break;
        case Collider::Impl::Place::None: break;
    }
    c.place = Collider::Impl::Place::None;
    c.owner = nullptr;
    c.childIndex = -1;
}

void BulletPhysics::sync() {
    if (!structureDirty_) return;
    // Cleared before the work, so a change reported during it is kept for the next call.
    structureDirty_ = false;
    // The order matters: placing colliders fills the bodies' child lists and marks them dirty, and
    // rebuild() then works from the finished lists.
    for (size_t i = 0; i < pending_.size(); ++i) place(*pending_[i]);
    pending_.clear();
    for (WheelCollider::Impl* w : pendingWheels_) attachWheel(*w);
    pendingWheels_.clear();
    for (RigidBody::Impl* b : bodies_)
        if (b->dirty) rebuild(*b);
    aabbsStale_ = true;
}

// Sets the exact pose that followTransforms() put off for a trigger turning on the spot.
void BulletPhysics::settlePoseNow(Collider::Impl& c) {
    c.posePending = false;
    c.object->setWorldTransform(poseOf(*c.xf) * c.offset);
}

void BulletPhysics::settlePoses() {
    for (const StaticEntry& e : statics_) settlePose(*e.collider);
}

void BulletPhysics::prepareQueries() {
    sync();
    // Cheap when nothing has moved since the last query; step() and followTransforms() raise the
    // flag again.
    if (!aabbsStale_) return;
    aabbsStale_ = false;
    // Bullet refreshes bounds at the start of its step; queries in between need the
    // moved bodies' (kinematic ones and static colliders were placed before the step).
    for (RigidBody::Impl* b : bodies_) {
        if (b->kinematic || !b->rb->isActive()) continue;
        if (b->inWorld) dynamics_.updateSingleAabb(b->rb.get());
        for (Collider::Impl* c : b->satellites)
            if (!c->handle.trigger) dynamics_.updateSingleAabb(c->object.get());   // rays skip triggers
    }
    refreshLeaves();
}

void BulletPhysics::refreshLeaves() {
    for (RigidBody::Impl* b : bodies_) {
        // A sleeping body's bounds stand still: moving it wakes it.
        if (!b->inWorld) {
            // A body without a solid collider has no bounds to be found by.
            if (b->leaf) solidTree_.drop(b->leaf);
        } else if (!b->leaf || b->rb->isActive()) {
            solidTree_.put(*b->rb, b->leaf, true);
        }
        for (Collider::Impl* c : b->satellites) {
            // Only we put satellites to sleep and wake them, and asleep their bounds stand.
            if (c->leafSettled) continue;
            treeOf(*c).put(*c->object, c->leaf, true);
            // A satellite found asleep has its bounds put in once more and is then skipped, until
            // waking or placing it again clears the flag.
            c->leafSettled = !c->object->isActive();
        }
    }
    solidTree_.settle();
}

void BulletPhysics::place(Collider::Impl& c) {
    c.pending = false;
    Collider& comp = *c.comp;
    RigidBody::Impl* owner = ownerOf(comp);
    // Concave meshes only for static and kinematic use; a dynamic body takes the hull.
    bool concave = false;
    if (auto* m = dynamic_cast<const MeshCollider*>(&comp)) concave = !m->convex();
    else if (dynamic_cast<const TerrainCollider*>(&comp)) concave = true;
    // A concave shape is kept for static and kinematic colliders; under a dynamic body triggers
    // take the hull too.
    if (owner && !owner->comp->isKinematic()) concave = false;
    Transform& t = comp.transform();
    Vec3 scale = t.lossyScale();
    // The scale is part of the built shape, so a new scale needs a new shape; otherwise the old
    // one is used again.
    if (c.shapeDirty || !c.shape || c.concave != concave || !(scale == c.builtScale))
        buildShape(c, concave, scale);
    // Remembers the pose used here, so followTransforms() does not take it for a later move.
    c.seenVersion = t.poseVersion();
    // Without a shape the collider stays out of the world until something queues it again.
    if (!c.shape) return;
    // Three ways to stand in the world: an object of its own without a body, an object riding on
    // the body for triggers and concave meshes, or a part of the body's compound. The second keeps
    // triggers from pushing and both kinds out of the mass sums.
    if (!owner) placeStatic(c);
    else if (comp.isTrigger() || c.concave) placeSatellite(c, *owner);
    else placeChild(c, *owner);
}

void BulletPhysics::placeStatic(Collider::Impl& c) {
    c.place = Collider::Impl::Place::Static;
    c.posePending = false;
    c.turnReach = -1;   // the shape may be new
    // Infinity equals no real position, so the first move works out a fresh box.
    c.turnOrigin.setValue(SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY);
    bool trigger = c.comp->isTrigger();
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    obj->setWorldTransform(poseOf(c.comp->transform()) * c.offset);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Overlaps are still found, but the solver pushes nothing apart.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(c.comp->friction());
    obj->setRestitution(c.comp->bounciness());
    c.handle = Handle{this, nullptr, &c, trigger};
    obj->setUserPointer(&c.handle);
    // Asleep from the start, so that a resting body on it makes a pair of two sleeping sides,
    // which settlingNearCallback() drops at once.
    obj->forceActivationState(ISLAND_SLEEPING);
    // Group and mask let everything through; PairFilter makes the choice.
    dynamics_.addCollisionObject(obj.get(), -1, -1);
    c.object = std::move(obj);
    StaticEntry entry;
    entry.xf = c.xf;
    entry.collider = &c;
    entry.seenVersion = c.seenVersion;
    statics_.push_back(entry);
    treeOf(c).put(*c.object, c.leaf);
}

void BulletPhysics::placeSatellite(Collider::Impl& c, RigidBody::Impl& owner) {
    c.place = Collider::Impl::Place::Satellite;
    c.owner = &owner;
    c.local = localIn(*c.comp, owner);
    bool trigger = c.comp->isTrigger();
    int flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    std::unique_ptr<btCollisionObject> obj;
    if (trigger) {
        obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c.shape.get());
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        // A kinematic body of its own, so what it pushes feels its motion.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
        obj = std::make_unique<btRigidBody>(info);
        // Keeps the flags Bullet set for a body of mass zero and adds ours to them.
        flags |= obj->getCollisionFlags();
    }
    obj->setCollisionFlags(flags);
    obj->setFriction(c.comp->friction());
    obj->setRestitution(c.comp->bounciness());
    c.handle = Handle{this, &owner, &c, trigger};
    obj->setUserPointer(&c.handle);
    c.object = std::move(obj);
    // Once built, the body's physical pose counts; before that there is only the transform.
    btTransform ownerPose = owner.built ? owner.objectPose() : poseOf(owner.comp->transform());
    placeSatelliteObject(c, ownerPose);
    // Bullet takes a kinematic body's velocity from the difference between these two poses; equal,
    // they keep the first step from seeing a jump from the origin.
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    // A trigger is a plain collision object, not a rigid body, so the cast below holds only for
    // the solid kind.
    if (trigger)
        dynamics_.addCollisionObject(c.object.get(), -1, -1);
    else
        dynamics_.addRigidBody(static_cast<btRigidBody*>(c.object.get()), -1, -1);
    // Forced after adding, because Bullet puts a rigid body with the static flag to sleep when it
    // is added.
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    c.leafSettled = false;
    owner.stillSteps = 0;   // a resting owner lets it sleep once Bullet has seen it still
    treeOf(c).put(*c.object, c.leaf, true);
    insertById(owner.satellites, &c);
}

void BulletPhysics::placeSatelliteObject(Collider::Impl& c, const btTransform& ownerPose) {
    c.object->setWorldTransform(ownerPose * c.frame());
}

// Enters the collider in the body's list and no more: its child index and its place in the
// compound come from rebuild().
void BulletPhysics::placeChild(Collider::Impl& c, RigidBody::Impl& owner) {
    c.place = Collider::Impl::Place::Child;
    c.owner = &owner;
    c.local = localIn(*c.comp, owner);
    c.handle = Handle{this, &owner, &c, false};
    insertById(owner.children, &c);
    owner.dirty = true;
}

// Wakes the body and its satellites after a change of structure and starts the count of still
// steps again.
void BulletPhysics::refreshActivation(RigidBody::Impl& b) {
    b.stillSteps = 0;
    for (Collider::Impl* c : b.satellites) {
        c->object->forceActivationState(DISABLE_DEACTIVATION);
        c->leafSettled = false;
    }
    if (!b.inWorld) return;
    btRigidBody& rb = *b.rb;
    // Bullet must not put these to sleep by itself: kinematic bodies are rested by
    // restKinematic(), and a body on wheels stays awake.
    if (b.kinematic || !b.wheels.empty()) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        // A body that has lost its wheels or is no longer kinematic may sleep again in the usual
        // way.
        rb.forceActivationState(ACTIVE_TAG);
    }
    if (b.dynamic()) rb.activate(true);
}

// A kinematic body at rest sleeps, with the colliders riding on it (a ring's mesh and its
// detector), once Bullet has seen them still for a step (their velocity is then zero): no
// bounds or velocity to work out while they stand. Any move wakes them all.
void BulletPhysics::restKinematic(RigidBody::Impl& b, bool moved) {
    btRigidBody& rb = *b.rb;
    if (moved) {
        b.stillSteps = 0;
        // Forced, since the plain setter does not leave or enter every state; the body then stays
        // awake until it has been still again.
        if (rb.getActivationState() == ISLAND_SLEEPING) rb.forceActivationState(DISABLE_DEACTIVATION);
        for (Collider::Impl* c : b.satellites)
            if (c->object->getActivationState() == ISLAND_SLEEPING) {
                c->object->forceActivationState(DISABLE_DEACTIVATION);
                c->leafSettled = false;
            }
        return;
    }
    // The first still step counts to 1 and returns, the second reaches 2 and goes on to put things
    // to sleep, later ones return at the first test. A body with wheels stays awake.
    if (b.stillSteps >= 2 || ++b.stillSteps < 2 || !b.wheels.empty()) return;
    if (b.inWorld && rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ISLAND_SLEEPING);
    for (Collider::Impl* c : b.satellites)
        if (c->object->getActivationState() == DISABLE_DEACTIVATION) c->object->forceActivationState(ISLAND_SLEEPING);
}

// Mass properties from the solid colliders (each weighing in with its volume), the
// compound in Bullet's body frame, and the body back in the world.
void BulletPhysics::rebuild(RigidBody::Impl& b) {
    b.dirty = false;
    b.sphereKnown = false;
    RigidBody& comp = *b.comp;
    btRigidBody& rb = *b.rb;
    // Read before the centre-of-mass frame changes below, while it still fits the body's present
    // pose.
    btTransform objT = b.built ? b.objectPose() : poseOf(comp.transform());
    btVector3 oldCenter = rb.getCenterOfMassPosition();
    bool wasKinematic = b.kinematic;
    float mass = std::max(comp.mass_, 1e-7f);

    float totalVolume = 0;
    for (const Collider::Impl* c : b.children) totalVolume += c->volume;
    auto massOf = [&](const Collider::Impl& c) {
        // Mass 10 over volumes 1 and 4 gives 2 and 8; when no collider has volume each gets an
        // equal share.
        return totalVolume > 0 ? mass * c.volume / totalVolume : mass / float(b.children.size());
    };
    auto centreOf = [](const Collider::Impl& c) {
        btVector3 mn, mx;
        c.shape->getAabb(btTransform::getIdentity(), mn, mx);
        // The middle of the shape's bounding box stands for its centre of mass, brought into the
        // object's axes.
        return c.frame() * ((mn + mx) * 0.5f);
    };
    btVector3 centroid(0, 0, 0);
    for (const Collider::Impl* c : b.children) centroid += centreOf(*c) * massOf(*c);
    // The weights add up to the whole mass, so dividing by it gives the average.
    if (!b.children.empty()) centroid /= mass;
    // Kept even when a script has set its own centre; resetCenterOfMass() goes back to it.
    b.autoCenter = toEng(centroid);
    btVector3 centre = comp.centerOfMassSet_ ? toBt(comp.centerOfMass_) : centroid;

    // Inertia about the centre, object axes; compound inertia ignores offsets, so sum the
    // colliders' own tensors moved by the parallel-axis theorem.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Collider::Impl* c : b.children) {
        float m = massOf(*c);
        btVector3 own;
        c->shape->calculateLocalInertia(m, own);
        btMatrix3x3 r = c->frame().getBasis();
        // Turns the collider's diagonal inertia from its own axes into the object's.
        btMatrix3x3 rotated = r.scaled(own) * r.transpose();
        btVector3 d = centreOf(*c) - centre;
        float dd = d.dot(d);
        // Moves it to the common centre. For mass 2 at (3, 0, 0) the square distance is 9: x gains
        // 2 * (9 - 9) = 0, y and z gain 18.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tensor[i][j] += rotated[i][j] + m * ((i == j ? dd : 0) - d[i] * d[j]);
    }
    // A body with no solid collider still needs some inertia to answer torques, here the same
    // about every axis.
    if (b.children.empty()) tensor.setValue(0.1f * mass, 0, 0, 0, 0.1f * mass, 0, 0, 0, 0.1f * mass);
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Bullet stores inertia as three numbers along the body's axes, so the tensor is turned until
    // it is diagonal; axes receives that rotation.
    tensor.diagonalize(axes, 1e-5f, 20);
    btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
    float largest = std::max({inertia.x(), inertia.y(), inertia.z(), 1e-12f});
    // Keeps a thin body from having almost no inertia about one axis and spinning up wildly: with
    // a largest value of 5 none falls below 0.0005.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], largest * 1e-4f);
    // Leads from Bullet's body frame, at the centre of mass and along the inertia axes, to the
    // object's axes; the Bullet pose is the object's pose times this.
    b.principal = btTransform(axes, centre);
    b.principalInv = b.principal.inverse();

    if (b.inWorld) {
        solidTree_.drop(b.leaf);
        dynamics_.removeRigidBody(&rb);   // its contacts name old child indices
        b.inWorld = false;
    }
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    b.direct = false;
    // A single convex collider whose frame matches the body's can be the body's shape itself, with
    // no compound around it. off adds up the squared shift and the deviation of the rotation from
    // the identity, so near zero means the frames agree.
    if (b.children.size() == 1) {
        btTransform t = b.principalInv * b.children[0]->frame();
        const btMatrix3x3& m = t.getBasis();
        float off = t.getOrigin().length2();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) off += std::fabs(m[i][j] - (i == j ? 1.f : 0.f));
        b.direct = off < 1e-10f && b.children[0]->shape->isConvex();
    }
    for (size_t i = 0; i < b.children.size(); ++i) {
        Collider::Impl& c = *b.children[i];
        // The index Bullet reports for a contact then leads straight to the collider in
        // colliderOf().
        c.childIndex = int(i);
        if (!b.direct) b.compound.addChildShape(b.principalInv * c.frame(), c.shape.get());
    }
    if (b.direct)
        rb.setCollisionShape(b.children[0]->shape.get());
    else
        rb.setCollisionShape(&b.compound);

    b.kinematic = comp.kinematic_;
    // Mass zero tells Bullet that contacts cannot move the body.
    if (b.kinematic)
        rb.setMassProps(0, btVector3(0, 0, 0));
    else
        rb.setMassProps(mass, inertia);
    // Read after setMassProps(), which switches Bullet's static flag according to the mass.
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);

    btTransform comT = objT * b.principal;
    // Bullet's velocity is that of the centre of mass, so a shifted centre on a spinning body
    // needs another one for the same motion: spin (0, 2, 0) and a shift of (1, 0, 0) add (0, 0,
    // -2).
    if (b.built && !b.kinematic && !wasKinematic)
        rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(comT.getOrigin() - oldCenter));
    // A velocity from the other mode does not carry over: the body starts at rest.
    if (b.kinematic != wasKinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setCenterOfMassTransform(comT);
    // Without solid colliders the body stays out of Bullet's world and moveLoose() moves it.
    if (!b.children.empty()) {
        dynamics_.addRigidBody(&rb, -1, -1);
        b.inWorld = true;
        solidTree_.put(rb, b.leaf, true);
    }
    // Only at the first build: later a script's move may still be waiting, and taking its version
    // here would hide it from followTransforms().
    if (!b.built) b.seenVersion = b.xf->poseVersion();
    b.built = true;
    b.builtScale = b.xf->lossyScale();
    refreshActivation(b);
    // Fast bodies are swept so that they do not tunnel through thin colliders.
    if (b.inWorld && b.dynamic()) {
        btVector3 mn, mx;
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float smallest = std::max(0.01f, half[half.minAxis()]);
        // With half extents of 0.2, 0.5 and 1 the sweep starts once a step moves the body more
        // than 0.1, using a sphere of radius 0.2.
        rb.setCcdMotionThreshold(0.5f * smallest);
        rb.setCcdSweptSphereRadius(smallest);
    } else {
        // Zero switches the sweep off.
        rb.setCcdMotionThreshold(0);
    }
}

// --- the step --------------------------------------------------------------------------

void BulletPhysics::step(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    // The order is fixed: moved transforms may queue colliders, sync() places them and rebuilds
    // the bodies, and integrate() needs the mass and inertia that result.
    followTransforms();
    sync();
    integrate(dt);
    if (!wheels_.empty()) {
        prepareQueries();
        stepWheels(dt);
    }
    prevPoses_.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody::Impl& b = *bodies_[i];
        prevPoses_[i] = b.rb->getWorldTransform();
        // Taken after forces, gravity and wheels but before the solver, unlike startVelocity,
        // which integrate() records before them.
        b.solverVelocity = b.rb->getLinearVelocity();
        b.solverSpin = b.rb->getAngularVelocity();
    }
    // With zero substeps Bullet takes a single step of exactly dt and keeps no remainder.
    dynamics_.stepSimulation(dt, 0, dt);
    aabbsStale_ = true;
    // Must come before writeBack(), which copies the poses of these bodies too.
    moveLoose(dt);
    writeBack();
    gatherContacts();
}

// Poses that scripts set since the last step: static colliders move, dynamic bodies jump
// (keeping their velocity), kinematic bodies get their target.
namespace {
// Colliders larger than this keep exact bounds when they move.
constexpr float kTurnBoxLimit = 25;

// Unlike ==, a comparison of bits tells 0 from -0 and finds a NaN equal to itself, so equal inputs
// really mean an equal result.
bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0;   // the fourth lane is padding
}

bool sameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

bool sameBits(const btTransform& a, const btTransform& b) {
    return sameBits(a.getOrigin(), b.getOrigin()) && sameBits(a.getBasis()[0], b.getBasis()[0]) &&
           sameBits(a.getBasis()[1], b.getBasis()[1]) && sameBits(a.getBasis()[2], b.getBasis()[2]);
}
}  // namespace

// Compares each pose version with the last one seen, so an unmoved collider costs one test.
// Colliders that need a new shape or owner are gathered and placed again at the end, because
// rehome() edits the lists being walked here.
void BulletPhysics::followTransforms() {
    // Which body a collider belongs to changes only when something changed parent (bodies
    // coming and going claim and release their colliders themselves): then it is looked up.
    const bool regrouped = Transform::hierarchyVersion() != seenHierarchy_;
    seenHierarchy_ = Transform::hierarchyVersion();
    for (StaticEntry& e : statics_) {
        const Transform& t = *e.xf;
        const uint64_t version = t.poseVersion();
        if (version == e.seenVersion) continue;
        e.seenVersion = version;
        Collider::Impl* c = e.collider;
        // A trigger turning about its origin (a spinning pickup) keeps its box, and its
        // exact pose waits until something needs it. Its world position and scale come
        // from its parent's pose and its own local position and scale: while none of
        // those changed, neither did they, and they need not be worked out again. A known
        // still place was only ever taken for such a trigger, and placing the collider
        // again (a new shape, offset or reach) makes a new entry without one. The parent
        // kept with it is the transform's own: a new parent counts as regrouped.
        if (e.still && !regrouped && sameBits(t.localPosition(), e.localPosition) &&
            sameBits(t.localScale(), e.localScale) && (!e.parent || e.parent->poseVersion() == e.parentVersion)) {
            // settlePose() works the pose out when a near pair or a query wants it.
            c->posePending = true;
            continue;
        }
        e.still = false;
        const bool turning = c->handle.trigger && c->turnReach > 0 && c->offset.getOrigin().isZero();
        // The scale is built into the shape, and a collider that now has a body above it is no
        // longer static; either way it is placed again.
        if ((regrouped && ownerOf(*c->comp)) || !(t.lossyScale() == c->builtScale)) {
            scratchColliders_.push_back(c);
            continue;
        }
        // Takes over from the second step. For a spinning pickup the first step sets its box and
        // turnOrigin, the second finds the position unchanged and notes the parent and local
        // values, and from the third on the test above is enough.
        if (turning && toBt(t.position()) == c->turnOrigin) {
            c->posePending = true;
            e.still = true;
            e.parent = t.parent();
            e.parentVersion = e.parent ? e.parent->poseVersion() : 0;
            e.localPosition = t.localPosition();
            e.localScale = t.localScale();
            continue;
        }
        c->posePending = false;
        btTransform pose = poseOf(t) * c->offset;
        c->object->setWorldTransform(pose);
        // Spinning pickups and turning blades keep one box about their centre: pairs and
        // contacts still come from the exact shape, and rays test the exact shape too.
        if (c->turnReach < 0) {
            btVector3 centre;
            btScalar radius;
            c->shape->getBoundingSphere(centre, radius);
            // The farthest the shape can get from its origin in any rotation: a bounding sphere of
            // radius 1 centred 0.5 away gives 1.5, plus a contact margin.
            float reach = centre.length() + radius + 2 * gContactBreakingThreshold;
            // Zero marks a shape too large for such a box; -1 means not yet worked out.
            c->turnReach = reach < kTurnBoxLimit ? reach : 0;
        }
        if (c->turnReach == 0) {
            dynamics_.updateSingleAabb(c->object.get());
            treeOf(*c).put(*c->object, c->leaf);
            continue;
        }
        // A pure turn: the pose is set already and the box still holds the shape.
        if (pose.getOrigin() == c->turnOrigin) continue;
        c->turnOrigin = pose.getOrigin();
        btVector3 reach(c->turnReach, c->turnReach, c->turnReach);
        // Sets the box directly, as updateSingleAabb() would work out tight bounds for the present
        // rotation.
        broadphase_.setAabb(c->object->getBroadphaseHandle(), c->turnOrigin - reach, c->turnOrigin + reach, &dispatcher_);
        treeOf(*c).put(*c->object, c->leaf);
    }
    for (RigidBody::Impl* b : bodies_) {
        if (!b->built) continue;
        Transform& t = *b->xf;
        btRigidBody& rb = *b->rb;
        // The body's pose, and its inverse, worked out once for whatever below needs them.
        btTransform ownPose, ownInverse;
        bool poseKnown = false, inverseKnown = false;
        auto pose = [&]() -> const btTransform& {
            if (!poseKnown) ownPose = poseOf(t);
            poseKnown = true;
            return ownPose;
        };
        auto inverse = [&]() -> const btTransform& {
            if (!inverseKnown) ownInverse = pose().inverse();
            inverseKnown = true;
            return ownInverse;
        };
        bool moved = t.poseVersion() != b->seenVersion;
        if (moved) {
            b->seenVersion = t.poseVersion();
            btTransform comT = pose() * b->principal;
            if (b->kinematic) {
                rb.setWorldTransform(comT);   // Bullet derives the velocity from the move
            } else {
                rb.setWorldTransform(comT);
                // Without this the jump would look like motion between two steps; the velocity
                // itself is left alone.
                rb.setInterpolationWorldTransform(comT);
                // The world inertia tensor depends on the rotation that has just changed.
                rb.updateInertiaTensor();
                rb.activate(true);
            }
            aabbsStale_ = true;
            // The body's scale reaches the shapes of its colliders, so every one of them is built
            // again.
            if (!(t.lossyScale() == b->builtScale)) {
                b->builtScale = t.lossyScale();
                for (Collider::Impl* c : b->children) c->shapeDirty = true;
                for (Collider::Impl* c : b->satellites) c->shapeDirty = true;
                scratchColliders_.insert(scratchColliders_.end(), b->children.begin(), b->children.end());
                scratchColliders_.insert(scratchColliders_.end(), b->satellites.begin(), b->satellites.end());
            }
        }
        // Colliders on descendants moved on their own.
        bool satellitesMoved = moved;
        bool childrenMoved = false;
        auto changed = [&](Collider::Impl* c) {
            Transform& ct = *c->xf;
            // A collider on the body's own object moves exactly with it, so its local pose stays
            // the same.
            if (&ct == &t || ct.poseVersion() == c->seenVersion) return false;
            c->seenVersion = ct.poseVersion();
            if ((regrouped && ownerOf(*c->comp) != b) || !(ct.lossyScale() == c->builtScale)) {
                scratchColliders_.push_back(c);
                // It will be placed again at the end, so there is nothing to update now.
                return false;
            }
            c->local = inverse() * poseOf(ct);   // localIn's product, the body's side kept
            return true;
        };
        for (Collider::Impl* c : b->children)
            if (changed(c)) {
                if (b->direct) {
                    b->dirty = true;   // no longer in the body frame: needs a compound
                    structureDirty_ = true;
                } else {
                    // A part carried along with its body comes out the same, to the bit,
                    // most steps: then the compound and its bounds stand as they are.
                    btTransform frame = b->principalInv * c->frame();
                    if (sameBits(frame, b->compound.getChildTransform(c->childIndex))) continue;
                    // The last argument makes the compound work out its bounds again.
                    b->compound.updateChildTransform(c->childIndex, frame, true);
                }
                aabbsStale_ = true;
                childrenMoved = true;
            }
        for (Collider::Impl* c : b->satellites)
            if (changed(c)) satellitesMoved = true;
        // Satellites are separate objects to Bullet, so they are carried along whenever the body
        // or one of them has moved.
        if (satellitesMoved)
            for (Collider::Impl* c : b->satellites) placeSatelliteObject(*c, pose());
        if (b->kinematic) restKinematic(*b, moved || childrenMoved || satellitesMoved);
        for (WheelCollider::Impl* w : b->wheels) {
            Transform& wt = *w->xf;
            if (&wt == &t || wt.poseVersion() == w->seenVersion) continue;
            w->seenVersion = wt.poseVersion();
            // The wheel's centre is kept in the body's object axes, so it has to follow when the
            // wheel's own transform moves.
            w->hardLocal = inverse() * toBt(wt.transformPoint(w->comp->center()));
        }
    }
    // A collider may be listed twice, once for the body's scale and once for its own; the second
    // rehome() finds it queued and returns.
    for (Collider::Impl* c : scratchColliders_) rehome(*c);
    scratchColliders_.clear();
}

// Gravity, the step's forces and drag, before Bullet solves contacts.
void BulletPhysics::integrate(float dt) {
    for (RigidBody::Impl* b : bodies_) {
        if (!b->built) continue;
        btRigidBody& rb = *b->rb;
        // Recorded for kinematic and sleeping bodies too, before gravity and forces touch the
        // velocity.
        b->startVelocity = rb.getLinearVelocity();
        b->startSpin = rb.getAngularVelocity();
        if (b->kinematic) continue;
        RigidBody& comp = *b->comp;
        bool pushed = !b->force.isZero() || !b->torque.isZero();
        // A sleeping body takes no gravity, or it would gather speed while lying still; a force or
        // torque wakes it. Bodies outside Bullet's world skip this test.
        if (b->inWorld && !rb.isActive()) {
            if (!pushed) continue;
            rb.activate(true);
        }
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity();
        v += b->force * (rb.getInvMass() * dt);
        if (comp.useGravity()) v += kGravity * dt;
        w += rb.getInvInertiaTensorWorld() * b->torque * dt;
        // Drag 0.5 over 0.02 s leaves a factor of 0.99. The floor at zero stops the body when drag
        // times dt exceeds 1, where it would otherwise reverse.
        v *= std::max(0.f, 1 - comp.drag() * dt);
        w *= std::max(0.f, 1 - comp.angularDrag() * dt);
        float limit = std::max(0.f, comp.maxAngularVelocity());
        // Shortens the spin but keeps its axis: 14 rad/s against a limit of 7 is halved.
        if (w.length2() > limit * limit) w *= limit / w.length();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        // A force lasts for one step; a lasting push has to be added again.
        b->force.setZero();
        b->torque.setZero();
    }
}

// Bodies without a solid collider are not in Bullet's world; they fly on their own.
void BulletPhysics::moveLoose(float dt) {
    for (RigidBody::Impl* b : bodies_) {
        // Kinematic bodies are left out, as their pose comes from the transform.
        if (!b->built || b->inWorld || b->kinematic) continue;
        btRigidBody& rb = *b->rb;
        btTransform next;
        btTransformUtil::integrateTransform(rb.getWorldTransform(), rb.getLinearVelocity(),
                                            rb.getAngularVelocity(), dt, next);
        rb.setCenterOfMassTransform(next);
    }
}

// Simulated poses back into the transforms, parents before children so a nested body is
// not dragged along by its parent's write.
void BulletPhysics::writeBack() {
    writeOrder_.clear();
    depths_.clear();
    for (RigidBody::Impl* b : bodies_) {
        // A sleeping body has not moved, so its transform stands. A kinematic body under a moving
        // one is left out too; its version then differs and followTransforms() takes it along at
        // the next step.
        if (!b->built || b->kinematic || (b->inWorld && !b->rb->isActive())) continue;
        int d = depthOf(*b->xf);
        size_t i = writeOrder_.size();
        writeOrder_.push_back(b);
        depths_.push_back(d);
        // An insertion sort that keeps bodies of equal depth in order: depths 0, 2, 1 become 0, 1,
        // 2.
        for (; i > 0 && depths_[i - 1] > d; --i) {
            std::swap(writeOrder_[i], writeOrder_[i - 1]);
            std::swap(depths_[i], depths_[i - 1]);
        }
    }
    for (RigidBody::Impl* b : writeOrder_) {
        btRigidBody& rb = *b->rb;
        RigidBody& comp = *b->comp;
        btVector3 w = rb.getAngularVelocity();
        float limit = std::max(0.f, comp.maxAngularVelocity());
        // Limited again because contacts may have spun the body up since integrate().
        if (w.length2() > limit * limit) rb.setAngularVelocity(w * (limit / w.length()));
        btTransform pose = b->objectPose();
        Transform& t = *b->xf;
        t.setPositionAndRotation(toEng(pose.getOrigin()), toEng(pose.getRotation()));
        // What we wrote is not a script's move.
        b->seenVersion = t.poseVersion();
        // Writing the body's pose changed the versions of the transforms below it too; unless
        // noted here, the next step would take that for moves of their own.
        for (Collider::Impl* c : b->children) c->seenVersion = c->xf->poseVersion();
        for (Collider::Impl* c : b->satellites) {
            c->seenVersion = c->xf->poseVersion();
            // Satellites take the new pose now, so queries before the next step find them where
            // the body is.
            placeSatelliteObject(*c, pose);
        }
        for (WheelCollider::Impl* wh : b->wheels) wh->seenVersion = wh->xf->poseVersion();
    }
}

// --- queries ---------------------------------------------------------------------------

Collider::Impl* BulletPhysics::colliderOf(const Handle& h, int childIndex) const {
    // Static colliders and satellites carry their collider in the handle; what follows is for
    // solid parts of a body.
    if (h.collider) return h.collider;
    // A direct body has no compound, so the child index means nothing and its one collider is the
    // answer.
    if (h.body && h.body->direct) return h.body->children.empty() ? nullptr : h.body->children[0];
    // Null covers a missing index as well as one beyond the present list.
    if (!h.body || childIndex < 0 || size_t(childIndex) >= h.body->children.size()) return nullptr;
    return h.body->children[size_t(childIndex)];
}

}  // namespace eng
