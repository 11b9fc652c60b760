// Reading a level-sized scene file: a few thousand objects with meshes, references by
// path and template copies; alone, and built into a World.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene_desc.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

// Gives the reader each kind of value to fill: a reference to an object and one to a component,
// both written as paths in the JSON, beside a plain number and a vector.
class Follower : public eng::Component {
public:
    eng::Ref<eng::Object> target;
    eng::Ref<eng::MeshRenderer> part;
    float speed = 0;
    eng::Vec3 offset;
};

}  // namespace

// The quoted names are the keys that the JSON written by LevelFiles uses, so a field renamed here
// must be renamed there too.
FG_SCRIPT(Follower) {
    c.field("target", &Follower::target).field("part", &Follower::part).field("speed", &Follower::speed).field("offset", &Follower::offset);
}

namespace {

namespace fs = std::filesystem;

// Each section is 1 + 50 + 20 * 2 = 91 objects, and 40 of them make 3640. The section objects
// carry no renderer, which leaves 90 * 40 = 3600 renderers.
constexpr int kSections = 40, kPosts = 50, kCoins = 20;

// 40 sections of 50 posts and 20 two-object coin copies: 3640 objects.
struct LevelFiles {
    // The process id keeps two runs at the same time out of each other's folder. Must stay
    // declared before the two paths below, which are built from it.
    fs::path root = fs::temp_directory_path() / ("fg_scene_bench_" + std::to_string(::getpid()));
    std::string scene = (root / "scenes" / "Level_bench.json").string();
    std::string empty = (root / "scenes" / "Empty_bench.json").string();
    LevelFiles() {
        fs::create_directories(root / "scenes");
        std::ofstream(empty) << R"({ "objects": [] })";
        fs::create_directories(root / "templates");
        // Root and child each have a MeshRenderer, so a coin adds two objects and two renderers.
        // The // line is part of the written file: the reader has to accept comments in its JSON.
        std::ofstream(root / "templates" / "moeda.json") << R"({
  // a coin
  "name": "Moeda", "tag": "moeda",
  "components": [
    { "class": "MeshRenderer", "mesh": { "shape": "cylinder", "radius": 0.5, "height": 0.1 }, "color": "#ffd700" },
    { "class": "Follower", "target": ".", "part": "Brilho", "speed": 90 }
  ],
  "children": [{ "name": "Brilho", "components": [{ "class": "MeshRenderer", "mesh": { "shape": "sphere", "radius": 0.2 } }] }]
})";
        std::string s = "{\n  \"lighting\": { \"fogStart\": 300 },\n  \"objects\": [\n";
        // Sections start 500 apart while posts stand every 10 (the last at 490) and coins every 25
        // (the last at 475), so the rows run on without overlapping.
        for (int i = 0; i < kSections; ++i) {
            std::string sec = "Trecho_" + std::to_string(i);
            s += "    { \"name\": \"" + sec + "\", \"position\": [0, 0, " + std::to_string(i * 500) + "], \"children\": [\n";
            for (int j = 0; j < kPosts; ++j) {
                // Post 7 of section 3 refers to Trecho_3/Poste_6; post 0 has no predecessor and
                // refers to itself, so every path names an object that exists.
                std::string prev = sec + "/Poste_" + std::to_string(j > 0 ? j - 1 : 0);
                // The closing comma is unconditional because the coins follow in the same array;
                // with kCoins at 0 it would be left dangling.
                s += "      { \"name\": \"Poste_" + std::to_string(j) + "\", \"tag\": \"cenario\", \"position\": [3, 0, " +
                     std::to_string(j * 10) + "], \"rotation\": [0, 15, 0], \"components\": [" +
                     "{ \"class\": \"MeshRenderer\", \"mesh\": { \"shape\": \"box\", \"size\": [0.3, 4, 0.3] }, \"color\": [0.6, 0.6, 0.6] }, " +
                     "{ \"class\": \"Follower\", \"target\": \"" + prev + "\", \"part\": \"" + prev + "\", \"offset\": [0, 1, 0] }] },\n";
            }
            // Each coin overrides the template's speed of 90 with 45, so the merge of overrides is
            // exercised 800 times, not just the plain copy.
            for (int k = 0; k < kCoins; ++k)
                s += "      { \"template\": \"moeda\", \"name\": \"Moeda_" + std::to_string(k) + "\", \"position\": [0, 5, " +
                     std::to_string(k * 25) + "], \"overrides\": { \".\": { \"Follower\": { \"speed\": 45 } } } }" +
                     (k + 1 < kCoins ? ",\n" : "\n");
            s += std::string("    ] }") + (i + 1 < kSections ? ",\n" : "\n");
        }
        s += "  ]\n}\n";
        std::ofstream(scene) << s;
    }
    ~LevelFiles() {
        std::error_code ec;
        // The error_code overload reports a failure without throwing, which a destructor must not
        // do.
        fs::remove_all(root, ec);
    }
};

const LevelFiles& files() {
    // Written on the first call and shared by the benchmarks after that; the folder goes when the
    // program exits.
    static LevelFiles f;
    return f;
}

void BM_ReadLevelScene(benchmark::State& state) {
    auto reader = eng::createJsonSceneReader(files().root.string());
    std::string error;
    size_t objects = 0;
    for (auto _ : state) {
        auto desc = reader->readSceneFile(files().scene, error);
        if (!desc) state.SkipWithError(error.c_str());
        // SkipWithError does not leave the loop body, so a failed read still gets here with no
        // description to look into.
        objects = desc ? desc->objects.size() : 0;
        benchmark::DoNotOptimize(desc);
    }
    state.counters["objects"] = double(objects);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects));
}
BENCHMARK(BM_ReadLevelScene)->Unit(benchmark::kMillisecond);

void BM_LoadLevelIntoWorld(benchmark::State& state) {
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(files().root.string());
    eng::World world(std::move(s));
    eng::debugLog().setEcho(nullptr);
    // The same World is used throughout: from the second iteration on, a load also replaces the
    // level left by the one before.
    for (auto _ : state)
        if (!world.loadSceneFileNow(files().scene)) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadLevelIntoWorld)->Unit(benchmark::kMillisecond);

// Leaving the level: a scene change to an empty scene, and closing the world. Its 3,600
// renderers leave at once either way.
void BM_LeaveLevelForEmptyScene(benchmark::State& state) {
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(files().root.string());
    eng::World world(std::move(s));
    eng::debugLog().setEcho(nullptr);
    for (auto _ : state) {
        // Loading the full level is only preparation here; the timed part is the change to the
        // empty scene, reading its tiny file included.
        state.PauseTiming();
        if (!world.loadSceneFileNow(files().scene)) state.SkipWithError("load failed");
        state.ResumeTiming();
        if (!world.loadSceneFileNow(files().empty)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LeaveLevelForEmptyScene)->Unit(benchmark::kMillisecond);

void BM_CloseLevelWorld(benchmark::State& state) {
    eng::debugLog().setEcho(nullptr);
    for (auto _ : state) {
        // A world can be closed only once, so each iteration builds and fills a new one off the
        // clock and times just the reset.
        state.PauseTiming();
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(files().root.string());
        auto world = std::make_unique<eng::World>(std::move(s));
        if (!world->loadSceneFileNow(files().scene)) state.SkipWithError("load failed");
        state.ResumeTiming();
        world.reset();
    }
}
BENCHMARK(BM_CloseLevelWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
