// The yardstick scene on plain Bullet: the same world settings as ours (static objects
// asleep, only active bounds updated), btRaycastVehicle for the wheels, plain ray tests.
#include "raw_bullet_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace bench {

namespace {

// Turns a BenchLayout into a Bullet world and steps it, with a counter hooked into Bullet's
// allocator. The constructor adds the ground, static boxes, loose bodies and the wheeled chassis
// in turn, and Impl owns all of them while Bullet keeps only raw pointers. Each step casts the
// rays from the chassis pose, stores the hit count for rayHits and then simulates once. Because of
// those raw pointers, objects must leave the world before they are freed.
btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// Relaxed order is enough, as this is a bare running total and no other data depends on it. Frees
// are not subtracted, so the difference between two readings is the number of allocations in
// between.
std::atomic<long long> allocations{0};
void* countedAlloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void countedFree(void* p) { std::free(p); }

}  // namespace

// Both hooks are swapped together because a block from malloc must go back to free. The total is
// not reset here.
void countBulletAllocations() { btAlignedAllocSetCustom(&countedAlloc, &countedFree); }
long long bulletAllocations() { return allocations.load(std::memory_order_relaxed); }

// Member order matters: the world takes the addresses of the four members above it, and bodies are
// declared after the shapes they point to, so they are destroyed first.
struct RawBulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<float> heights;
    btCompoundShape chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<RaySpec> rays;
    int hits = 0;

    // The members below the world are destroyed before it, and Bullet's world destructor still
    // walks its object list, so everything is taken out here first. The null checks cover a
    // constructor that threw before the vehicle was made.
    ~Impl() {
        if (vehicle) world.removeAction(vehicle.get());
        if (chassis) world.removeRigidBody(chassis.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btBoxShape* box(Vec3 size) {
        // Bullet wants half extents: a size of 4 by 4 by 1 becomes 2 by 2 by 0.5.
        auto s = std::make_unique<btBoxShape>(bt(size) * 0.5f);
        btBoxShape* p = s.get();
        shapes.push_back(std::move(s));
        return p;
    }
    // Borrows the shape, which the caller must keep in shapes. The flags are set before the body
    // is added because Bullet chooses its collision group from them at that point.
    void addStatic(btCollisionShape* shape, const btTransform& t, bool trigger) {
        // Static rigid bodies: the vehicle ray caster only stands on rigid bodies.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = t;
        auto o = std::make_unique<btRigidBody>(info);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Overlaps are still found, but nothing is pushed away.
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        world.addRigidBody(o.get());
        o->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(o));
    }
};

RawBulletWorld::RawBulletWorld(const BenchLayout& layout) : impl_(std::make_unique<Impl>()) {
    Impl& w = *impl_;
    w.world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet would otherwise recompute the bounds of every object each step, including the roughly
    // 300 sleeping static ones.
    w.world.setForceUpdateAllAabbs(false);
    w.rays = layout.rays;

    // The ground as our terrain colliders are: a height field over the drawn grid.
    if (layout.ground.shape == MeshDesc::Shape::Terrain) {
        const MeshDesc& g = layout.ground;
        // At least one cell, since the scaling below divides by n.
        int n = std::max(1, g.resolution);
        float lo = 0, hi = 0;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                float h = eng::terrainGridHeight(g, i, j);
                w.heights.push_back(h);
                // The first sample replaces the initial 0, so heights of 3 and 5 give a range of 3
                // to 5, not 0 to 5.
                lo = (i || j) ? std::min(lo, h) : h;
                hi = (i || j) ? std::max(hi, h) : h;
            }
        // Bullet reads the samples in place without copying them, so heights must not grow or be
        // freed while this shape is in use.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(n + 1, n + 1, w.heights.data(), lo, hi, 1, false);
        shape->setUseDiamondSubdivision(true);
        shape->setFlipTriangleWinding(true);
        // Samples are one unit apart before scaling. For this level's 240 by 1800 ground at
        // resolution 64, cells become 3.75 by 28.125.
        shape->setLocalScaling(btVector3(g.size.x / float(n), 1, g.size.z / float(n)));
        shape->buildAccelerator();
        // Bullet centres a height field midway between its lowest and highest sample. With heights
        // from 0 to 30 it must be raised by 15 to bring each sample back to its own height.
        w.addStatic(shape.get(), btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (lo + hi), 0)), false);
        w.shapes.push_back(std::move(shape));
    }
    for (const BoxLayout& b : layout.statics)
        w.addStatic(w.box(b.size), btTransform(bt(b.rotation), bt(b.position)), b.trigger);
    for (const BoxLayout& b : layout.bodies) {
        btBoxShape* shape = w.box(b.size);
        // Bullet expects zero mass for a kinematic body, so the layout's mass of 10 is not used
        // for the trees here.
        float mass = b.kinematic ? 0 : b.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(bt(b.rotation), bt(b.position));
        auto rb = std::make_unique<btRigidBody>(info);
        if (b.kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            w.world.addRigidBody(rb.get());
            // Zero mass also marks the body static, and Bullet puts static bodies to sleep when
            // they are added, so this has to come afterwards.
            rb->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            w.world.addRigidBody(rb.get());
        }
        w.objects.push_back(std::move(rb));
    }

    w.chassisShape.addChildShape(btTransform::getIdentity(), w.box(layout.fuselage));
    w.chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), w.box(layout.wing));
    btVector3 inertia;
    // Needs both children in place: Bullet estimates a compound's inertia from its overall bounds,
    // here a box of roughly 6 by 1 by 4.
    w.chassisShape.calculateLocalInertia(layout.vehicleMass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(layout.vehicleMass, nullptr, &w.chassisShape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(layout.vehiclePosition));
    w.chassis = std::make_unique<btRigidBody>(info);
    // A sleeping chassis would not respond to its wheels.
    w.chassis->setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(w.chassis.get());
    w.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&w.world);
    btRaycastVehicle::btVehicleTuning tuning;
    w.vehicle = std::make_unique<btRaycastVehicle>(tuning, w.chassis.get(), w.raycaster.get());
    w.vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelLayout& s : layout.wheels) {
        // The reference points into the vehicle's own wheel array, which may move when the next
        // wheel is added, so it must not be kept.
        btWheelInfo& info = w.vehicle->addWheel(bt(s.center), btVector3(0, -1, 0), btVector3(-1, 0, 0), s.suspension,
                                                s.radius, tuning, false);
        // Bullet multiplies suspension forces by the chassis mass, hence the division: 35000 /
        // 1000 = 35 and, for damping, 4500 / 1000 = 4.5.
        info.m_suspensionStiffness = s.spring / layout.vehicleMass;
        info.m_wheelsDampingCompression = s.damper / layout.vehicleMass;
        info.m_wheelsDampingRelaxation = s.damper / layout.vehicleMass;
        info.m_maxSuspensionForce = 1e9f;
        info.m_maxSuspensionTravelCm = s.suspension * 100;
        info.m_frictionSlip = 1;
        // Torque over radius is the force at the rim: 50 / 0.35 is about 143.
        info.m_engineForce = s.motorTorque / s.radius;
    }
    w.world.addAction(w.vehicle.get());
}

RawBulletWorld::~RawBulletWorld() = default;

void RawBulletWorld::step(float dt) {
    Impl& w = *impl_;
    const btTransform& t = w.chassis->getWorldTransform();
    w.hits = 0;
    for (const RaySpec& r : w.rays) {
        btVector3 from = t * bt(r.origin);
        // Normalizing makes length a true distance, and it requires a direction that is not zero.
        btVector3 to = from + bt(r.direction).normalized() * r.length;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.world.rayTest(from, to, cb);
        w.hits += cb.hasHit();
    }
    // With zero substeps allowed Bullet simulates exactly one step of dt, keeping no leftover time
    // and interpolating nothing.
    w.world.stepSimulation(dt, 0, dt);
}

Vec3 RawBulletWorld::vehiclePosition() const {
    const btVector3& p = impl_->chassis->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

int RawBulletWorld::rayHits() const { return impl_->hits; }

}  // namespace bench
