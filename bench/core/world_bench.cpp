// Cost of the host's frame loop and lookups, and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

// A script with a little per-step and per-frame work, as a pickup or sensor has.
class Spinner : public eng::Component {
public:
    float speed = 3;
    void onStep() override { transform().rotate(eng::Vec3{0, speed, 0}, eng::Space::Self); }
    void onFrame() override {
        // buildWorld creates this object, so the lookup succeeds and the sign never flips; the
        // search itself is the per-frame work.
        if (world().find("Avião") == nullptr) speed = -speed;
    }
};

}  // namespace

FG_SCRIPT(Spinner) { c.field("speed", &Spinner::speed); }

namespace {

// Fills the world with 1002 objects: the two named ones and a grid 40 wide and 25 deep, 3 units
// apart. 250 of them carry a box and 100 a Spinner, with 50 carrying both (every 20th).
void buildWorld(eng::World& w) {
    eng::debugLog().setEcho(nullptr);
    w.createObject("Avião");
    auto& cam = w.createObject("Camera");
    cam.add<eng::Camera>();
    eng::MeshDesc box;
    box.shape = eng::MeshDesc::Shape::Box;
    for (int i = 0; i < 1000; ++i) {
        auto& o = w.createObject("obj" + std::to_string(i));
        // The division is between integers on purpose, to give whole rows: object 777 is in column
        // 17, row 19, at x 51 and z 57.
        o.transform().setPosition({float(i % 40) * 3, 0, float(i / 40) * 3});
        if (i % 4 == 0) o.add<eng::MeshRenderer>().setMesh(box);
        if (i % 10 == 0) o.add<Spinner>();
    }
    for (int i = 0; i < 120; ++i) w.frame(1.0 / 60);   // settle starts and visibility
}

void BM_Frame1000Objects100Scripts(benchmark::State& state) {
    eng::World w{eng::WorldServices{}};
    buildWorld(w);
    // Read after the world is built and settled, so set-up allocations stay out of the average.
    long long before = fg::allocationCount();
    long long frames = 0;
    for (auto _ : state) {
        w.frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(fg::allocationCount() - before) / double(frames);
}
BENCHMARK(BM_Frame1000Objects100Scripts);

void BM_FindByName(benchmark::State& state) {
    eng::World w{eng::WorldServices{}};
    buildWorld(w);
    int i = 0;
    for (auto _ : state) {
        // Alternates between an object created first and one created deep in the grid, so the time
        // is the mean of the two lookups.
        benchmark::DoNotOptimize(w.find(i++ % 2 ? "obj777" : "Avião"));
    }
}
BENCHMARK(BM_FindByName);

void BM_FindByPath(benchmark::State& state) {
    eng::World w{eng::WorldServices{}};
    buildWorld(w);
    // The pair is added after the grid, so both names come behind 1002 earlier objects.
    auto& parent = w.createObject("AviãoCrashed");
    w.createObject("Cockpit", &parent.transform());
    for (auto _ : state) benchmark::DoNotOptimize(w.find("AviãoCrashed/Cockpit"));
}
BENCHMARK(BM_FindByPath);

}  // namespace

BENCHMARK_MAIN();
