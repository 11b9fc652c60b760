// Our Level_01 step with every script beside plain Bullet stepping the same world with the
// same rays, interleaved step by step in one run: ours_us / raw_us is the price of our
// layer and the scripts over what Bullet itself must do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "../flight/level01_flight.h"
#include "level_twin.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_Level01TwinInterleaved(benchmark::State& state) {
    // Both live to the end of the process: freed by the exit handlers they would outlive
    // the host's object table.
    static bench::Level01Flight& f = *new bench::Level01Flight;
    static bench::LevelTwin& twin = *new bench::LevelTwin(f.world);
    std::vector<eng::PhysicsSystem::RayCall> rays;
    rays.reserve(64);
    eng::PhysicsSystem& physics = *f.world.physicsSystem();
    physics.rayWatcher = [&rays](const eng::PhysicsSystem::RayCall& r) { rays.push_back(r); };
    f.rewind();
    const float dt = f.world.fixedDeltaTime();
    double ours = 0, raw = 0, rayCount = 0, contacts = 0;
    int sinceRewind = 0;
    for (auto _ : state) {
        if (++sinceRewind == bench::kStretch) {
            f.rewind();
            sinceRewind = 0;
        }
        twin.follow();
        rays.clear();
        auto t0 = Clock::now();
        f.step();
        auto t1 = Clock::now();
        twin.step(dt, rays);
        auto t2 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
        ours += a;
        raw += b;
        rayCount += double(rays.size());
        contacts += twin.contacts();
        state.SetIterationTime(a + b);
    }
    physics.rayWatcher = nullptr;
    double n = double(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["raw_us"] = raw / n * 1e6;
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    state.counters["rays/step"] = rayCount / n;
    state.counters["twin_contacts"] = contacts / n;
    state.counters["twin_objects"] = double(twin.objectCount());
    state.counters["z"] = f.aircraft->transform().position().z;
}
BENCHMARK(BM_Level01TwinInterleaved)->UseManualTime()->Iterations(3000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
