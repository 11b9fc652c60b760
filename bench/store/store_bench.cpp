// Per-call cost of the store's per-frame reads and writes, and of a flush with and
// without changes on a real file. "allocs/op" counts global operator new calls.
#include "engine/store.h"
#include "support/alloc_counter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A store file in a fresh temp folder holding the game's full set of keys, flushed.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fg-store-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern then holds the folder's real name. This
        // has to come before the open, since path() is built from dir_.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        store = eng::openSqliteStore(path());
        store->setInt("Moedas", 1200);
        store->setInt("Medalhas", 9);
        // With the 8 levels (the first three set to 1) and the 11 getAviao keys, the file ends up
        // with 25 keys in all.
        for (int i = 1; i <= 8; ++i) store->setInt("Level_0" + std::to_string(i), i < 4 ? 1 : 0);
        for (int i = 0; i <= 10; ++i) store->setInt("getAviao" + std::to_string(i), i % 2);
        store->setText("CenaEscolhida", "Level_03");
        store->setInt("Idioma", 2);
        store->setFloat("SFXvolume", 0.8f);
        store->setFloat("MusicaVolume", 0.6f);
        // Leaves nothing pending, so the first flush inside a benchmark does not pay for these
        // writes.
        store->flush();
    }
    ~BenchStore() {
        // Closes the store before its folder is removed; left to the member's own destruction,
        // that would happen only after this body.
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_ + "/progress.db"; }
    std::unique_ptr<eng::Store> store;

private:
    std::string dir_;
};

// Call it after the loop, when iterations() is final, with a count taken once the BenchStore is
// built; otherwise the setup's own writes would be averaged in.
void countAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/op"] = benchmark::Counter(double(fg::allocationCount() - before) / double(state.iterations()));
}

void BM_GetIntExisting(benchmark::State& state) {
    BenchStore b;
    const long long before = fg::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("Moedas"));
    countAllocations(state, before);
}
BENCHMARK(BM_GetIntExisting);

void BM_SetIntExistingSameValue(benchmark::State& state) {
    BenchStore b;
    const long long before = fg::allocationCount();
    // 2 is the value the constructor stored, so no iteration changes anything.
    for (auto _ : state) b.store->setInt("Idioma", 2);
    countAllocations(state, before);
}
BENCHMARK(BM_SetIntExistingSameValue);

void BM_SetIntExistingNewValue(benchmark::State& state) {
    BenchStore b;
    int32_t v = 0;
    const long long before = fg::allocationCount();
    // Counts up from 1, so each value differs from the one stored before it, the initial 1200
    // included. Nothing is flushed in the loop.
    for (auto _ : state) b.store->setInt("Moedas", ++v);
    countAllocations(state, before);
}
BENCHMARK(BM_SetIntExistingNewValue);

void BM_SetFloatExistingNewValue(benchmark::State& state) {
    BenchStore b;
    float v = 0.0f;
    const long long before = fg::allocationCount();
    for (auto _ : state) b.store->setFloat("SFXvolume", v += 0.001f);
    countAllocations(state, before);
}
BENCHMARK(BM_SetFloatExistingNewValue);

void BM_SetTextExistingNewValue(benchmark::State& state) {
    BenchStore b;
    const char* names[] = {"Level_01", "Level_02"};
    int i = 0;
    const long long before = fg::allocationCount();
    // The index goes 1, 0, 1, 0, giving Level_02 first and then Level_01 in turn. The constructor
    // stored Level_03, so even the first write is a change.
    for (auto _ : state) b.store->setText("CenaEscolhida", names[++i & 1]);
    countAllocations(state, before);
}
BENCHMARK(BM_SetTextExistingNewValue);

void BM_GetTextExisting(benchmark::State& state) {
    BenchStore b;
    const long long before = fg::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getText("CenaEscolhida"));
    countAllocations(state, before);
}
BENCHMARK(BM_GetTextExisting);

void BM_FlushNothingChanged(benchmark::State& state) {
    BenchStore b;
    // Read after the constructor's flush, so its commit stays out. The counter below is a total,
    // not an average: a single stray commit shows up however many iterations run.
    const int commits = b.store->diskCommits();
    const long long before = fg::allocationCount();
    for (auto _ : state) b.store->flush();
    countAllocations(state, before);
    state.counters["commits"] = double(b.store->diskCommits() - commits);
}
BENCHMARK(BM_FlushNothingChanged);

// The results screen's frame once the totals are stored: two same-value writes, a flush.
void BM_ResultsFrameUnchanged(benchmark::State& state) {
    BenchStore b;
    const int commits = b.store->diskCommits();
    for (auto _ : state) {
        // These two must match the values in the BenchStore constructor, or the first iteration
        // would have a real change to write.
        b.store->setInt("Moedas", 1200);
        b.store->setInt("Medalhas", 9);
        b.store->flush();
    }
    state.counters["commits"] = double(b.store->diskCommits() - commits);
}
BENCHMARK(BM_ResultsFrameUnchanged);

void BM_FlushOneChange(benchmark::State& state) {
    BenchStore b;
    int32_t v = 0;
    const int commits = b.store->diskCommits();
    for (auto _ : state) {
        b.store->setInt("Moedas", ++v);
        b.store->flush();
    }
    // kAvgIterations makes the library divide by the iteration count: 500 commits over 500
    // iterations are shown as 1.
    state.counters["commits"] = benchmark::Counter(double(b.store->diskCommits() - commits),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlushOneChange)->Unit(benchmark::kMicrosecond);

void BM_FlushWipeAndRewrite(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) {
        // The full set of keys is there only for the first wipe; later iterations find just the
        // one key written by the iteration before.
        b.store->deleteAll();
        b.store->setInt("Moedas", 1);
        b.store->flush();
    }
}
BENCHMARK(BM_FlushWipeAndRewrite)->Unit(benchmark::kMicrosecond);

// Start-up: open, check and load the file with the full set of keys.
void BM_OpenExistingFile(benchmark::State& state) {
    BenchStore b;
    // Closes the connection that filled the file, so each open below is the only one. The
    // BenchStore itself must stay alive, as its destructor deletes the file.
    b.store.reset();
    for (auto _ : state) {
        // The store is destroyed at the end of each iteration, so the time covers closing it as
        // well as opening it.
        auto s = eng::openSqliteStore(b.path());
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_OpenExistingFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
