// One flight step of Level_01 with all its scripts, beside the bare physics step of the
// same world and the aircraft's own flight step; heap allocations per steady-state step.
// The headless frame runs with the level's scenery once, twice and four times over: what
// nobody listens to must not cost a step anything. Level_08, the heaviest level headless
// (the most colliders, scripts and visibility listeners; about 1.5 times Level_01's
// instructions a frame), is flown the same way.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"

#include <memory>

#include "level01_flight.h"

namespace {

using bench::LevelFlight;

// The last flight lives to the end of the process on purpose: freed by the exit handlers it
// would outlive the host's object table.
LevelFlight& flight(const std::string& scene, int scenery) {
    static LevelFlight* f = nullptr;
    static std::string madeScene;
    static int made = 0;
    if (!f || made != scenery || madeScene != scene) {
        delete f;
        f = new LevelFlight(scene, scenery);
        made = scenery;
        madeScene = scene;
    }
    return *f;
}

// Runs `one` per iteration, rewinding the flight every kStretch iterations outside the timing.
template <class F>
void measure(benchmark::State& state, const std::string& scene, int scenery, F one) {
    LevelFlight& f = flight(scene, scenery);
    f.rewind();
    long long counted = 0, iterations = 0;
    int sinceRewind = 0;
    for (auto _ : state) {
        if (++sinceRewind == bench::kStretch) {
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
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    state.counters["objects"] = double(all.size());
}

// A frame with exactly one physics step: every script's step and frame work, the
// simulation, contacts and triggers, visibility. game_per_wall: game seconds flown per
// second of wall time.
void flightFrame(benchmark::State& state, const std::string& scene) {
    measure(state, scene, int(state.range(0)), [](LevelFlight& f) { f.step(); });
    state.counters["game_per_wall"] =
        benchmark::Counter(double(state.iterations()) * 0.02, benchmark::Counter::kIsRate);
}
void BM_Level01FlightFrame(benchmark::State& state) { flightFrame(state, "Level_01"); }
BENCHMARK(BM_Level01FlightFrame)->ArgName("scenery")->Arg(1)->Arg(2)->Arg(4);

void BM_Level08FlightFrame(benchmark::State& state) { flightFrame(state, "Level_08"); }
BENCHMARK(BM_Level08FlightFrame)->ArgName("scenery")->Arg(1)->Arg(2)->Arg(4);

// The physics alone on the same world: simulation and the contact and trigger scan.
void BM_Level01BarePhysicsStep(benchmark::State& state) {
    measure(state, "Level_01", 1, [](LevelFlight& f) {
        f.world.physicsSystem()->step(f.world.fixedDeltaTime());
        f.world.physicsSystem()->deliverEvents();
    });
}
BENCHMARK(BM_Level01BarePhysicsStep);

// The aircraft's own flight step (seven rays, forces, attitude), without the simulation.
void BM_Level01Aviao2Step(benchmark::State& state) {
    measure(state, "Level_01", 1, [](LevelFlight& f) { f.aviao->onStep(); });
}
BENCHMARK(BM_Level01Aviao2Step);

// The first frame after Level_01 is loaded (one physics step): the shapes, the first
// contacts and every script's first-frame work. The load itself is not timed.
void BM_Level01FirstStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>(bench::levelServices());
        eng::debugLog().setEcho(nullptr);
        if (!world->loadSceneNow("Level_01")) std::abort();
        state.ResumeTiming();
        world->frame(double(world->fixedDeltaTime()));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level01FirstStep)->Iterations(5)->Unit(benchmark::kMillisecond);

// The first physics step Level_01's world takes after its load (first pairs, contacts,
// notifications), in a frame of its own: an untimed frame of no time ran the scripts'
// first-frame work before it.
void BM_Level01FirstPhysicsStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>(bench::levelServices());
        eng::debugLog().setEcho(nullptr);
        if (!world->loadSceneNow("Level_01")) std::abort();
        world->frame(0);
        state.ResumeTiming();
        world->frame(double(world->fixedDeltaTime()));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level01FirstPhysicsStep)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
