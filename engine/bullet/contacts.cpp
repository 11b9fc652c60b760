// Contacts and trigger overlaps: found after each step by comparing the touching pairs
// with the last step's, delivered later by deliverEvents: the step's trigger notifications
// first, then its collisions, each in pair order.
//
// A collider that goes away (its object deactivated or destroyed) ends its contacts
// silently: neither side hears an exit, as the volumes that raise a flag while something
// is inside must not clear it for a body that merely vanished. Active again, it is a new
// collider: still inside, it gets a fresh enter.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/world.h"

namespace eng {

namespace {

constexpr float kKeepTouching = 0.01f;

uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

bool keyHas(uint64_t key, uint32_t id) { return uint32_t(key >> 32) == id || uint32_t(key) == id; }

// The compound child a wrapper belongs to: the index of the wrapper just below the
// collision object's own; -1 for a collision object without children.
int childIndexOf(const btCollisionObjectWrapper* w) {
    const btCollisionObjectWrapper* below = nullptr;
    while (w->m_parent) {
        below = w;
        w = w->m_parent;
    }
    return below ? below->m_index : -1;
}

// The velocity the solver started this step from (what an impact is measured by).
btVector3 velocityBeforeSolver(const Collider::Impl& c, const btVector3& p) {
    const RigidBody::Impl* b = c.owner;
    if (!b) return btVector3(0, 0, 0);
    const btRigidBody& rb = *b->rb;
    btVector3 r = p - rb.getCenterOfMassPosition();
    if (b->kinematic) return rb.getVelocityInLocalPoint(r);
    return b->solverVelocity + b->solverSpin.cross(r);
}

btVector3 velocityAt(const RigidBody* body, const btVector3& p) {
    if (!body || !body->impl()) return btVector3(0, 0, 0);
    const btRigidBody& rb = *body->impl()->rb;
    return rb.getVelocityInLocalPoint(p - rb.getCenterOfMassPosition());
}

// Called by Bullet for each contact point it adds or refreshes, before the solver. Sets
// our friction and bounciness and names the compound children in the point.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                    const btCollisionObjectWrapper* w1, int partId1, int index1) {
    (void)partId0;
    (void)index0;
    const Handle* h0 = handleOf(w0->getCollisionObject());
    const Handle* h1 = handleOf(w1->getCollisionObject());
    if (!h0 || !h1 || !h0->sys) return false;
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        makeInnerEdges(*w1->getCollisionObject());
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    }
    int i0 = childIndexOf(w0), i1 = childIndexOf(w1);
    cp.m_index0 = i0;
    cp.m_index1 = i1;
    const Collider::Impl* c0 = h0->sys->colliderOf(*h0, i0);
    const Collider::Impl* c1 = h1->sys->colliderOf(*h1, i1);
    if (!c0 || !c1) return false;
    cp.m_combinedFriction = 0.5f * (c0->comp->friction() + c1->comp->friction());
    cp.m_combinedRestitution = 0.5f * (c0->comp->bounciness() + c1->comp->bounciness());
    return false;
}

struct SweepQuery final : btCollisionWorld::ConvexResultCallback {
    BulletPhysics* sys;
    const RigidBody::Impl* body;
    Collider::Impl* mover;
    std::vector<Collider::Impl*>* hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Handle* h = handleOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!h || !h->trigger || !h->collider || h->body == body) return false;
        // A crossing of a trigger the mover touches now or touched before is no news:
        // its events come from the scan.
        if (sys->touchingNow(*h->collider, *mover)) return false;
        sys->settlePose(*h->collider);   // tested at its pose now
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const Handle* h = handleOf(r.m_hitCollisionObject);
        if (h && h->collider) hits->push_back(h->collider);
        return m_closestHitFraction;   // keep collecting
    }
};

}  // namespace

void installContactCallback() { gContactAddedCallback = &onContactAdded; }

template <class Pairs> bool hasKey(const Pairs& pairs, uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key;
}

bool BulletPhysics::wasTouching(uint64_t key) const { return hasKey(touching_, key); }

bool BulletPhysics::touchingNow(const Collider::Impl& a, const Collider::Impl& b) const {
    uint64_t key = pairKey(a.id, b.id);
    return hasKey(scanned_, key) || hasKey(touching_, key);
}

// The first sight of an approaching pair (a point within reach, or already touching)
// keeps the relative velocity before the solver: the solver, or Bullet's predictive
// contacts for fast bodies, may stop the bodies before their points ever touch.
void BulletPhysics::noteApproach(uint64_t key, const Collider::Impl& c0, const Collider::Impl& c1,
                                 const btManifoldPoint& pt) {
    for (ImpactRecord& r : impacts_)
        if (r.key == key) {
            r.seen = true;
            return;
        }
    btVector3 p = pt.getPositionWorldOnB();
    btVector3 rel = velocityBeforeSolver(c0, p) - velocityBeforeSolver(c1, p);
    if (c0.id > c1.id) rel = -rel;
    impacts_.push_back({key, toEng(rel), true});
}

BulletPhysics::ContactPair BulletPhysics::makePair(const ScanPoint& first) const {
    ContactPair p;
    p.key = first.key;
    p.a.reset(first.a->comp);
    p.b.reset(first.b->comp);
    p.bodyA.reset(first.a->owner ? first.a->owner->comp : nullptr);
    p.bodyB.reset(first.b->owner ? first.b->owner->comp : nullptr);
    p.trigger = first.trigger;
    return p;
}

Vec3 BulletPhysics::currentRelativeVelocity(const ContactPair& p) const {
    btVector3 at = p.count ? toBt(p.points[0].point) : btVector3(0, 0, 0);
    return toEng(velocityAt(p.bodyA.get(), at) - velocityAt(p.bodyB.get(), at));
}

void BulletPhysics::gatherContacts() {
    points_.clear();
    for (ImpactRecord& r : impacts_) r.seen = false;
    int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const Handle* h0 = handleOf(m->getBody0());
        const Handle* h1 = handleOf(m->getBody1());
        if (!h0 || !h1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider::Impl* c0 = colliderOf(*h0, pt.m_index0);
            Collider::Impl* c1 = colliderOf(*h1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            uint64_t key = pairKey(c0->id, c1->id);
            bool before = wasTouching(key);
            if (!before && !h0->trigger && !h1->trigger) noteApproach(key, *c0, *c1, pt);
            // Touching from 0 down; once touching, a hair's breadth apart still counts, so
            // a resting contact does not flicker.
            if (pt.getDistance() > (before ? kKeepTouching : 0)) continue;
            bool flip = c0->id > c1->id;
            ScanPoint sp;
            sp.key = key;
            sp.order = uint32_t(points_.size());
            sp.a = flip ? c1 : c0;
            sp.b = flip ? c0 : c1;
            btVector3 n = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            sp.point = ContactPoint{toEng(pt.getPositionWorldOnB()), toEng(n), pt.getDistance()};
            sp.trigger = h0->trigger || h1->trigger;
            points_.push_back(sp);
        }
    }
    std::sort(points_.begin(), points_.end(), [](const ScanPoint& x, const ScanPoint& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    scanned_.clear();
    for (const ScanPoint& sp : points_) {
        if (scanned_.empty() || scanned_.back().key != sp.key) scanned_.push_back(makePair(sp));
        ContactPair& p = scanned_.back();
        if (p.count < 4) p.points[p.count++] = sp.point;
    }

    // New, lasting and ended pairs, in key order.
    size_t i = 0, j = 0;
    while (i < scanned_.size() || j < touching_.size()) {
        if (j == touching_.size() || (i < scanned_.size() && scanned_[i].key < touching_[j].key)) {
            const ContactPair& p = scanned_[i++];
            ContactEvent e;
            e.kind = ContactEvent::Kind::Enter;
            e.pair = p;
            auto rec = std::find_if(impacts_.begin(), impacts_.end(),
                                    [&](const ImpactRecord& r) { return r.key == p.key; });
            if (rec != impacts_.end()) {
                e.relativeVelocity = rec->relativeVelocity;
                impacts_.erase(rec);
            } else {
                e.relativeVelocity = currentRelativeVelocity(p);
            }
            events_.push_back(e);
        } else if (i == scanned_.size() || touching_[j].key < scanned_[i].key) {
            const ContactPair& p = touching_[j++];
            ContactEvent e;
            e.kind = ContactEvent::Kind::Exit;
            e.pair = p;
            e.relativeVelocity = currentRelativeVelocity(p);
            events_.push_back(e);
        } else {
            const ContactPair& p = scanned_[i];
            if (p.trigger) {
                ContactEvent e;
                e.kind = ContactEvent::Kind::Stay;
                e.pair = p;
                events_.push_back(e);
            }
            ++i;
            ++j;
        }
    }
    sweepTriggers();
    touching_.swap(scanned_);
    // Approaches that came to nothing are forgotten.
    impacts_.erase(std::remove_if(impacts_.begin(), impacts_.end(), [](const ImpactRecord& r) { return !r.seen; }),
                   impacts_.end());
}

// A fast body can cross a thin trigger between two steps; sweep its solid colliders along
// the step's motion and report such crossings as an entry and an exit.
void BulletPhysics::sweepTriggers() {
    crossings_.clear();
    bool fresh = false;
    for (size_t i = 0; i < bodies_.size() && i < prevPoses_.size(); ++i) {
        RigidBody::Impl* b = bodies_[i];
        if (!b->inWorld || b->kinematic || b->children.empty() || !b->rb->isActive()) continue;
        const btTransform& from = prevPoses_[i];
        const btTransform& to = b->rb->getWorldTransform();
        float threshold = b->rb->getCcdMotionThreshold();
        if ((to.getOrigin() - from.getOrigin()).length2() <= threshold * threshold) continue;
        if (!fresh) {
            refreshLeaves();   // triggers carried by bodies where they are now
            fresh = true;
        }
        if (!triggerNear(*b, from, to)) continue;
        for (Collider::Impl* c : b->children) {
            if (!c->shape->isConvex()) continue;
            btTransform child = b->childTransform(*c);
            std::vector<Collider::Impl*>& hits = sweepHits_;
            hits.clear();
            SweepQuery q;
            q.sys = this;
            q.body = b;
            q.mover = c;
            q.hits = &hits;
            dynamics_.convexSweepTest(static_cast<const btConvexShape*>(c->shape.get()), from * child,
                                      to * child, q);
            // A mover that ends the step inside the trigger has not crossed it: the next
            // step's scan sees it inside and reports the entry then (one entry, not two).
            for (Collider::Impl* t : hits)
                if (!overlapsAt(*t, *c, to * child)) noteCrossing(*t, *c);
            hits.clear();
        }
    }
    std::sort(crossings_.begin(), crossings_.end(),
              [](const Crossing& x, const Crossing& y) { return x.key < y.key; });
    for (size_t k = 0; k < crossings_.size(); ++k) {
        const Crossing& c = crossings_[k];
        if (k > 0 && crossings_[k - 1].key == c.key) continue;
        if (hasKey(scanned_, c.key) || hasKey(touching_, c.key)) continue;
        ScanPoint sp{c.key, 0, c.a, c.b, ContactPoint{}, true};
        ContactEvent e;
        e.pair = makePair(sp);
        e.kind = ContactEvent::Kind::Enter;
        events_.push_back(e);
        e.kind = ContactEvent::Kind::Exit;
        events_.push_back(e);
    }
}

// Every point of the body stays within its bounding sphere about its centre of mass, so
// the box around that sphere's path (with room for the casts' tolerances) holds whatever
// a sweep of its colliders can meet. A trigger that every swept collider touches now or
// touched before is passed over by each sweep (see SweepQuery), so it does not count: a
// body flying inside a trigger volume is not swept for it step after step.
bool BulletPhysics::triggerNear(const RigidBody::Impl& b, const btTransform& from, const btTransform& to) const {
    const int revision = b.direct ? 0 : b.compound.getUpdateRevision();
    if (!b.sphereKnown || b.sphereRevision != revision) {
        b.rb->getCollisionShape()->getBoundingSphere(b.sphereCentre, b.sphereRadius);
        b.sphereKnown = true;
        b.sphereRevision = revision;
    }
    btScalar reach = b.sphereCentre.length() + b.sphereRadius + 0.1f;
    btVector3 r(reach, reach, reach);
    btVector3 lo = from.getOrigin(), hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    auto sweptPastIt = [&](const Collider::Impl& trigger) {
        for (const Collider::Impl* c : b.children)
            if (c->shape->isConvex() && !touchingNow(trigger, *c)) return false;
        return true;
    };
    return triggerTree_.any(lo - r, hi + r, [&](const btCollisionObject& o) {
        const Handle* h = handleOf(&o);
        return h && h->collider && h->body != &b && !sweptPastIt(*h->collider);
    });
}

namespace {

struct TouchQuery final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

}  // namespace

bool BulletPhysics::overlapsAt(Collider::Impl& trigger, const Collider::Impl& mover, const btTransform& pose) {
    if (!trigger.object) return false;
    settlePose(trigger);
    sweepProbe_.setCollisionShape(mover.shape.get());
    sweepProbe_.setWorldTransform(pose);
    TouchQuery q;
    dynamics_.contactPairTest(trigger.object.get(), &sweepProbe_, q);
    sweepProbe_.setCollisionShape(nullptr);
    return q.touching;
}

void BulletPhysics::noteCrossing(Collider::Impl& trigger, Collider::Impl& mover) {
    Crossing c;
    c.key = pairKey(trigger.id, mover.id);
    c.a = trigger.id < mover.id ? &trigger : &mover;
    c.b = trigger.id < mover.id ? &mover : &trigger;
    crossings_.push_back(c);
}

void BulletPhysics::endContacts(uint32_t id) {
    auto involves = [id](const auto& x) { return keyHas(x.key, id); };
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(), involves), touching_.end());
    impacts_.erase(std::remove_if(impacts_.begin(), impacts_.end(), involves), impacts_.end());
}

void BulletPhysics::deliverEvents() {
    // Handlers may change the world; what they cause waits for the next delivery.
    delivering_.swap(events_);
    auto present = [](const ContactPair& p) { return p.a && p.b && p.a->impl() && p.b->impl(); };
    // Trigger notifications first, then collisions, whatever the colliders' ids: a volume
    // that cancels a flag while the aircraft stays in it must not also cancel an impact
    // of the same step.
    for (bool triggers : {true, false})
        for (const ContactEvent& e : delivering_) {
            if (e.pair.trigger != triggers) continue;
            // A handler earlier in this delivery may have taken a collider away: the pairs
            // it leaves end silently too.
            if (e.kind == ContactEvent::Kind::Exit && !present(e.pair)) continue;
            deliver(e, true);
            deliver(e, false);
        }
    delivering_.clear();
}

void BulletPhysics::deliver(const ContactEvent& e, bool sideA) {
    Collider* self = (sideA ? e.pair.a : e.pair.b).get();
    Collider* other = (sideA ? e.pair.b : e.pair.a).get();
    if (!self || !other) return;
    RigidBody* selfBody = (sideA ? e.pair.bodyA : e.pair.bodyB).get();
    Object& own = self->object();
    Object* carrier = selfBody && &selfBody->object() != &own ? &selfBody->object() : nullptr;
    using Kind = ContactEvent::Kind;
    if (e.pair.trigger) {
        auto f = [&](Component& c) {
            switch (e.kind) {
                case Kind::Enter: c.onTriggerEnter(*other); break;
                case Kind::Stay: c.onTriggerStay(*other); break;
                case Kind::Exit: c.onTriggerExit(*other); break;
            }
        };
        world_.notify(own, f);
        if (carrier) world_.notify(*carrier, f);
        return;
    }
    if (e.kind == Kind::Stay) return;
    Collision& col = collision_;
    col.collider = other;
    col.thisCollider = self;
    col.rigidbody = (sideA ? e.pair.bodyB : e.pair.bodyA).get();
    col.object = &other->object();
    col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    col.contacts.clear();
    for (int k = 0; k < e.pair.count; ++k) {
        ContactPoint p = e.pair.points[k];
        if (!sideA) p.normal = -p.normal;
        col.contacts.push_back(p);
    }
    auto f = [&](Component& c) {
        if (e.kind == Kind::Enter)
            c.onCollisionEnter(col);
        else
            c.onCollisionExit(col);
    };
    world_.notify(own, f);
    if (carrier) world_.notify(*carrier, f);
}

}  // namespace eng
