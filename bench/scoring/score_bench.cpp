// The scorekeeper's and the localization's frame on the flight screen: in flight with a
// low, blinking tank, and at an outcome, where the totals are saved every frame. Heap
// allocations per steady-state frame, goal 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/alloc_counter.h"

namespace {

std::unique_ptr<eng::World> screen(bool outcome) {
    eng::debugLog().setEcho(nullptr);
    resetSharedState();
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
    s.store = eng::openMemoryStore();
    auto w = std::make_unique<eng::World>(std::move(s));
    if (!w->loadSceneFileNow(FG_SOURCE_DIR "/tests/scoring_results/scenes/placar.json")) std::abort();
    Aviao2_static::jogoIniciado = true;
    pontuacao_static::combustivel = 25;
    pontuacao_static::consumoInicial = 0;
    pontuacao_static::moedas = 12;
    Colidiu::vitoria = outcome;
    for (int i = 0; i < 120; ++i) w->frame(1.0 / 60);
    return w;
}

void run(benchmark::State& state, bool outcome) {
    auto w = screen(outcome);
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

void BM_ScoreScreenInFlight(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ScoreScreenInFlight);

void BM_ScoreScreenAtOutcome(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ScoreScreenAtOutcome);

}  // namespace
BENCHMARK_MAIN();
