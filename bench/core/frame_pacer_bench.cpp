// What an idle paced frame costs the CPU: a loop with no work waiting for each 60 Hz
// deadline. CPU per iteration is the thread's own time spent waiting (the system's sleep
// plus the short yielding wait at the end); real time per iteration should be one refresh.
// `late_us` is how far past its deadline the wait returned, on average.
#include <benchmark/benchmark.h>

#include "engine/core/frame_pacer.h"

namespace {

void BM_PacedIdleFrame(benchmark::State& state) {
    eng::FramePacer pacer(60);
    using Clock = eng::FramePacer::Clock;
    double lateUs = 0;
    for (auto _ : state) {
        const Clock::time_point deadline = pacer.next(Clock::now());
        eng::sleepUntil(deadline);
        lateUs += std::chrono::duration<double, std::micro>(Clock::now() - deadline).count();
    }
    state.counters["late_us"] = benchmark::Counter(lateUs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PacedIdleFrame)->Iterations(120)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
