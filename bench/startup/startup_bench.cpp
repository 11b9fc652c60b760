// Start-up to the first presented frame: the real `flight` binary (--quit-after 0 shows one
// frame and quits) against a bare SDL2 + OpenGL window that shows one cleared frame, launched
// in turn, so both see the same machine load. Each time runs from the launch to the byte the
// program writes to its --ready-fd pipe after its first swap. Counters: the medians of both,
// the median of the runs' ratios (the goal is ratio <= 2), and the medians to the exit.
// The sound runs either on OpenAL Soft's null backend (what tests and CI use: nobody hears
// it) or on its wave backend writing to /dev/null (a device that is heard, as on a player's
// machine). Mesa keeps the shaders it compiled in an on-disk cache, llvmpipe's included:
// each run has its own, either warmed by one launch of both programs first (any later
// launch on a player's machine) or empty at every launch (the first launch after an
// install or a driver update). Needs a display (xvfb-run). FG_FLIGHT_BINARY in the
// environment names another build's `flight` to launch instead (it must take --ready-fd).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Sound { NullBackend, WaveBackend };
enum class ShaderCache { Warm, Empty };

const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
        fs::create_directories(d);
        std::ofstream(d / "alsoft.conf") << "[wave]\nfile=/dev/null\n";
        return d;
    }();
    return dir;
}

std::vector<std::string> environmentFor(Sound sound, const fs::path& shaderCache) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ALSOFT_DRIVERS=", 0) == 0 || entry.rfind("ALSOFT_CONF=", 0) == 0 ||
            entry.rfind("MESA_SHADER_CACHE", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
    if (sound == Sound::NullBackend) {
        env.emplace_back("ALSOFT_DRIVERS=null");
    } else {
        env.emplace_back("ALSOFT_DRIVERS=wave");
        env.push_back("ALSOFT_CONF=" + (scratch() / "alsoft.conf").string());
    }
    return env;
}

struct Launch {
    double shownMs = -1;   // the launch to the first presented frame
    double exitMs = -1;    // the launch to the exit
    bool ok() const { return shownMs >= 0 && exitMs >= 0; }
};

constexpr int kReadyFd = 3;   // where the child finds the readiness pipe

// Runs the program to its end; the ready byte marks its first presented frame. Not ok when
// it never showed one or did not exit with 0.
Launch launch(std::vector<std::string> args, const std::vector<std::string>& env) {
    args.push_back("--ready-fd");
    args.push_back(std::to_string(kReadyFd));
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int ready[2];
    if (pipe(ready) != 0) return {};
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&io, ready[0]);   // first: it may be kReadyFd itself
    posix_spawn_file_actions_adddup2(&io, ready[1], kReadyFd);
    if (ready[1] != kReadyFd) posix_spawn_file_actions_addclose(&io, ready[1]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    close(ready[1]);
    Launch result;
    if (spawned != 0) {
        close(ready[0]);
        return result;
    }
    auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    char byte = 0;
    ssize_t got = 0;
    while ((got = read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    if (got == 1) result.shownMs = since();
    close(ready[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) result.exitMs = since();
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_StartUp(benchmark::State& state, const char* scene, Sound sound, ShaderCache cache) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const fs::path shaders = scratch() / "shader_cache";
    fs::remove_all(shaders);
    const auto env = environmentFor(sound, shaders);
    const fs::path store = scratch() / "progress.db";
    const char* other = std::getenv("FG_FLIGHT_BINARY");   // another build's game, to compare
    const std::vector<std::string> game = {other ? other : FG_FLIGHT_BINARY, "--scene", scene, "--quit-after", "0",
                                           "--store", store.string()};
    const std::vector<std::string> bare = {FG_BARE_WINDOW_BINARY};
    std::vector<double> gameMs, bareMs, ratios, gameExitMs, bareExitMs;
    if (cache == ShaderCache::Warm) {
        fs::remove(store);
        if (!launch(game, env).ok() || !launch(bare, env).ok()) {
            state.SkipWithError("the launch that warms the shader cache failed");
            return;
        }
    }
    bool gameFirst = false;
    for (auto _ : state) {
        fs::remove(store);   // every run starts as a fresh installation
        if (cache == ShaderCache::Empty) fs::remove_all(shaders);
        Launch g, b;
        if (gameFirst) {
            g = launch(game, env);
            b = launch(bare, env);
        } else {
            b = launch(bare, env);
            g = launch(game, env);
        }
        gameFirst = !gameFirst;
        if (!g.ok() || !b.ok()) {
            state.SkipWithError(!g.ok() ? "flight did not show a frame and quit" : "the bare window did not show a frame");
            return;
        }
        state.SetIterationTime(g.shownMs / 1000);
        gameMs.push_back(g.shownMs);
        bareMs.push_back(b.shownMs);
        ratios.push_back(g.shownMs / b.shownMs);
        gameExitMs.push_back(g.exitMs);
        bareExitMs.push_back(b.exitMs);
    }
    state.counters["flight_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(ratios);
    state.counters["flight_exit_ms"] = median(gameExitMs);
    state.counters["bare_exit_ms"] = median(bareExitMs);
}

// Level_04 is the slowest of the levels to start: the largest terrain grid with the most
// hills.
constexpr int kRuns = 15;
#define FG_STARTUP(name, scene, sound, cache)                                          \
    BENCHMARK_CAPTURE(BM_StartUp, name, scene, Sound::sound, ShaderCache::cache)         \
        ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond)
FG_STARTUP(Level_01_null_audio, "Level_01", NullBackend, Warm);
FG_STARTUP(Level_01_heard_audio, "Level_01", WaveBackend, Warm);
FG_STARTUP(Menu_heard_audio, "Menu", WaveBackend, Warm);
FG_STARTUP(Level_04_null_audio, "Level_04", NullBackend, Warm);
FG_STARTUP(Level_04_heard_audio, "Level_04", WaveBackend, Warm);
FG_STARTUP(Menu_heard_audio_first_launch, "Menu", WaveBackend, Empty);
FG_STARTUP(Level_01_null_audio_first_launch, "Level_01", NullBackend, Empty);
FG_STARTUP(Level_04_null_audio_first_launch, "Level_04", NullBackend, Empty);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
