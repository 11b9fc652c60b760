// Frame cost of the game's first level in a 1280x720 window (llvmpipe under Xvfb in CI),
// built as the game builds it, beside an empty frame (clear and the HUD only) in the same
// window, and the simulation alone. A frame is World::frame, the render snapshot, the
// scene, the UI and the swap; the empty frame skips the first two and draws no items.
// GL work is queued: on a software renderer most of it is paid inside the swap.
// allocs/frame counts operator new in a steady frame (C++ code: ours and the standard
// library's; the C libraries below allocate with malloc): it should stay 0.
//
// BM_FrameOverEmpty/N alternates the two, frame by frame, with the level's scenery drawn
// N times over (copies beside the originals): on a machine shared with other work only
// ratios taken in one run mean anything. Its `ratio` is the median of the per-pair ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/sdl/sdl_window.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenery_copies.h"
#include "support/alloc_counter.h"

using namespace eng;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60;
const std::string kContent = FG_SOURCE_DIR "/content";

struct Game {
    std::unique_ptr<PlatformWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<World> world;
    RenderFrame frame;
    std::string level;   // the scene in `world`
    int scenery = 0;     // copies of the level's scenery in `world`
    int flown = 0;       // seconds the autopilot flew `world` before the first frame
    std::string error;   // why the benchmarks skip

    ~Game() {
        world.reset();   // before the UI and the context it draws with
        ui.reset();
        renderer.reset();
    }
};

std::unique_ptr<World> makeLevel(const std::string& level, int scenery) {
    WorldServices services;
    services.scenes = createJsonSceneReader(kContent);
    services.store = openMemoryStore();
    services.physics = [](World& w) { return createBulletPhysics(w); };
    services.audio = openAudioDevice();
    services.ads = createLocalAdsService();
    PlatformOptions platform;
    std::string error;
    readSettingsFile(kContent + "/settings.json", platform.settings, error);
    services.platform = createDesktopPlatform(std::move(platform));
    auto world = std::make_unique<World>(std::move(services));
    if (!world->loadSceneNow(level)) return nullptr;
    addSceneryCopies(*world, scenery);
    world->setViewAspect(float(kWidth) / float(kHeight));
    world->ui().setScreenSize(kWidth, kHeight);
    return world;
}

void pump(Game& g) {
    WindowEvents events;
    g.window->pumpEvents(g.world->input(), events);
}

void wholeFrame(Game& g) {
    pump(g);
    g.world->frame(kFrame);
    g.world->buildRenderFrame(g.frame);
    g.renderer->draw(g.frame, kWidth, kHeight);
    g.ui->draw(*g.world, kWidth, kHeight);
    g.window->swap();
}

std::unique_ptr<Game>& game() {
    static std::unique_ptr<Game> g = [] {
        auto st = std::make_unique<Game>();
        if (!std::getenv("DISPLAY")) {
            st->error = "no display";
            return st;
        }
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.title = "window bench";
        st->window = openSdlWindow(o);
        if (!st->window) {
            st->error = "no window";
            return st;
        }
        st->renderer = createGlRenderer();
        st->ui = std::make_unique<UiRenderer>(st->window->sdlWindow(), st->window->glContext());
        if (!st->renderer || !st->ui->ok()) st->error = "the window could not be set up";
        return st;
    }();
    return g;
}

// Switches the autopilot on, as its button does.
bool startAutopilot(World& world) {
    const ClassInfo* ci = findClass("Acelerar_Freiar");
    std::vector<Object*> all;
    world.allObjects(all);
    for (Object* o : all)
        if (o->activeInHierarchy())
            if (Component* c = ci ? o->getByClass("Acelerar_Freiar") : nullptr) {
                ci->op("PilotoAutomatico")->invoke(c, Value(true));
                return true;
            }
    return false;
}

// The game with a level loaded and its scenery `scenery` times over, flown by the autopilot
// for `flown` seconds (steps only, no drawing); then a few whole frames: meshes uploaded,
// scripts started, buffers at size.
Game* ready(benchmark::State& state, int scenery = 1, const std::string& level = "Level_01",
            int flown = 0) {
    Game* g = game().get();
    if (g->error.empty() && (!g->world || g->scenery != scenery || g->level != level || g->flown != flown)) {
        if (g->world) g->world->quit();
        g->world.reset();
        g->world = makeLevel(level, scenery);
        g->scenery = scenery;
        g->level = level;
        g->flown = flown;
        if (!g->world) {
            g->error = level + " did not load";
        } else if (flown > 0 && !startAutopilot(*g->world)) {
            g->error = level + " has no autopilot";
        } else {
            for (int i = 0; i < flown * 60; ++i) g->world->frame(kFrame);
            for (int i = 0; i < 30; ++i) wholeFrame(*g);
        }
    }
    if (!g->error.empty()) {
        state.SkipWithError(g->error.c_str());
        return nullptr;
    }
    return g;
}

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The game's frame, with where its time goes as counters (ms per frame).
void BM_Level01Frame(benchmark::State& state) {
    Game* g = ready(state);
    if (!g) return;
    double sim = 0, snapshot = 0, scene = 0, ui = 0, swap = 0;
    long long allocs = 0;
    for (auto _ : state) {
        long long before = fg::allocationCount();
        pump(*g);
        auto t0 = Clock::now();
        g->world->frame(kFrame);
        auto t1 = Clock::now();
        g->world->buildRenderFrame(g->frame);
        auto t2 = Clock::now();
        g->renderer->draw(g->frame, kWidth, kHeight);
        auto t3 = Clock::now();
        g->ui->draw(*g->world, kWidth, kHeight);
        auto t4 = Clock::now();
        g->window->swap();
        auto t5 = Clock::now();
        allocs += fg::allocationCount() - before;
        sim += ms(t1 - t0);
        snapshot += ms(t2 - t1);
        scene += ms(t3 - t2);
        ui += ms(t4 - t3);
        swap += ms(t5 - t4);
    }
    auto n = double(state.iterations());
    double triangles = 0;
    for (const DrawItem& item : g->frame.items)
        if (item.mesh) triangles += double(item.mesh->indices.size() / 3);
    state.counters["items"] = double(g->frame.items.size());
    state.counters["triangles"] = triangles;
    state.counters["cameras"] = double(g->frame.cameras.size());
    // Items inside each camera's frustum (what it draws), in depth order: cam0 the main view.
    for (size_t c = 0; c < g->frame.cameras.size(); ++c) {
        const CameraView& v = g->frame.cameras[c];
        float aspect = float(kWidth) * v.viewport[2] / (float(kHeight) * v.viewport[3]);
        Frustum f = Frustum::fromViewProjection(Mat4::perspective(v.fovY, aspect, v.zNear, v.zFar) *
                                                Mat4::lookAtView(v.position, v.rotation));
        double drawn = 0;
        for (const DrawItem& item : g->frame.items)
            if (item.mesh && f.intersects(item.mesh->bounds.transformed(item.world))) ++drawn;
        state.counters["drawn_cam" + std::to_string(c)] = drawn;
    }
    state.counters["world_ms"] = sim / n;
    state.counters["snapshot_ms"] = snapshot / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["ui_ms"] = ui / n;
    state.counters["swap_ms"] = swap / n;
    state.counters["allocs/frame"] = double(allocs) / n;
}
BENCHMARK(BM_Level01Frame)->Unit(benchmark::kMillisecond);

// Clear and HUD only: the same window, cameras and widgets, no 3D items.
void BM_EmptyFrame(benchmark::State& state) {
    Game* g = ready(state);
    if (!g) return;
    g->world->buildRenderFrame(g->frame);
    RenderFrame empty;
    empty.cameras = g->frame.cameras;
    empty.lighting = g->frame.lighting;
    for (auto _ : state) {
        pump(*g);
        g->renderer->draw(empty, kWidth, kHeight);
        g->ui->draw(*g->world, kWidth, kHeight);
        g->window->swap();
    }
    state.counters["cameras"] = double(empty.cameras.size());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// A level's frame and the empty one in turns, frame by frame.
void frameOverEmpty(benchmark::State& state, Game* g) {
    g->world->buildRenderFrame(g->frame);
    RenderFrame empty;
    empty.cameras = g->frame.cameras;
    empty.lighting = g->frame.lighting;
    std::vector<double> level, bare;
    for (auto _ : state) {
        auto t0 = Clock::now();
        wholeFrame(*g);
        auto t1 = Clock::now();
        pump(*g);
        g->renderer->draw(empty, kWidth, kHeight);
        g->ui->draw(*g->world, kWidth, kHeight);
        g->window->swap();
        auto t2 = Clock::now();
        level.push_back(ms(t1 - t0));
        bare.push_back(ms(t2 - t1));
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> ratios(level.size());
    for (size_t i = 0; i < level.size(); ++i) ratios[i] = bare[i] > 0 ? level[i] / bare[i] : 0;
    state.counters["items"] = double(g->frame.items.size());
    state.counters["frame_ms"] = median(level);
    state.counters["empty_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
}

// Level_01's frame over the empty one, the scenery 1, 2 or 4 times over.
void BM_FrameOverEmpty(benchmark::State& state) {
    if (Game* g = ready(state, int(state.range(0)))) frameOverEmpty(state, g);
}
BENCHMARK(BM_FrameOverEmpty)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Level_0N's frame over the empty one, at its start on the runway.
void BM_LevelFrameOverEmpty(benchmark::State& state) {
    std::string level = "Level_0" + std::to_string(state.range(0));
    if (Game* g = ready(state, 1, level)) frameOverEmpty(state, g);
}
BENCHMARK(BM_LevelFrameOverEmpty)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

// Level_01's frame over the empty one in flight: the autopilot's view N seconds after the
// start (40: over the hills mid-route, the ground far below the horizon; 70: the descent).
void BM_FlightFrameOverEmpty(benchmark::State& state) {
    if (Game* g = ready(state, 1, "Level_01", int(state.range(0)))) frameOverEmpty(state, g);
}
BENCHMARK(BM_FlightFrameOverEmpty)->Arg(12)->Arg(40)->Arg(70)->Unit(benchmark::kMillisecond);

// The simulation and the render snapshot without drawing: what a frame costs before GL.
void BM_Level01WorldOnly(benchmark::State& state) {
    Game* g = ready(state);
    if (!g) return;
    long long before = fg::allocationCount();
    for (auto _ : state) {
        g->world->frame(kFrame);
        g->world->buildRenderFrame(g->frame);
    }
    double allocs = double(fg::allocationCount() - before);
    state.counters["items"] = double(g->frame.items.size());
    state.counters["allocs/frame"] = allocs / double(state.iterations());
}
BENCHMARK(BM_Level01WorldOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);   // mixing without a sound card
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Game* g = game().get(); g->world) g->world->quit();
    game().reset();
    return 0;
}
