// A level-sized scene stepped with Bullet directly, with nothing of ours in between: the
// yardstick this benchmark measures our physics layer against.
#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace bench {

using eng::MeshDesc;
using eng::Quat;
using eng::Vec3;

struct BoxLayout {
    Vec3 position;
    Quat rotation;
    Vec3 size{1, 1, 1};
    float mass = 0;   // 0: static
    bool kinematic = false;
    bool trigger = false;
};

struct WheelLayout {
    Vec3 center;   // in the vehicle's frame
    float radius = 0.3f, suspension = 0.3f, spring = 35000, damper = 4500, motorTorque = 0;
};

struct RaySpec {
    Vec3 origin;      // in the vehicle's frame
    Vec3 direction;   // world axes
    float length = 10000;
    unsigned mask = ~0u;
};

struct BenchLayout {
    MeshDesc ground;
    std::vector<BoxLayout> statics;
    std::vector<BoxLayout> bodies;
    // The vehicle: a body of a fuselage and a wing box, on wheels, casting rays.
    Vec3 vehiclePosition;
    float vehicleMass = 1000;
    Vec3 fuselage{1, 1, 4}, wing{6, 0.2f, 1};
    std::vector<WheelLayout> wheels;
    std::vector<RaySpec> rays;
};

class RawBulletWorld {
public:
    explicit RawBulletWorld(const BenchLayout& layout);
    ~RawBulletWorld();
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    // The rays, then one simulation step.
    void step(float dt);
    Vec3 vehiclePosition() const;
    int rayHits() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Counts Bullet's own heap allocations (it does not use operator new) from now on.
void countBulletAllocations();
long long bulletAllocations();

}  // namespace bench
