// A headless World with real Bullet and the game's content, on a fixture scene of this
// folder; a frame is one physics step of 0.02 s unless a test asks for another length.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "support/content_services.h"

class CameraWorld {
public:
    explicit CameraWorld(const std::string& scene) : world(testsupport::contentServices()) {
        eng::debugLog().setEcho(nullptr);
        EXPECT_TRUE(world.loadSceneFileNow(std::string(FG_SOURCE_DIR) + "/tests/menu_cameras/scenes/" + scene + ".json"))
            << scene;
    }

    void step() { world.frame(double(world.fixedDeltaTime())); }
    void steps(int n) {
        for (int k = 0; k < n; ++k) step();
    }
    eng::Object& at(const std::string& path) {
        eng::Object* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T> T& component(const std::string& path) {
        T* c = at(path).get<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    eng::World world;
};
