// One flight step of Level_01 with all its scripts, beside the bare physics step of the
// same world and the aircraft's own flight step; heap allocations per steady-state step.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"
#include "flight/Aviao2.h"
#include "state/shared_state.h"

namespace {

// Frames between rewinds.
constexpr int kStretch = 1000;

// Level_01 under the autopilot, 30 s into the flight (over the first hills). Every so
// often the aircraft is put back where it was, so the benchmark always measures flight.
struct Flight {
    Flight() : world(services()) {
        eng::debugLog().setEcho(nullptr);
        if (!world.loadSceneNow("Level_01")) std::abort();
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
        for (int i = 0; i < kStretch; ++i) world.frame(double(world.fixedDeltaTime()));
    }
    static eng::WorldServices services() {
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
        s.store = eng::openMemoryStore();
        s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
        return s;
    }
    // Back to the recorded moment, the tank included: a flight that ran dry would stall,
    // crash and measure the wreck instead.
    void rewind() {
        pontuacao_static::combustivel = fuel;
        Colidiu::semCombustivel = dry;
        aircraft->transform().setPositionAndRotation(position, rotation);
        body->setVelocity(velocity);
        body->setAngularVelocity({});
        world.frame(double(world.fixedDeltaTime()));
    }
    eng::World world;
    eng::Object* aircraft;
    eng::RigidBody* body;
    Aviao2* aviao;
    eng::Vec3 position, velocity;
    eng::Quat rotation;
    float fuel;
    bool dry;
};

Flight& flight() {
    static Flight f;
    return f;
}

// Runs `one` per iteration, rewinding the flight every kStretch iterations outside the timing.
template <class F>
void measure(benchmark::State& state, F one) {
    Flight& f = flight();
    f.rewind();
    long long counted = 0, iterations = 0;
    int sinceRewind = 0;
    for (auto _ : state) {
        if (++sinceRewind == kStretch) {
            state.PauseTiming();
            f.rewind();
            sinceRewind = 0;
            state.ResumeTiming();
        }
        long long before = fg::allocationCount();
        one(f);
        counted += fg::allocationCount() - before;
        ++iterations;
    }
    state.counters["allocs/step"] = double(counted) / double(iterations ? iterations : 1);
    state.counters["z"] = f.aircraft->transform().position().z;
}

// A frame with exactly one physics step: every script's step and frame work, the
// simulation, contacts and triggers, visibility of the scene's renderers.
void BM_Level01FlightFrame(benchmark::State& state) {
    measure(state, [](Flight& f) { f.world.frame(double(f.world.fixedDeltaTime())); });
}
BENCHMARK(BM_Level01FlightFrame);

// The physics alone on the same world: simulation and the contact and trigger scan.
void BM_Level01BarePhysicsStep(benchmark::State& state) {
    measure(state, [](Flight& f) {
        f.world.physicsSystem()->step(f.world.fixedDeltaTime());
        f.world.physicsSystem()->deliverEvents();
    });
}
BENCHMARK(BM_Level01BarePhysicsStep);

// The aircraft's own flight step (seven rays, forces, attitude), without the simulation.
void BM_Level01Aviao2Step(benchmark::State& state) {
    measure(state, [](Flight& f) { f.aviao->onStep(); });
}
BENCHMARK(BM_Level01Aviao2Step);

}  // namespace
BENCHMARK_MAIN();
