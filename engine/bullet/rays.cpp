// Ray casts: the broadphase finds the objects whose bounds the ray crosses, then boxes,
// spheres and capsules are intersected exactly here, and meshes by Bullet.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/bullet/bullet_physics.h"
#include "engine/bullet/shape_rays.h"
#include "engine/object.h"

namespace eng {

namespace {

constexpr float kMaxRayLength = 10000.f;   // "unlimited" rays stop here
constexpr float kParallel = 1e-20f;        // a direction component this small never crosses a slab

bool onLayers(const Collider& c, uint32_t mask) {
    int layer = c.object().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Slab test of the segment from + s*d (s in [0, 1]) against the box of half extents `half`,
// all in the box's frame. A segment starting inside does not hit it.
bool rayBox(const btVector3& from, const btVector3& d, const btVector3& half, ShapeHit& out) {
    float enter = -SIMD_INFINITY, leave = SIMD_INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        float inv = 1 / d[i];
        float s0 = (-half[i] - from[i]) * inv, s1 = (half[i] - from[i]) * inv;
        if (s0 > s1) std::swap(s0, s1);
        if (s0 > enter) {
            enter = s0;
            axis = i;
        }
        leave = std::min(leave, s1);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;
    out.fraction = enter;
    out.normal.setZero();
    out.normal[axis] = d[axis] < 0 ? 1.f : -1.f;
    return true;
}

// Distance along the unit direction u from `from` to where it enters the sphere; false when
// it misses or starts inside. The form through the closest approach keeps its precision
// for large spheres and distant origins.
bool enterSphere(const btVector3& from, const btVector3& u, const btVector3& centre, float r, float& along) {
    btVector3 oc = from - centre;
    float b = oc.dot(u);
    btVector3 q = oc - u * b;
    float h2 = r * r - q.length2();
    if (h2 < 0) return false;
    along = -b - std::sqrt(h2);
    return along >= 0;
}

bool raySphere(const btVector3& from, const btVector3& d, float r, ShapeHit& out) {
    float len = d.length();
    btVector3 u = d / len;
    float along;
    if (!enterSphere(from, u, btVector3(0, 0, 0), r, along) || along > len) return false;
    out.fraction = along / len;
    out.normal = (from + u * along).normalized();
    return true;
}

// A capsule is the union of a cylinder and the spheres at its ends; the segment enters it
// where it first enters one of them.
bool rayCapsule(const btVector3& from, const btVector3& d, int up, float r, float halfHeight, ShapeHit& out) {
    float len = d.length();
    btVector3 u = d / len;
    btVector3 axial(0, 0, 0);
    axial[up] = 1;
    // Starts inside: closer to the core segment than the radius.
    btVector3 core = axial * std::clamp(from[up], -halfHeight, halfHeight);
    if ((from - core).length2() < r * r) return false;

    float best = SIMD_INFINITY;
    btVector3 normal(0, 1, 0);
    btVector3 fromFlat = from - axial * from[up], uFlat = u - axial * u[up];
    float a = uFlat.length2();
    if (a > 1e-12f) {
        float closest = -fromFlat.dot(uFlat) / a;
        float h2 = r * r - (fromFlat + uFlat * closest).length2();
        if (h2 >= 0) {
            float along = closest - std::sqrt(h2 / a);
            float height = from[up] + u[up] * along;
            if (along >= 0 && std::fabs(height) <= halfHeight) {
                best = along;
                normal = fromFlat + uFlat * along;
            }
        }
    }
    for (float side : {-1.f, 1.f}) {
        btVector3 centre = axial * (side * halfHeight);
        float along;
        if (enterSphere(from, u, centre, r, along) && along < best) {
            best = along;
            normal = from + u * along - centre;
        }
    }
    if (best > len) return false;
    out.fraction = best / len;
    out.normal = normal.normalized();
    return true;
}

// Bullet's ray test of one shape, for meshes: the closest hit, normal in world axes.
struct BulletShapeRay final : btCollisionWorld::RayResultCallback {
    explicit BulletShapeRay(const btTransform& p) : pose(p) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    const btTransform& pose;
    btVector3 normal{0, 1, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : pose.getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// What the broadphase found for the ray under way: each object with the fraction at which
// the segment enters its bounds. Kept for the thread, so casting allocates nothing once grown.
struct Candidate {
    float enter;
    const btCollisionObject* object;
    const Handle* handle;
};
thread_local std::vector<Candidate> candidates;
// The segment those candidates were found for. The aircraft's downward sensor casts one
// segment twice in a row, for two sets of layers: the second cast takes them as they are.
struct Walked {
    const ObjectTree* tree = nullptr;
    uint64_t stamp = 0;
    const RigidBody::Impl* skip = nullptr;
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    bool same(const ObjectTree& t, const RigidBody::Impl* s, const btVector3& f, const btVector3& e) const {
        return tree == &t && stamp == t.stamp() && skip == s && std::memcmp(&from, &f, 3 * sizeof(btScalar)) == 0 &&
               std::memcmp(&to, &e, 3 * sizeof(btScalar)) == 0;
    }
    bool again = false;   // the cast under way is of that segment again
};
thread_local Walked walked;

// What each shape tested along that segment answered, with the pose it was tested at: a
// shape's answer is a function of the segment, the shape and its pose alone, so the same
// segment cast again (for other layers) takes the answers of shapes still where they were.
struct Answer {
    const Collider::Impl* collider;
    const btCollisionShape* shape;
    btTransform pose;
    bool found, exact;
    ShapeHit got;
};
thread_local std::vector<Answer> answers;

// Where the segment from + s*d first enters the box; 0 when the slab test finds no crossing
// (the broadphase's own test said it does: never leave such an object out).
SIMD_FORCE_INLINE float entryFraction(const btVector3& from, const btVector3& d, const btVector3& mn, const btVector3& mx) {
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) continue;
        float inv = 1 / d[i];
        float s0 = (mn[i] - from[i]) * inv, s1 = (mx[i] - from[i]) * inv;
        if (s0 > s1) std::swap(s0, s1);
        enter = std::max(enter, s0);
        leave = std::min(leave, s1);
    }
    return enter <= leave ? enter : 0;
}

SIMD_FORCE_INLINE float entryOf(const btCollisionObject& object, const btVector3& from, const btVector3& to) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    return entryFraction(from, to - from, proxy->m_aabbMin, proxy->m_aabbMax);
}

// Slack on a bounds entry before a candidate is passed over: rounding of the box test
// against the exact one may differ by far less than a centimetre.
constexpr float kEntrySlack = 0.01f;

}  // namespace

void RayQuery::cast(const ObjectTree& tree, const btVector3& from, const btVector3& to) {
    hit = nullptr;
    fraction = 1;
    normal.setValue(0, 1, 0);
    from_ = from;
    to_ = to;
    btVector3 dir = to - from;
    float len = dir.length();
    if (!(len > 0)) return;
    // Objects are tested nearest bounds first, and none whose bounds begin beyond the hit
    // found so far: it could only be farther. The closest hit (equal ones to the lower id)
    // does not depend on the order. The tree's bounds are grown by the slack, so an object
    // whose bounds the rounding of one box test or another just misses is still tested.
    std::vector<Candidate>& found = candidates;
    Walked& last = walked;
    last.again = last.same(tree, skip, from, to);
    if (!last.again) {
        last.tree = nullptr;
        found.clear();
        answers.clear();
        // What Bullet's box tests along the ray expect.
        dir /= len;
        btVector3 inverse;
        unsigned signs[3];
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = inverse[i] < 0;
        }
        length_ = len;
        tree.walk(from, to, inverse, signs, len, kEntrySlack,
                  [this](const btCollisionObject& o, btScalar along) { visit(o, along); });
        last = {&tree, tree.stamp(), skip, from, to};
    } else {
        // The same objects; their bounds may have moved inside their leaves.
        for (size_t n = 0; n < found.size(); ++n) {
            Candidate c = found[n];
            c.enter = entryOf(*c.object, from_, to_);
            size_t k = n;
            for (; k > 0 && found[k - 1].enter > c.enter; --k) found[k] = found[k - 1];
            found[k] = c;
        }
    }
    const float slack = kEntrySlack / len;
    for (const Candidate& c : found) {
        if (hit && c.enter > fraction + slack) break;
        test(*c.object, *c.handle);
    }
}

void RayQuery::visit(const btCollisionObject& object, btScalar along) {
    const Handle* h = handleOf(&object);
    if (!h || h->trigger || (skip && h->body == skip)) return;
    // Kept in order of entry as they come: a ray finds a handful. The walk's entry into the
    // grown leaf comes no later than the object's own bounds, so none is passed over early.
    std::vector<Candidate>& found = candidates;
    Candidate c{std::max(btScalar(0), along / length_), &object, h};
    found.push_back(c);
    size_t k = found.size() - 1;
    for (; k > 0 && found[k - 1].enter > c.enter; --k) found[k] = found[k - 1];
    found[k] = c;
}

void RayQuery::test(const btCollisionObject& obj, const Handle& handle) {
    const btCollisionObject* object = &obj;
    const Handle* h = &handle;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (!shape->isCompound()) {
        const Collider::Impl* c = h->sys->colliderOf(*h, -1);
        if (c && onLayers(*c->comp, mask)) consider(*c, *object, *shape, pose);
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const Collider::Impl* c = h->sys->colliderOf(*h, i);
        if (c && onLayers(*c->comp, mask))
            consider(*c, *object, *compound->getChildShape(i), pose * compound->getChildTransform(i));
    }
}

namespace {

// The shape's closest hit along the segment from..to (world axes), its normal in the shape's
// axes when `exact` stays true, in world axes otherwise.
bool answer(const Collider::Impl& c, const btCollisionObject& object, const btCollisionShape& shape,
            const btTransform& pose, const btVector3& from_, const btVector3& to_, ShapeHit& got, bool& exact) {
    exact = true;
    btVector3 from = pose.invXform(from_);
    btVector3 d = (to_ - from_) * pose.getBasis();   // into the shape's axes
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return rayBox(from, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), got);
        case SPHERE_SHAPE_PROXYTYPE:
            return raySphere(from, d, static_cast<const btSphereShape&>(shape).getRadius(), got);
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            return rayCapsule(from, d, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), got);
        }
        case TERRAIN_SHAPE_PROXYTYPE:
            return rayHeightfield(static_cast<const TerrainField&>(shape), from, from + d, got);
        default: {
            exact = false;
            // A mesh's bounds inside a body's compound are not the broadphase's.
            btVector3 mn, mx;
            shape.getAabb(pose, mn, mx);
            btScalar enter = 1;
            btVector3 unused;
            if (!btRayAabb(from_, to_, mn, mx, enter, unused)) return false;
            if (shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
                return rayMesh(static_cast<const btBvhTriangleMeshShape&>(shape), c.shape, pose, from_, to_, got);
            BulletShapeRay ray(pose);
            btTransform a(btMatrix3x3::getIdentity(), from_), b(btMatrix3x3::getIdentity(), to_);
            btCollisionObjectWrapper wrap(nullptr, &shape, &object, pose, -1, -1);
            btCollisionWorld::rayTestSingleInternal(a, b, &wrap, ray);
            if (!ray.hasHit()) return false;
            got.fraction = ray.m_closestHitFraction;
            got.normal = ray.normal;
            return true;
        }
    }
}

}  // namespace

void RayQuery::consider(const Collider::Impl& c, const btCollisionObject& object, const btCollisionShape& shape,
                        const btTransform& pose) {
    ShapeHit got;
    bool exact = true, found = false, known = false;
    std::vector<Answer>& told = answers;
    if (walked.again) {
        for (const Answer& a : told) {
            if (a.collider != &c || a.shape != &shape || std::memcmp(&a.pose, &pose, sizeof pose) != 0) continue;
            found = a.found;
            exact = a.exact;
            got = a.got;
            known = true;
            break;
        }
    }
    if (!known) {
        found = answer(c, object, shape, pose, from_, to_, got, exact);
        told.push_back({&c, &shape, pose, found, exact, got});
    }
    if (!found) return;
    if (got.fraction > fraction || (got.fraction == fraction && hit && hit->id <= c.id)) return;
    fraction = got.fraction;
    hit = &c;
    btVector3 n = exact ? pose.getBasis() * got.normal : got.normal;
    normal = n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0);
}

bool BulletPhysics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                            uint32_t mask) {
    if (rayWatcher) rayWatcher({origin, direction, maxDistance, mask});
    hit.clear();
    float len = length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    float reach = std::min(maxDistance, kMaxRayLength);
    prepareQueries();
    RayQuery q;
    q.mask = mask;
    q.cast(solidTree_, toBt(origin), toBt(origin + dir * reach));
    if (!q.hit) return false;
    hit.distance = q.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = toEng(q.normal);
    hit.collider.reset(q.hit->comp);
    return true;
}

}  // namespace eng
