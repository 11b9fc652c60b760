// Rigid-body physics as scripts see it: bodies, colliders, wheels, ray casts, contacts.
// Implemented by the host (on Bullet); no script sees a library type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/ref.h"

namespace eng {

template <class C> class ClassBuilder;
class Object;
class RigidBody;
class Collider;

// Layers 0..31; the default ray-cast mask is every layer but layer 2.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastMask = ~(1u << 2);
constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;        // 0 and no collider when nothing was hit
    Ref<Collider> collider;
    Object* object() const;    // the collider's object, null when none
    RigidBody* rigidbody() const;
    void clear() { *this = RaycastHit{}; }
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;
    float separation = 0;
};

// Passed to onCollisionEnter/Exit of the components of both colliders' objects and of the
// objects that carry their bodies. `collider` is the other collider.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* thisCollider = nullptr;   // ours
    RigidBody* rigidbody = nullptr;     // the other's body, null for a static collider
    Object* object = nullptr;           // the other collider's object
    Vec3 relativeVelocity;              // ours minus theirs at the contact, before the solver
    std::vector<ContactPoint> contacts;
};

class RigidBody final : public Component {
public:
    // Authored values (also the defaults of a new body).
    float mass() const { return mass_; }
    void setMass(float m);
    // Each step the velocity is multiplied by max(0, 1 - drag * step).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body follows its transform and is not moved by forces.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    // Centre of mass in the body's local axes. Unless set (by a script, or a non-zero scene
    // value) it is the volume-weighted centre of the body's solid colliders.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    float maxAngularVelocity() const { return maxAngularVelocity_; }   // radians per second
    void setMaxAngularVelocity(float radPerSecond);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;   // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    Vec3 pointVelocity(Vec3 worldPoint) const;
    Vec3 position() const;
    Quat rotation() const;

    // Continuous forces act during the next simulation; velocity changes at once.
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localF, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localT, ForceMode mode = ForceMode::Force);
    void wakeUp();

    static void describe(ClassBuilder<RigidBody>& c);
    void onActivated() override;
    void onDeactivated() override;
    void onDestroyed() override;
    // A copy starts at rest.
    void onCopied() override {
        impl_ = nullptr;
        pendingVelocity_ = {};
        pendingAngular_ = {};
    }

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend class BulletPhysics;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    Vec3 centerOfMass_{};
    bool centerOfMassSet_ = false;
    float maxAngularVelocity_ = 7;
    Vec3 pendingVelocity_{};       // set before the body exists, or kept while inactive
    Vec3 pendingAngular_{};
    Impl* impl_ = nullptr;
};

class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    Vec3 center() const { return center_; }   // local offset of the shape
    void setCenter(Vec3 c);
    // Contacts use the average of both colliders' values.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // The body this collider belongs to: its own object's or the nearest ancestor's.
    RigidBody* attachedRigidbody() const;
    Bounds bounds() const;   // world bounds

    static void describe(ClassBuilder<Collider>& c);
    void onActivated() override;
    void onDeactivated() override;
    void onDestroyed() override;
    void onCopied() override { impl_ = nullptr; }

    struct Impl;
    Impl* impl() const { return impl_; }
    // Rebuild the shape after a change of its parameters.
    void rebuild();

protected:
    friend class BulletPhysics;
    bool trigger_ = false;
    Vec3 center_{};
    float friction_ = 0.6f;
    float bounciness_ = 0.f;
    Impl* impl_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    static void describe(ClassBuilder<BoxCollider>& c);

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    static void describe(ClassBuilder<SphereCollider>& c);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }   // total, along `direction`
    int direction() const { return direction_; }   // 0 x, 1 y, 2 z
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    static void describe(ClassBuilder<CapsuleCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// Triangles of a generated mesh: its own `mesh` description, or when that is empty, the
// mesh of the renderer on the same object. Non-convex keeps holes (static or kinematic
// use); convex takes the hull.
class MeshCollider final : public Collider {
public:
    bool convex() const { return convex_; }
    void setConvex(bool on);
    const MeshDesc& mesh() const { return mesh_; }
    void setMesh(const MeshDesc& d);
    static void describe(ClassBuilder<MeshCollider>& c);

private:
    bool convex_ = false;
    MeshDesc mesh_;
};

// Height-field terrain from a terrain mesh description (own, or the renderer's).
class TerrainCollider final : public Collider {
public:
    const MeshDesc& mesh() const { return mesh_; }
    void setMesh(const MeshDesc& d);
    static void describe(ClassBuilder<TerrainCollider>& c);

private:
    MeshDesc mesh_;
};

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir, sidewaysDir;
    // Speeds (units/s) at which the tyre slides over the ground along each direction.
    float forwardSlip = 0, sidewaysSlip = 0;
    float force = 0;   // suspension force of the contact in newtons (0 when touching nothing)
    Ref<Collider> collider;
};

// A ray-cast suspension wheel on the body of its object or an ancestor. The wheel hangs
// down along the body's local -y from `center` (a point in the wheel object's space); the
// spring is relaxed at full extension (`suspensionDistance` below the centre) and pushes
// with `spring` newtons per metre of compression plus `damper` per metre per second.
class WheelCollider final : public Component {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d);
    float spring() const { return spring_; }
    void setSpring(float s) { spring_ = s; }
    float damper() const { return damper_; }
    void setDamper(float d) { damper_ = d; }
    // Friction coefficients of the tyre along and across its rolling direction.
    float forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(float f) { forwardFriction_ = f; }
    float sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(float f) { sidewaysFriction_ = f; }
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float t);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float t);
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees);
    bool isGrounded() const;
    // False (and a zeroed hit) when the wheel touches nothing.
    bool getGroundHit(WheelHit& hit) const;
    // World pose of the visible wheel after suspension and spin.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* attachedRigidbody() const;

    static void describe(ClassBuilder<WheelCollider>& c);
    void onActivated() override;
    void onDeactivated() override;
    void onDestroyed() override;
    void onCopied() override { impl_ = nullptr; }

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend class BulletPhysics;
    Vec3 center_{};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000.f;
    float damper_ = 4500.f;
    float forwardFriction_ = 1.f;
    float sidewaysFriction_ = 1.f;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;
    Impl* impl_ = nullptr;
};

// World queries, reached through World::physics().
class Physics {
public:
    virtual ~Physics() = default;
    // First hit along the ray within maxDistance on the layers of `mask`; trigger volumes
    // are not hit. `direction` need not be unit length.
    virtual bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastMask) = 0;
    virtual Vec3 gravity() const = 0;
};

}  // namespace eng
