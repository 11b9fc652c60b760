// The twin is built from Bullet's own objects in our world: each collision object gets a
// plain counterpart sharing its shape (the very same triangles, height field and boxes).
// What a game on plain Bullet does instead of our layer: static rigid bodies in the default
// collision groups, gravity by Bullet, btRaycastVehicle for the wheels, ray tests filtered
// by layer with triggers skipped, and a walk over the manifolds for its contacts.
#include "level_twin.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace bench {

namespace {

// Closest hit on the mask's layers, triggers skipped (the layer is the object's user index).
struct LayerRay final : btCollisionWorld::ClosestRayResultCallback {
    // Bullet's base class keeps the nearest hit; this type only decides which objects may be hit.
    // Its needsCollision replaces the base test, so collision groups play no part.
    LayerRay(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layers(mask) {}
    uint32_t layers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o->hasContactResponse()) return false;
        int layer = o->getUserIndex();
        // The range check comes before the shift, because shifting a 32-bit value by 32 or more,
        // or by a negative count, is undefined. An object whose index was left at Bullet's default
        // of -1 is never hit. With mask 5, layers 0 and 2 pass.
        return layer >= 0 && layer < 32 && ((layers >> layer) & 1u);
    }
};

// A collider's own layer wins over its body's; an object with no handle, or a handle with neither,
// counts as layer 0.
int layerOf(const btCollisionObject& o) {
    const eng::Handle* h = eng::handleOf(&o);
    if (!h) return 0;
    if (h->collider) return h->collider->comp->object().layer();
    if (h->body) return h->body->comp->object().layer();
    return 0;
}

}  // namespace

// Member order matters: the world holds pointers to the four parts declared above it, so it must
// be destroyed before them. The shapes are not owned here but belong to our world, which therefore
// has to outlive the twin.
struct LevelTwin::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> objects;
    std::unordered_map<const btCollisionObject*, btRigidBody*> twinOf;   // ours -> twin
    btDiscreteDynamicsWorld* ours = nullptr;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    int hits = 0, touching = 0;

    // Members die in reverse order, so the vehicles and bodies are freed before the world that
    // lists them. Taking them out first keeps the world's own destructor from touching freed
    // bodies.
    ~Impl() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeRigidBody(o.get());
    }
};

// Copies every collision object once, then builds the vehicles from the finished twinOf map.
// Objects added to our world afterwards get no twin, and follow skips them.
LevelTwin::LevelTwin(eng::World& w) : impl_(std::make_unique<Impl>()) {
    Impl& t = *impl_;
    eng::BulletPhysics* bp = eng::bulletOf(w);
    bp->sync();
    bp->settlePoses();
    t.ours = &bp->dynamicsWorld();
    t.world.setGravity(btVector3(0, -9.81f, 0));
    // Only active objects get their boxes refreshed during a step, so whatever moves a sleeping
    // twin must update its box itself, as follow does.
    t.world.setForceUpdateAllAabbs(false);
    const btCollisionObjectArray& all = t.ours->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        const btRigidBody* ours = btRigidBody::upcast(o);
        btCollisionShape* shape = const_cast<btCollisionShape*>(o->getCollisionShape());
        // Bullet's own ray walk over a height field, at its best (our rays do not use it).
        if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) static_cast<btHeightfieldTerrainShape*>(shape)->buildAccelerator();
        // An object that is not a rigid body makes upcast return null; it gets a twin of mass 0.
        bool dynamic = ours && ours->getInvMass() > 0 && !o->isKinematicObject();
        // Bullet stores inverses, so they are turned back for the constructor: an inverse mass of
        // 0.002 gives 500. An inverse inertia of 0, an axis that cannot turn, stays 0, which
        // Bullet reads the same way.
        float mass = dynamic ? 1 / ours->getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            const btVector3& inv = ours->getInvInertiaDiagLocal();
            for (int k = 0; k < 3; ++k) inertia[k] = inv[k] > 0 ? 1 / inv[k] : 0;
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = o->getWorldTransform();
        info.m_friction = o->getFriction();
        info.m_restitution = o->getRestitution();
        auto twin = std::make_unique<btRigidBody>(info);
        // Only these three flags are carried over; others, such as the one asking for contact
        // callbacks, are dropped. They must be set before addRigidBody, which picks the default
        // group from them and so keeps static objects from pairing with each other.
        int flags = o->getCollisionFlags() & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
        twin->setCollisionFlags(flags);
        // LayerRay reads the layer back from here.
        twin->setUserIndex(layerOf(*o));
        // Swept against tunnelling as ours is: a plain game sets the same thresholds.
        twin->setCcdMotionThreshold(o->getCcdMotionThreshold());
        twin->setCcdSweptSphereRadius(o->getCcdSweptSphereRadius());
        t.world.addRigidBody(twin.get());
        if (o->isStaticObject()) twin->forceActivationState(ISLAND_SLEEPING);
        else if (o->isKinematicObject()) twin->forceActivationState(DISABLE_DEACTIVATION);
        if (ours) twin->setSleepingThresholds(ours->getLinearSleepingThreshold(), ours->getAngularSleepingThreshold());
        t.twinOf[o] = twin.get();
        t.objects.push_back(std::move(twin));
    }
    // Wheels, one vehicle per body that carries some.
    t.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&t.world);
    std::unordered_map<const btRigidBody*, btRaycastVehicle*> vehicleOf;
    std::vector<eng::Object*> objects;
    w.allObjects(objects);
    for (eng::Object* obj : objects) {
        auto* wheel = obj->get<eng::WheelCollider>();
        if (!wheel || !obj->activeInHierarchy()) continue;
        eng::RigidBody* body = nullptr;
        // Climbs from the wheel's own object towards the root and stops at the nearest body.
        for (eng::Transform* x = &obj->transform(); x && !body; x = x->parent()) body = x->object().get<eng::RigidBody>();
        if (!body || !body->impl() || !body->impl()->rb) continue;
        const btRigidBody* ourRb = body->impl()->rb.get();
        auto found = t.twinOf.find(ourRb);
        if (found == t.twinOf.end()) continue;
        btRigidBody* chassis = found->second;
        // A reference into the map: the first wheel of a body finds null and fills the slot, and
        // later wheels reuse that vehicle.
        btRaycastVehicle*& vehicle = vehicleOf[ourRb];
        btRaycastVehicle::btVehicleTuning tuning;
        if (!vehicle) {
            t.vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, chassis, t.raycaster.get()));
            vehicle = t.vehicles.back().get();
            // Axis indices for right, up and forward: x, y and z.
            vehicle->setCoordinateSystem(0, 1, 2);
            chassis->setActivationState(DISABLE_DEACTIVATION);
            t.world.addAction(vehicle);
        }
        // Bullet wants wheels in chassis space. The point takes the whole inverse transform, the
        // directions only its rotation. With an unrotated chassis at (0, 10, 0), a wheel at (1, 9,
        // 2) lands at (1, -1, 2).
        btTransform frame = ourRb->getWorldTransform().inverse();
        btVector3 top = frame * eng::toBt(obj->transform().transformPoint(wheel->center()));
        eng::Quat r = obj->transform().rotation();
        btVector3 down = frame.getBasis() * eng::toBt(r * eng::Vec3{0, -1, 0});
        btVector3 axle = frame.getBasis() * eng::toBt(r * eng::Vec3{-1, 0, 0});
        btWheelInfo& info = vehicle->addWheel(top, down, axle, wheel->suspensionDistance(), wheel->radius(), tuning, false);
        float mass = ourRb->getInvMass() > 0 ? 1 / ourRb->getInvMass() : 1;
        // Bullet multiplies the suspension force by the chassis mass, so spring and damper are
        // divided by it first: 35000 on a mass of 1000 becomes 35, and the force comes out as
        // intended.
        info.m_suspensionStiffness = wheel->spring() / mass;
        info.m_wheelsDampingCompression = wheel->damper() / mass;
        info.m_wheelsDampingRelaxation = wheel->damper() / mass;
        // High enough that the cap does not come into play.
        info.m_maxSuspensionForce = 1e9f;
        // This field is in centimetres: 0.3 becomes 30.
        info.m_maxSuspensionTravelCm = wheel->suspensionDistance() * 100;
        info.m_frictionSlip = wheel->forwardFriction();
        // Torque over radius gives the force at the rim: 100 over 0.25 is 400. The lower bound
        // avoids dividing by a zero radius. These settings are read once, and follow does not
        // refresh them.
        info.m_engineForce = wheel->motorTorque() / std::max(1e-3f, wheel->radius());
        info.m_brake = wheel->brakeTorque() / std::max(1e-3f, wheel->radius());
    }
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
LevelTwin::~LevelTwin() = default;

// Puts each moving twin where ours is, with the same velocities, so that a following step starts
// from the same state. Static objects keep the pose they were copied with.
void LevelTwin::follow() {
    Impl& t = *impl_;
    const btCollisionObjectArray& all = t.ours->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        if (o->isStaticObject()) continue;
        auto found = t.twinOf.find(o);
        if (found == t.twinOf.end()) continue;
        btRigidBody* twin = found->second;
        twin->setWorldTransform(o->getWorldTransform());
        // Bullet stretches a dynamic body's box to cover its interpolation pose too, so a stale
        // one would leave the box reaching back to the old place.
        twin->setInterpolationWorldTransform(o->getWorldTransform());
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            twin->setLinearVelocity(rb->getLinearVelocity());
            twin->setAngularVelocity(rb->getAngularVelocity());
            twin->setInterpolationLinearVelocity(rb->getLinearVelocity());
            twin->setInterpolationAngularVelocity(rb->getAngularVelocity());
        }
        // Bodies sleep and wake as ours do (kinematic ones at rest sleep there too).
        if (twin->getActivationState() != o->getActivationState()) twin->forceActivationState(o->getActivationState());
        // Needed at once: step casts its rays before simulating, and a sleeping twin's box would
        // not be refreshed by the simulation either.
        t.world.updateSingleAabb(twin);
    }
}

// Casts the rays against the poses as they stand, then simulates, then counts contacts. Both
// counts start again on each call.
void LevelTwin::step(float dt, const std::vector<eng::PhysicsSystem::RayCall>& rays) {
    Impl& t = *impl_;
    t.hits = 0;
    for (const auto& r : rays) {
        float len = eng::length(r.direction);
        // Written as a negation so that a NaN length is skipped along with a zero one.
        if (!(len > 0)) continue;
        btVector3 from = eng::toBt(r.origin);
        // The direction is normalized, so the range is in world units whatever its length. The cap
        // gives an unlimited ray a finite end point.
        btVector3 to = from + eng::toBt(r.direction / len) * std::min(r.maxDistance, 10000.f);
        LayerRay ray(from, to, r.mask);
        t.world.rayTest(from, to, ray);
        t.hits += ray.hasHit();
    }
    // With 0 substeps Bullet advances exactly once by dt and carries no remainder into the next
    // call.
    t.world.stepSimulation(dt, 0, dt);
    t.touching = 0;
    for (int i = 0; i < t.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = t.dispatcher.getManifoldByIndexInternal(i);
        // A manifold also keeps points that are close but still apart; only touching or
        // overlapping ones count, so -0.01 adds one and 0.005 does not.
        for (int k = 0; k < m->getNumContacts(); ++k) t.touching += m->getContactPoint(k).getDistance() <= 0;
    }
}

// This count and the next describe the latest step, and are 0 before the first.
int LevelTwin::rayHits() const { return impl_->hits; }
int LevelTwin::contacts() const { return impl_->touching; }
size_t LevelTwin::objectCount() const { return impl_->objects.size(); }

}  // namespace bench
