// Level_01 on plain Bullet beside our own world: the same collision shapes at the same
// poses, the same bodies and wheels, stepped one step at a time with the rays our scripts
// cast in that step. Before each step the twin takes the moving bodies' state from ours,
// so both always simulate the same moment of the same flight.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/physics_system.h"

namespace eng {
class World;
}

namespace bench {

class LevelTwin {
public:
    // Mirrors what Bullet holds for `world` right now (its physics must be ours on Bullet).
    explicit LevelTwin(eng::World& world);
    ~LevelTwin();
    LevelTwin(const LevelTwin&) = delete;
    LevelTwin& operator=(const LevelTwin&) = delete;

    // Our bodies' poses and velocities into the twin (not part of its step).
    void follow();
    // The recorded rays, the wheels, the simulation and the contact scan a game would do.
    void step(float dt, const std::vector<eng::PhysicsSystem::RayCall>& rays);
    int rayHits() const;
    int contacts() const;
    size_t objectCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
