// A headless World with Bullet on the scoring fixture course, and probes to fly through
// its objects: one physics step per frame, so a test counts steps.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"

inline std::string scoringScene(const std::string& name) {
    return std::string(FG_SOURCE_DIR) + "/tests/scoring/scenes/" + name + ".json";
}

class Course {
public:
    Course() : world(testsupport::contentServices()) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
        EXPECT_TRUE(world.loadSceneFileNow(scoringScene("percurso")));
        for (const char* p : {"CascoAviao", "Asa", "Pedra"}) parking_[p] = at(p).transform().position();
        step();   // first-frame work and the first visibility
    }
    ~Course() { resetSharedState(); }

    void step() { world.frame(double(world.fixedDeltaTime())); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void seconds(float s) { steps(int(s / world.fixedDeltaTime() + 0.5f)); }

    // Steps until `done` holds, at most `limit` steps; true when it held.
    template <class F> bool stepUntil(F done, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }

    eng::Object& at(const std::string& path) {
        eng::Object* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool exists(const std::string& path) const { return world.find(path) != nullptr; }

    // Probes fly along +z at this speed by default: 0.2 units a step, under the distance
    // from which the physics sweeps a body of their size between steps.
    static constexpr eng::Vec3 kAhead{0, 0, 10};

    // Flies `probe` from 8 units before `target` to 8 past it at `speed` units/s.
    void flyThrough(const std::string& probe, eng::Vec3 target, float speed = kAhead.z) {
        start(probe, target - eng::Vec3{0, 0, 8}, {0, 0, speed});
        steps(int(16 / (speed * 0.02f)) + 1);
        park(probe);
    }
    void start(const std::string& probe, eng::Vec3 from, eng::Vec3 velocity) {
        eng::Object& p = at(probe);
        p.transform().setPosition(from);
        p.get<eng::RigidBody>()->setVelocity(velocity);
    }
    // Back where it touches nothing.
    void park(const std::string& probe) {
        eng::Object& p = at(probe);
        p.transform().setPosition(parking_[probe]);
        p.get<eng::RigidBody>()->setVelocity({});
        step();
    }

    eng::World world;

private:
    std::map<std::string, eng::Vec3> parking_;
};
