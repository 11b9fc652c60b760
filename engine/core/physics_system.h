// What the world asks of its physics implementation each step. Not for scripts.
#pragma once

#include <functional>
#include <memory>

#include "engine/physics.h"

namespace eng {

class World;

class PhysicsSystem : public Physics {
public:
    // One fixed step of `dt` seconds: bring bodies up to date with poses scripts set
    // (kinematic bodies follow their transforms), apply the step's forces, simulate,
    // write poses back to transforms, and gather the step's contact and trigger changes.
    virtual void step(float dt) = 0;
    // Delivers the notifications gathered by the last step, in a stable order, to the
    // components of both colliders' objects and of the objects carrying their bodies.
    virtual void deliverEvents() = 0;
    // Removes everything (scene unload).
    virtual void clear() = 0;
    // A scene was just built: shapes can be made now, at load, rather than in its first step.
    virtual void sceneBuilt() {}

    // Tools can watch every ray cast asked of this physics (a benchmark replays them).
    struct RayCall {
        Vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
    };
    std::function<void(const RayCall&)> rayWatcher;
};

// The Bullet implementation.
std::unique_ptr<PhysicsSystem> createBulletPhysics(World& world);

}  // namespace eng
