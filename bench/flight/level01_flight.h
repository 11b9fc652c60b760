// A level under the autopilot, 30 s into the flight (on Level_01, over the first hills),
// with every script: the world the flight and physics benchmarks measure. Every so often
// the aircraft is put back where it was, so a benchmark always measures flight. `scenery`
// > 1 adds that many copies of the level's plain scenery (objects with no script) beside
// the course.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"
#include "flight/Aviao2.h"
#include "state/shared_state.h"

namespace bench {

// Frames between rewinds.
constexpr int kStretch = 1000;

inline eng::WorldServices levelServices() {
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
    s.store = eng::openMemoryStore();
    s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    return s;
}

// Whether an object and everything under it is host parts only (meshes, colliders...).
inline bool plainScenery(const eng::Object& o) {
    for (const auto& c : o.components())
        if (!c->classInfo().builtIn) return false;
    for (const eng::Transform* k : o.transform().children())
        if (!plainScenery(k->object())) return false;
    return true;
}

// Copies of the plain scenery, each set shifted a terrain's width further east.
inline int addSceneryCopies(eng::World& world, int copies) {
    std::vector<eng::Object*> originals;
    for (eng::Object* o : world.roots())
        if (o->activeSelf() && plainScenery(*o)) originals.push_back(o);
    int made = 0;
    for (int k = 1; k <= copies; ++k)
        for (eng::Object* o : originals) {
            eng::Vec3 p = o->transform().position() + eng::Vec3{2600.f * float(k), 0, 0};
            if (world.instantiate(*o, p, o->transform().rotation())) ++made;
        }
    return made;
}

struct LevelFlight {
    explicit LevelFlight(const std::string& scene, int scenery = 1) : world(levelServices()) {
        eng::debugLog().setEcho(nullptr);
        world.setDrawsFrames(false);   // headless, as flight-sim runs it
        // As a fresh game: what an earlier flight in this process left in the class-wide
        // values (coins, fuel, flags) must not change this one.
        resetSharedState();
        if (!world.loadSceneNow(scene)) std::abort();
        if (scenery > 1) addSceneryCopies(world, scenery - 1);
        for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);
        Acelerar_Freiar_static::pilotoAutomatico = true;
        for (int i = 0; i < 30 * 60; ++i) world.frame(1.0 / 60);
        aircraft = world.find("Avião");
        body = aircraft->get<eng::RigidBody>();
        aviao = aircraft->get<Aviao2>();
        position = aircraft->transform().position();
        rotation = aircraft->transform().rotation();
        velocity = body->velocity();
        fuel = pontuacao_static::combustivel;
        dry = Colidiu::semCombustivel;
        // Fly the measured stretch once: what is picked up on it (and destroyed, which
        // allocates) is gone before anything is measured, so every measured frame is steady.
        rewind();
        for (int i = 0; i < kStretch; ++i) step();
    }
    // Back to the recorded moment, the tank included: a flight that ran dry would stall,
    // crash and measure the wreck instead.
    void rewind() {
        pontuacao_static::combustivel = fuel;
        Colidiu::semCombustivel = dry;
        aircraft->transform().setPositionAndRotation(position, rotation);
        body->setVelocity(velocity);
        body->setAngularVelocity({});
        step();
    }
    // A frame of exactly one physics step.
    void step() { world.frame(double(world.fixedDeltaTime())); }

    eng::World world;
    eng::Object* aircraft;
    eng::RigidBody* body;
    Aviao2* aviao;
    eng::Vec3 position, velocity;
    eng::Quat rotation;
    float fuel;
    bool dry;
};

struct Level01Flight : LevelFlight {
    explicit Level01Flight(int scenery = 1) : LevelFlight("Level_01", scenery) {}
};

}  // namespace bench
