// Packing pictures into an 8192 x 8192 atlas with 2 pixels between them: the time of one
// packing and its heap allocations (a few buffers of nodes and rectangles, never pixels).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/atlas.h"
#include "support/alloc_counter.h"

namespace {

std::vector<eng::PixelSize> pictures(int count) {
    std::vector<eng::PixelSize> sizes;
    for (int i = 0; i < count; ++i) sizes.push_back({64 + (i * 37) % 700, 64 + (i * 53) % 500});
    return sizes;
}

void PackAtlas(benchmark::State& state) {
    const auto sizes = pictures(int(state.range(0)));
    std::vector<eng::PixelRect> rects;
    long long allocations = 0, packs = 0;
    for (auto _ : state) {
        const long long before = fg::allocationCount();
        benchmark::DoNotOptimize(eng::packAtlas(sizes, 2, 8192, rects));
        allocations += fg::allocationCount() - before;
        ++packs;
    }
    state.counters["allocs/pack"] = double(allocations) / double(packs);
}
BENCHMARK(PackAtlas)->Arg(16)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
