// Ray-cast wheels: each step a ray from the suspension top finds the ground, and a spring,
// a damper and tyre friction push on the body as impulses before Bullet's step.
#include <algorithm>
#include <cmath>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace eng {

namespace {
constexpr float kRadToDeg = 57.2957795f;
constexpr float kDegToRad = 0.0174532925f;
constexpr float kTwoPi = 6.28318531f;
}  // namespace

// --- the system's side -----------------------------------------------------------------

void BulletPhysics::attachWheel(WheelCollider::Impl& w) {
    w.pending = false;
    RigidBody::Impl* owner = ownerOf(*w.comp);
    w.owner = owner;
    Transform& t = *w.xf;
    w.seenVersion = t.poseVersion();
    // Starts fully extended; the next step's ray sets the real length.
    w.length = std::max(0.f, w.comp->suspensionDistance());
    w.grounded = false;
    w.force = 0;
    if (!owner) return;
    // The suspension top in the body's own frame, taken once here, so stepWheels only has to
    // multiply it by the body's current pose.
    w.hardLocal = poseOf(owner->comp->transform()).inverse() * toBt(t.transformPoint(w.comp->center()));
    // Kept sorted by id, so the impulses are applied in the same order whatever order the wheels
    // were attached in.
    auto it = std::lower_bound(owner->wheels.begin(), owner->wheels.end(), &w,
                               [](const WheelCollider::Impl* a, const WheelCollider::Impl* b) { return a->id < b->id; });
    owner->wheels.insert(it, &w);
    refreshActivation(*owner);
}

void BulletPhysics::detachWheel(WheelCollider::Impl& w) {
    RigidBody::Impl* owner = w.owner;
    w.owner = nullptr;
    w.grounded = false;
    w.force = 0;
    if (!owner) return;
    auto it = std::find(owner->wheels.begin(), owner->wheels.end(), &w);
    if (it != owner->wheels.end()) owner->wheels.erase(it);
    refreshActivation(*owner);
}

// Works body by body in three passes: rays find the ground and count the grounded wheels, forces
// are worked out and queued, then the queue is applied. The count must be complete before the
// second pass, which divides by it.
void BulletPhysics::stepWheels(float dt) {
    for (RigidBody::Impl* b : bodies_) {
        if (b->wheels.empty() || !b->built) continue;
        btRigidBody& rb = *b->rb;
        btTransform pose = b->objectPose();
        const btMatrix3x3& basis = pose.getBasis();
        btVector3 up = basis.getColumn(1), ahead = basis.getColumn(2);
        btVector3 down = -up;
        btVector3 com = rb.getCenterOfMassPosition();

        // Ground under each wheel.
        int grounded = 0;
        for (WheelCollider::Impl* w : b->wheels) {
            const WheelCollider& wc = *w->comp;
            float travel = std::max(0.f, wc.suspensionDistance());
            float radius = std::max(0.f, wc.radius());
            btVector3 top = pose * w->hardLocal;
            float reach = travel + radius;
            RayQuery q;
            q.skip = b;
            if (reach > 0) q.cast(solidTree_, top, top + down * reach);
            w->grounded = q.hit != nullptr;
            w->forwardSlip = w->sidewaysSlip = 0;
            if (!w->grounded) {
                w->length = travel;
                w->force = 0;
                w->ground.reset();
                // One percent is lost per step, not per second: after 100 steps in the air about
                // 37% of the rate is left.
                w->spinRate *= 0.99f;
                continue;
            }
            ++grounded;
            float dist = q.fraction * reach;
            // The ray covers travel plus radius. With travel 0.3 and radius 0.4, a hit at fraction
            // 0.8 is 0.56 down and leaves a length of 0.16; a hit nearer than the radius counts as
            // fully compressed, length 0.
            w->length = std::clamp(dist - radius, 0.f, travel);
            w->point = top + down * dist;
            w->normal = q.normal;
            w->ground.reset(q.hit->comp);
        }
        // Also keeps the divisions by the grounded count below away from zero.
        if (!grounded) continue;

        // Spring, damper and tyre friction, all from the velocities before any wheel acts.
        bool pushes = b->dynamic();
        pushes_.clear();
        for (WheelCollider::Impl* w : b->wheels) {
            if (!w->grounded) continue;
            const WheelCollider& wc = *w->comp;
            float travel = std::max(0.f, wc.suspensionDistance());
            // Floored above zero, unlike in the ray pass, because torques and speeds are divided
            // by it.
            float radius = std::max(1e-3f, wc.radius());
            Collider* groundCol = w->ground.get();
            RigidBody::Impl* groundBody = groundCol && groundCol->impl() ? groundCol->impl()->owner : nullptr;
            // Speeds are taken relative to the ground, so a wheel standing on a moving platform
            // does not count as sliding. Ground without a body counts as still.
            auto groundVelocity = [&](const btVector3& p) {
                if (!groundBody) return btVector3(0, 0, 0);
                return groundBody->rb->getVelocityInLocalPoint(p - groundBody->rb->getCenterOfMassPosition());
            };
            // The suspension's own motion: velocities before this step's gravity and forces,
            // so that a resting body's springs, not its dampers, carry the load.
            btVector3 top = pose * w->hardLocal;
            btVector3 vTop = b->startVelocity + b->startSpin.cross(top - com) - groundVelocity(top);
            float closing = vTop.dot(down);   // > 0 while the suspension compresses
            float springForce = wc.spring() * (travel - w->length);
            float damperForce = wc.damper() * closing;
            if (pushes) {
                // An explicit damper overshoots on a light body: never more than stops it.
                float effMass = 1 / rb.computeImpulseDenominator(top, down);
                // The force that would cancel the closing speed within one step, split among the
                // grounded wheels: effective mass 200, speed 0.5, four wheels and a step of 0.02
                // give 1250.
                float limit = effMass * std::fabs(closing) / (float(grounded) * dt);
                damperForce = std::clamp(damperForce, -limit, limit);
            }
            // A fast rebound can make the damper term outweigh the spring; the floor keeps the
            // wheel from pulling the body towards the ground.
            float force = std::max(0.f, springForce + damperForce);
            w->force = force;

            const btVector3& n = w->normal;
            btVector3 f = quatRotate(btQuaternion(up, wc.steerAngle() * kDegToRad), ahead);
            // Drops the part along the normal, so that drive and braking act within the ground
            // plane.
            f -= n * n.dot(f);
            f = f.length2() > 1e-8f ? f.normalized() : basis.getColumn(2);
            btVector3 s = n.cross(f).normalized();
            w->forward = f;
            w->sideways = s;
            // Friction uses the body's present velocity, not the start-of-step velocity the
            // suspension uses.
            btVector3 vc = rb.getVelocityInLocalPoint(w->point - com) - groundVelocity(w->point);
            float vf = vc.dot(f), vs = vc.dot(s);
            // The wheel is taken to roll without slipping: 10 forward at radius 0.4 gives 25
            // radians per second.
            w->spinRate = vf / radius;
            // A body that is not dynamic still gets its wheels' force, directions and spin
            // reported, but receives no impulse and gives none to the ground.
            if (!pushes) continue;

            // Sideways grip cancels the slide (shared among the wheels on the ground).
            float js = -vs / (rb.computeImpulseDenominator(w->point, s) * float(grounded));
            float jf = wc.motorTorque() / radius * dt;
            if (wc.brakeTorque() > 0) {
                float maxBrake = wc.brakeTorque() / radius * dt;
                // The impulse that would bring this wheel's share of the forward motion to rest.
                // Clamping it to the brake's strength means braking alone slows the body but does
                // not drive it backwards.
                float stop = -vf / (rb.computeImpulseDenominator(w->point, f) * float(grounded));
                jf += std::clamp(stop, -maxBrake, maxBrake);
            }
            // Friction ellipse: what the tyre can pass on for this load.
            float maxF = std::max(0.f, wc.forwardFriction()) * force * dt;
            float maxS = std::max(0.f, wc.sidewaysFriction()) * force * dt;
            auto share = [](float j, float limit) {
                // No impulse costs nothing even with a zero limit, which avoids 0/0; any other
                // impulse against a zero limit gets a huge demand and is scaled to practically
                // nothing.
                if (j == 0) return 0.f;
                return limit > 0 ? (j / limit) * (j / limit) : 1e30f;
            };
            float demand = share(jf, maxF) + share(js, maxS);
            if (demand > 1) {
                // Scales both parts alike, keeping their direction. Impulses 120 and 160 against
                // limits of 100 give a demand of 1.44 + 2.56 = 4, so k is 0.5 and 60 and 80
                // remain, exactly on the ellipse.
                float k = 1 / std::sqrt(demand);
                jf *= k;
                js *= k;
                // Slip is the share of the speed that grip could not deal with; within the ellipse
                // it stays at the 0 set in the ray pass.
                w->forwardSlip = vf * (1 - k);
                w->sidewaysSlip = vs * (1 - k);
            }
            btVector3 impulse = n * (force * dt) + f * jf + s * js;
            // Only a dynamic body in the world takes the opposite push; other ground is treated as
            // immovable.
            btRigidBody* other = groundBody && groundBody->dynamic() && groundBody->inWorld ? groundBody->rb.get() : nullptr;
            pushes_.push_back({other, impulse, w->point});
        }
        // Applied only now, because an impulse changes the velocities the other wheels' forces are
        // worked out from.
        for (const WheelPush& p : pushes_) {
            rb.applyImpulse(p.impulse, p.point - com);
            if (p.ground) {
                p.ground->applyImpulse(-p.impulse, p.point - p.ground->getCenterOfMassPosition());
                // A sleeping body would not move under the impulse.
                p.ground->activate();
            }
        }
        pushes_.clear();
    }
    // Runs over all the system's wheels, so those in the air keep turning too. The remainder keeps
    // the angle small, where a float is still precise.
    for (WheelCollider::Impl* w : wheels_) w->spin = std::fmod(w->spin + w->spinRate * dt, kTwoPi);
}

// --- the component ---------------------------------------------------------------------

void WheelCollider::describe(ClassBuilder<WheelCollider>& c) {
    c.field("center", &WheelCollider::center_)
        .field("radius", &WheelCollider::radius_)
        .field("suspensionDistance", &WheelCollider::suspensionDistance_)
        .field("spring", &WheelCollider::spring_)
        .field("damper", &WheelCollider::damper_)
        .field("forwardFriction", &WheelCollider::forwardFriction_)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction_)
        .field("motorTorque", &WheelCollider::motorTorque_)
        .field("brakeTorque", &WheelCollider::brakeTorque_)
        .field("steerAngle", &WheelCollider::steerAngle_);
}

void WheelCollider::onActivated() {
    if (BulletPhysics* s = bulletOf(world())) s->activate(*this);
}
void WheelCollider::onDeactivated() {
    if (impl_) impl_->sys->deactivate(*this);
}
void WheelCollider::onDestroyed() {
    if (impl_) impl_->sys->deactivate(*this);
}

void WheelCollider::setCenter(Vec3 c) {
    center_ = c;
    // The centre is baked into hardLocal when the wheel is attached, so a change must be reported.
    // Radius, travel and steering are read afresh each step and need no notice.
    if (impl_) impl_->sys->wheelChanged(*this);
}
void WheelCollider::setRadius(float r) { radius_ = r; }
void WheelCollider::setSuspensionDistance(float d) { suspensionDistance_ = d; }

void WheelCollider::setMotorTorque(float t) {
    // Wakes the body only when the torque changes, so setting the same value every frame does not
    // keep a resting vehicle awake.
    if (t != motorTorque_ && impl_ && impl_->owner) impl_->owner->rb->activate();
    motorTorque_ = t;
}
void WheelCollider::setBrakeTorque(float t) { brakeTorque_ = t; }
void WheelCollider::setSteerAngle(float degrees) { steerAngle_ = degrees; }

bool WheelCollider::isGrounded() const { return impl_ && impl_->grounded; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // Cleared first, so a caller that ignores a false result reads defaults and not an older hit.
    // The values are those of the last wheel step.
    hit = WheelHit{};
    if (!impl_ || !impl_->grounded) return false;
    const Impl& w = *impl_;
    hit.point = toEng(w.point);
    hit.normal = toEng(w.normal);
    hit.forwardDir = toEng(w.forward);
    hit.sidewaysDir = toEng(w.sideways);
    hit.forwardSlip = w.forwardSlip;
    hit.sidewaysSlip = w.sidewaysSlip;
    hit.force = w.force;
    hit.collider = w.ground;
    return true;
}

// The hub hangs below the suspension top by the current length. Rotations apply from the right:
// spin about the axle first, then steering, then the body's rotation. A wheel without an owner
// gets its plain transform, with no steering or spin.
void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    if (!impl_ || !impl_->owner) {
        position = transform().transformPoint(center_);
        rotation = transform().rotation();
        return;
    }
    const Impl& w = *impl_;
    const RigidBody::Impl& b = *w.owner;
    btTransform pose = b.built ? b.objectPose() : poseOf(b.comp->transform());
    btVector3 top = pose * w.hardLocal;
    position = toEng(top - pose.getBasis().getColumn(1) * w.length);
    rotation = toEng(pose.getRotation()) * angleAxis(steerAngle_, Vec3::up()) *
               angleAxis(w.spin * kRadToDeg, Vec3::right());
}

RigidBody* WheelCollider::attachedRigidbody() const {
    if (impl_ && impl_->owner) return impl_->owner->comp;
    // Without an attached owner, the body is looked up through the object hierarchy instead.
    return object().getInParent<RigidBody>();
}

}  // namespace eng
