// The main menu's frame, with the scenario list shown and snapping: it reads the totals
// from the store and logs the choice every frame. Heap allocations per steady-state frame,
// goal 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/alloc_counter.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
    eng::debugLog().setEcho(nullptr);
    resetSharedState();
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/tests/main_menu/content");
    s.store = eng::openMemoryStore();
    s.store->setInt("Moedas", 12345);
    s.store->setInt("Medalhas", 67);
    s.store->setText("CenaEscolhida", "Level_03");
    auto w = std::make_unique<eng::World>(std::move(s));
    if (!w->loadSceneNow("Menu")) std::abort();
    w->frame(1.0 / 60);
    eng::Object* scenarios = w->find("UI/BotaoCenario");
    if (!scenarios || !w->ui().click(*scenarios)) std::abort();
    for (int i = 0; i < 120; ++i) w->frame(1.0 / 60);
    long long counted = 0, frames = 0;
    for (auto _ : state) {
        const long long before = fg::allocationCount();
        w->frame(1.0 / 60);
        counted += fg::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(counted) / double(frames ? frames : 1);
    w.reset();
    resetSharedState();
}
BENCHMARK(BM_MainMenuFrame);

}  // namespace
BENCHMARK_MAIN();
