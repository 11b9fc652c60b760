// The services most headless tests run a world with: the game's own content folder, a
// store in memory and real Bullet.
#pragma once

#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/store.h"
#include "engine/world.h"

namespace testsupport {

inline eng::WorldServices contentServices() {
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
    s.store = eng::openMemoryStore();
    s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    return s;
}

}  // namespace testsupport
