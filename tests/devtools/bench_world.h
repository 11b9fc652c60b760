// A headless World with Bullet on one of the developer test scenes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/world.h"
#include "support/content_services.h"

class BenchWorld {
public:
    explicit BenchWorld(const std::string& scene) : world(testsupport::contentServices()) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        EXPECT_TRUE(world.loadSceneFileNow(FG_SOURCE_DIR "/tests/devtools/scenes/" + scene + ".json"));
    }
    template <class T> T& script(const char* object) { return *world.find(object)->get<T>(); }
    eng::Transform& at(const char* object) { return world.find(object)->transform(); }
    // A frame of exactly one physics step.
    void step() { world.frame(double(world.fixedDeltaTime())); }

    eng::World world;
};
