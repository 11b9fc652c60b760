// The Bullet side of bodies, colliders and wheels, and the world that steps them.
// Internal to engine/bullet: scripts see engine/physics.h only.
//
// How the pieces map onto Bullet:
// - A RigidBody is one btRigidBody whose shape is a compound of the solid colliders on its
//   object and on descendants that have no nearer body. Bullet's body frame is the centre of
//   mass on the principal axes (`principal`, relative to the object's origin); the object's
//   transform stays at its own origin.
// - A collider with no body is a static collision object. Triggers, and concave meshes of
//   kinematic bodies, are separate objects ("satellites") that follow their body.
//   A single collider that sits exactly in that frame is the body's shape itself (no
//   compound), which also lets Bullet sweep fast bodies against tunnelling.
// - Gravity, forces and drag are integrated here before Bullet's step, so the drag rule is
//   exact; Bullet then solves contacts and moves the bodies.
// - Wheels are ray-cast spring-dampers applied as impulses before Bullet's step.
// - Pairs Bullet looks at: a trigger with anything that has a body, solid colliders when one
//   side is a dynamic body. Contacts are read from the manifolds after the step; a pair
//   touches from distance 0 down and, once touching, until 1 cm apart.
// - Every order (bodies, colliders, events) follows creation ids, never pointers.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bullet/object_tree.h"
#include "engine/bullet/stepped_world.h"
#include "engine/core/physics_system.h"
#include "engine/physics.h"

class btTriangleInfoMap;

namespace eng {

class World;
class Transform;
class BulletPhysics;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toEng(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toEng(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// World pose of a transform without its scale.
btTransform poseOf(const Transform& t);

// A terrain collider's height field: `cells` x `cells` cells, two triangles each, the
// diagonal alternating as on the drawn terrain (ray casts walk the cells themselves).
class TerrainField final : public btHeightfieldTerrainShape {
public:
    TerrainField(int cells, const float* heights, float lo, float hi)
        : btHeightfieldTerrainShape(cells + 1, cells + 1, heights, lo, hi, 1, false),
          cells_(cells), heights_(heights), middle_(0.5f * (lo + hi)) {
        // The highest corner of every cell, looked up by rays crossing the field.
        const size_t row = size_t(cells + 1);
        tops_.resize(size_t(cells) * size_t(cells));
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const float* a = heights + size_t(j) * row + size_t(i);
                const float* b = a + row;
                tops_[size_t(j) * size_t(cells) + size_t(i)] = std::max(std::max(a[0], a[1]), std::max(b[0], b[1])) - middle_;
            }
    }
    int cells() const { return cells_; }
    // Vertex (i, j) in the shape's frame, as getVertex gives it, read straight from the grid.
    btVector3 vertex(int i, int j) const {
        const btVector3& s = m_localScaling;
        float h = heights_[size_t(j) * size_t(cells_ + 1) + size_t(i)];
        return {(float(i) - 0.5f * float(cells_)) * s.x(), (h - middle_) * s.y(), (float(j) - 0.5f * float(cells_)) * s.z()};
    }
    // Its bounds in its own frame, as getAabb gives them, worked out once per scale.
    void setLocalScaling(const btVector3& scaling) override {
        btHeightfieldTerrainShape::setLocalScaling(scaling);
        boundsKnown_ = false;
    }
    void setMargin(btScalar margin) override {
        btHeightfieldTerrainShape::setMargin(margin);
        boundsKnown_ = false;
    }
    void localBounds(btVector3& mn, btVector3& mx) const {
        if (!boundsKnown_) {
            getAabb(btTransform::getIdentity(), boundsMin_, boundsMax_);
            boundsKnown_ = true;
        }
        mn = boundsMin_;
        mx = boundsMax_;
    }
    // The highest corner of cell (i, j) in the shape's frame: no point of its two triangles
    // is above it.
    float cellTop(int i, int j) const { return tops_[size_t(j) * size_t(cells_) + size_t(i)] * m_localScaling.y(); }

private:
    int cells_;
    const float* heights_;
    float middle_;
    std::vector<float> tops_;   // per cell, relative to the middle, unscaled
    mutable bool boundsKnown_ = false;
    mutable btVector3 boundsMin_, boundsMax_;
};

// What one of our collision objects stands for; its user pointer.
struct Handle {
    BulletPhysics* sys = nullptr;
    RigidBody::Impl* body = nullptr;      // the body it belongs to; null for static colliders
    Collider::Impl* collider = nullptr;   // null for a body's compound (see its children)
    bool trigger = false;
};

inline const Handle* handleOf(const btCollisionObject* o) {
    return o ? static_cast<const Handle*>(o->getUserPointer()) : nullptr;
}

struct Collider::Impl {
    enum class Place { None, Static, Child, Satellite };

    BulletPhysics* sys = nullptr;
    Collider* comp = nullptr;
    Transform* xf = nullptr;   // the collider's object's
    uint32_t id = 0;

    // The shape, built for one scale, and the data it points into. A concave mesh's shape
    // is shared by every collider with the same mesh at the same scale (see shapes.cpp);
    // `triangles` keeps what it points into alive.
    std::shared_ptr<btCollisionShape> shape;
    std::shared_ptr<const void> triangles;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    bool concave = false;
    bool shapeDirty = true;
    Vec3 builtScale{1, 1, 1};
    float volume = 0;
    btTransform offset = btTransform::getIdentity();   // the shape in the collider's frame

    Place place = Place::None;
    RigidBody::Impl* owner = nullptr;
    int childIndex = -1;                                // in the owner's compound
    std::unique_ptr<btCollisionObject> object;          // static and satellite colliders
    btDbvtNode* leaf = nullptr;                         // the object's, in the solid or trigger tree
    // A satellite's leaf was put at its bounds after it fell asleep: they stand until it wakes.
    bool leafSettled = false;
    Handle handle;
    btTransform local = btTransform::getIdentity();     // collider frame in the owner's object frame
    uint64_t seenVersion = 0;
    bool pending = false;
    // A small static collider that moves gets broadphase bounds that hold it facing any
    // way (half size `turnReach` about `turnOrigin`): turning in place then touches nothing.
    float turnReach = -1;   // < 0: not worked out yet; 0: exact bounds instead
    btVector3 turnOrigin{SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY};
    // Such a trigger turning about its own origin gets its new pose only when something
    // first looks at it (a pair, a sweep, its bounds): most steps nothing does.
    bool posePending = false;

    // The shape relative to the owner's object frame.
    btTransform frame() const { return local * offset; }
};

struct RigidBody::Impl {
    BulletPhysics* sys = nullptr;
    RigidBody* comp = nullptr;
    Transform* xf = nullptr;
    uint32_t id = 0;

    btCompoundShape compound;
    std::unique_ptr<btRigidBody> rb;
    btDbvtNode* leaf = nullptr;   // in the solid tree, while in Bullet's world
    Handle handle;
    std::vector<Collider::Impl*> children;     // compound order, by id
    std::vector<Collider::Impl*> satellites;   // by id
    std::vector<WheelCollider::Impl*> wheels;  // by id

    btTransform principal = btTransform::getIdentity();   // Bullet's body frame in the object's
    btTransform principalInv = btTransform::getIdentity();
    btVector3 force{0, 0, 0}, torque{0, 0, 0};             // world axes, this step
    btVector3 startVelocity{0, 0, 0}, startSpin{0, 0, 0};   // before this step's forces
    btVector3 solverVelocity{0, 0, 0}, solverSpin{0, 0, 0}; // what Bullet's solver started from
    Vec3 autoCenter{};
    Vec3 builtScale{1, 1, 1};
    uint64_t seenVersion = 0;
    bool built = false;     // mass properties and pose set up at least once
    bool inWorld = false;   // in Bullet's world (false: no solid collider, moved here)
    bool dirty = true;      // compound or mass properties need rebuilding
    bool kinematic = false;
    int stillSteps = 0;     // kinematic: steps since its transform last moved
    // One collider sitting exactly in Bullet's body frame is the body's shape itself,
    // without a compound around it.
    bool direct = false;
    // The bounding sphere of Bullet's shape for the body, as found for this compound
    // revision (trigger sweeps); rebuilding the body forgets it.
    mutable bool sphereKnown = false;
    mutable int sphereRevision = 0;
    mutable btVector3 sphereCentre{0, 0, 0};
    mutable btScalar sphereRadius = 0;

    btTransform objectPose() const { return rb->getWorldTransform() * principalInv; }
    btTransform childTransform(const Collider::Impl& c) const {
        return direct ? btTransform::getIdentity() : compound.getChildTransform(c.childIndex);
    }
    bool dynamic() const { return !kinematic; }
};

struct WheelCollider::Impl {
    BulletPhysics* sys = nullptr;
    WheelCollider* comp = nullptr;
    Transform* xf = nullptr;
    uint32_t id = 0;
    RigidBody::Impl* owner = nullptr;
    btVector3 hardLocal{0, 0, 0};   // suspension top in the owner's object frame
    uint64_t seenVersion = 0;
    bool pending = false;

    // The contact of the last step.
    bool grounded = false;
    btVector3 point{0, 0, 0}, normal{0, 1, 0}, forward{0, 0, 1}, sideways{1, 0, 0};
    float force = 0, forwardSlip = 0, sidewaysSlip = 0;
    float length = 0;     // suspension length: 0 fully compressed
    float spin = 0;       // radians about the axle
    float spinRate = 0;   // radians per second
    Ref<Collider> ground;
};

class BulletPhysics final : public PhysicsSystem {
public:
    explicit BulletPhysics(World& world);
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void step(float dt) override;
    void deliverEvents() override;
    void clear() override;
    void sceneBuilt() override { sync(); }
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t mask) override;
    Vec3 gravity() const override;

    // --- component hooks ---
    void activate(RigidBody& b);
    void deactivate(RigidBody& b);
    void activate(Collider& c);
    void deactivate(Collider& c);
    void activate(WheelCollider& w);
    void deactivate(WheelCollider& w);
    // Shape parameters or the trigger flag changed.
    void colliderChanged(Collider& c);
    enum class BodyChange { Mass, CenterOfMass, Kinematic };
    void bodyChanged(RigidBody& b, BodyChange what);
    void wheelChanged(WheelCollider& w);

    // Brings shapes, ownership and mass properties up to date.
    void sync();
    // A static collider's pose brought up to date, if it waits (see posePending); all of them.
    void settlePose(Collider::Impl& c) {
        if (c.posePending) settlePoseNow(c);
    }
    void settlePoses();
    // The same, and bounds, before a query.
    void prepareQueries();
    World& world() { return world_; }
    // Bullet's own world, for tools that mirror it.
    btDiscreteDynamicsWorld& dynamicsWorld() { return dynamics_; }

    // --- for the contact callback and the sweeps ---
    Collider::Impl* colliderOf(const Handle& h, int childIndex) const;
    // Whether the two colliders touch after this step's scan or touched after the last.
    bool touchingNow(const Collider::Impl& a, const Collider::Impl& b) const;

private:
    // Two colliders in contact; `a` has the lower id, normals point from b towards a.
    struct ContactPair {
        uint64_t key = 0;
        Ref<Collider> a, b;
        Ref<RigidBody> bodyA, bodyB;
        bool trigger = false;
        uint8_t count = 0;
        ContactPoint points[4];
    };
    struct ContactEvent {
        enum class Kind : uint8_t { Enter, Stay, Exit };
        Kind kind = Kind::Enter;
        ContactPair pair;
        Vec3 relativeVelocity;   // a's minus b's at the contact
    };
    // The relative velocity of a pair seen by the contact callback before the solver.
    struct ImpactRecord {
        uint64_t key = 0;
        Vec3 relativeVelocity;
        bool seen = false;
    };
    struct ScanPoint {
        uint64_t key;
        uint32_t order;
        Collider::Impl* a;
        Collider::Impl* b;
        ContactPoint point;
        bool trigger;
    };
    struct Crossing {
        uint64_t key;
        Collider::Impl* a;
        Collider::Impl* b;
    };
    struct WheelPush {
        btRigidBody* ground;
        btVector3 impulse, point;
    };

    void settlePoseNow(Collider::Impl& c);

    // structure
    void place(Collider::Impl& c);
    void unplace(Collider::Impl& c);
    void rehome(Collider::Impl& c);
    void placeStatic(Collider::Impl& c);
    void placeSatellite(Collider::Impl& c, RigidBody::Impl& owner);
    void placeChild(Collider::Impl& c, RigidBody::Impl& owner);
    void rebuild(RigidBody::Impl& b);
    void attachWheel(WheelCollider::Impl& w);
    void detachWheel(WheelCollider::Impl& w);
    void claimSubtree(Object& root);
    RigidBody::Impl* ownerOf(const Component& c) const;
    btTransform localIn(const Component& c, const RigidBody::Impl& owner) const;
    void placeSatelliteObject(Collider::Impl& c, const btTransform& ownerPose);
    void refreshActivation(RigidBody::Impl& b);
    void restKinematic(RigidBody::Impl& b, bool moved);
    // Tree leaves of the bodies and their satellites at their current bounds.
    void refreshLeaves();
    ObjectTree& treeOf(const Collider::Impl& c) { return c.handle.trigger ? triggerTree_ : solidTree_; }
    // Whether a trigger other than the body's own is anywhere near its motion this step.
    bool triggerNear(const RigidBody::Impl& b, const btTransform& from, const btTransform& to) const;

    // the step
    void followTransforms();
    void integrate(float dt);
    void stepWheels(float dt);
    void moveLoose(float dt);
    void writeBack();
    void gatherContacts();
    void sweepTriggers();
    void endContacts(uint32_t colliderId);
    bool wasTouching(uint64_t key) const;
    ContactPair makePair(const ScanPoint& first) const;
    Vec3 currentRelativeVelocity(const ContactPair& p) const;
    void deliver(const ContactEvent& e, bool sideA);
    void noteCrossing(Collider::Impl& trigger, Collider::Impl& mover);
    bool overlapsAt(Collider::Impl& trigger, const Collider::Impl& mover, const btTransform& pose);
    void noteApproach(uint64_t key, const Collider::Impl& c0, const Collider::Impl& c1, const btManifoldPoint& pt);

    World& world_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    SteppedWorld dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    ObjectTree solidTree_;     // what rays can hit
    ObjectTree triggerTree_;   // what sweeps look for

    std::vector<RigidBody::Impl*> bodies_;         // owned, by id
    std::vector<Collider::Impl*> colliders_;       // owned, by id
    std::vector<WheelCollider::Impl*> wheels_;     // owned, by id
    // Placed static colliders, with all that the per-step look at their transforms reads.
    struct StaticEntry {
        const Transform* xf = nullptr;
        Collider::Impl* collider = nullptr;
        uint64_t seenVersion = 0;
        // What a turning trigger's world position and scale were derived from when they
        // were last found unchanged: while these stand, so do they (see followTransforms).
        bool still = false;
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        Vec3 localPosition, localScale;
    };
    std::vector<StaticEntry> statics_;
    std::vector<Collider::Impl*> pending_;         // to be placed at the next sync
    std::vector<WheelCollider::Impl*> pendingWheels_;
    std::vector<Collider::Impl*> scratchColliders_;
    std::vector<RigidBody::Impl*> writeOrder_;
    std::vector<int> depths_;
    std::vector<btTransform> prevPoses_;           // per body, before the step (sweeps)
    uint32_t nextId_ = 1;
    uint64_t seenHierarchy_ = 0;
    bool structureDirty_ = false;
    bool aabbsStale_ = false;

    // contacts
    std::vector<ContactPair> touching_;    // after the last step, by key
    std::vector<ContactPair> scanned_;     // being gathered
    std::vector<ScanPoint> points_;
    std::vector<ImpactRecord> impacts_;
    std::vector<Crossing> crossings_;
    std::vector<Collider::Impl*> sweepHits_;
    btCollisionObject sweepProbe_;         // a mover's shape at its end pose (overlap tests)
    std::vector<ContactEvent> events_;     // waiting for deliverEvents
    std::vector<ContactEvent> delivering_;
    std::vector<WheelPush> pushes_;
    Collision collision_;                  // reused for each delivery
};

// Closest non-trigger hit on the layers of `mask` along the segment from..to, optionally
// ignoring one body (rays.cpp). Boxes, spheres and capsules, also as children of a body's
// compound, are hit exactly: Bullet's convex casts lose centimetres, or the whole hit, on
// long shapes. Other shapes go through Bullet's own ray test. Equal distances go to the
// collider with the lower id, whatever order the broadphase visits them in.
class RayQuery final {
public:
    uint32_t mask = kAllLayers;
    const RigidBody::Impl* skip = nullptr;

    // Results.
    const Collider::Impl* hit = nullptr;
    float fraction = 1;          // of the segment, at the hit
    btVector3 normal{0, 1, 0};   // world axes, unit

    void cast(const ObjectTree& tree, const btVector3& from, const btVector3& to);

private:
    void visit(const btCollisionObject& object, btScalar along);
    void test(const btCollisionObject& object, const Handle& h);
    void consider(const Collider::Impl& c, const btCollisionObject& object, const btCollisionShape& shape,
                  const btTransform& pose);
    btVector3 from_{0, 0, 0}, to_{0, 0, 0};
    btScalar length_ = 0;
};

BulletPhysics* bulletOf(World& w);
void registerPhysicsClasses();

// Shapes (shapes.cpp): builds `c.shape` for the collider's parameters at `scale`; concave
// keeps a mesh's triangles, otherwise meshes become their convex hull. Leaves no shape
// when there is nothing to collide with (an empty mesh).
void buildShape(Collider::Impl& c, bool concave, Vec3 scale);
bool isMeshCollider(const Collider& c);
// Makes the inner-edge data of a concave mesh collider's shape, once; the contact callback
// asks before the first contact with it is smoothed. Nothing for other shapes.
void makeInnerEdges(const btCollisionObject& meshObject);
// The mesh a mesh or terrain collider stands for (own, or the renderer's on its object).
const MeshDesc* colliderMesh(const Collider& c);

}  // namespace eng
