// Frame cost at 1280x720 (llvmpipe under Xvfb in CI): clear only, sky only, about 300
// lit items (spheres, cylinders, cones, tori, boxes, some see-through) over a terrain and a
// runway, and 300 opaque cubes alone. Each frame includes the swap. The *Merged variants
// give the items identities, as the game's renderers have: what stays put is then drawn
// in patch batches, the rest instanced.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gl/gl_renderer.h"
#include "engine/sdl/sdl_window.h"

using namespace eng;

namespace {

// Draws prepared frames in a real window and times event handling, drawing and the swap together.
// One Stage is created on first use and shared by all the benchmarks; it owns the window, the
// renderer, the meshes and the frames. The frames' items hold raw pointers into meshes, so those
// must live as long as the frames do. Each benchmark picks a frame by member pointer and passes it
// to run, which skips when there is no renderer.
struct Stage {
    std::unique_ptr<PlatformWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::shared_ptr<const MeshData>> meshes;
    RenderFrame empty, sky, busy, cubes, busyMerged, cubesMerged;
};

// Made once and never freed. When the display, window or renderer is missing the Stage still comes
// back, with a null renderer for run to test.
Stage* stage() {
    static Stage* s = [] {
        auto* st = new Stage;
        if (!std::getenv("DISPLAY")) return st;
        WindowOptions o;
        // Otherwise the swap could wait for the display and hide the cost of the frame.
        o.vsync = false;
        o.title = "render bench";
        st->window = openSdlWindow(o);
        if (st->window) st->renderer = createGlRenderer();
        return st;
    }();
    return s;
}

MeshDesc shape(MeshDesc::Shape sh) {
    MeshDesc d;
    d.shape = sh;
    return d;
}

void buildFrames(Stage& s) {
    // A filled busy frame means an earlier benchmark has already built everything.
    if (!s.busy.items.empty()) return;
    CameraView cam;
    cam.position = {0, 25, -40};
    cam.rotation = lookRotation(Vec3{0, -10, 100});
    // The empty frame gets no camera, which is what sets it apart from the sky frame: neither has
    // items.
    s.sky.cameras.push_back(cam);
    s.busy.cameras.push_back(cam);
    s.cubes.cameras.push_back(cam);

    using S = MeshDesc::Shape;
    MeshDesc terrain = shape(S::Terrain);
    terrain.size = {3000, 1, 3000};
    terrain.resolution = 96;
    terrain.hills = {{-300, 500, 150, 200}, {350, 700, 200, 250}, {0, 1200, 300, 300}};
    MeshDesc runway = shape(S::Runway);
    runway.size = {30, 0.3f, 700};
    MeshDesc sphere = shape(S::Sphere);
    sphere.segments = 16;
    MeshDesc cyl = shape(S::Cylinder);
    MeshDesc cone = shape(S::Cone);
    cone.segments = 8;
    MeshDesc torus = shape(S::Torus);
    torus.radius = 4;
    // The order fixes the indices used below: 0 terrain, 1 runway, 2 sphere, 3 cylinder, 4 cone, 5
    // torus, and then 6 for the box.
    for (const MeshDesc* d : {&terrain, &runway, &sphere, &cyl, &cone, &torus})
        s.meshes.push_back(buildMesh(*d));
    s.meshes.push_back(buildMesh(shape(S::Box)));
    auto item = [&](size_t mesh, Vec3 p, Vec3 scale, Color c) {
        s.busy.items.push_back({s.meshes[mesh].get(), Mat4::trs(p, Quat{}, scale), c, false});
    };
    item(0, {0, 0, 0}, Vec3::one(), Color::white());
    item(1, {0, 0.2f, 300}, Vec3::one(), Color::white());
    // Two items are already in, so this runs 298 times and cubes ends up with 298 items.
    for (int k = 0; s.busy.items.size() < 300; ++k) {
        // A repeatable scatter: k = 10 gives x = 370 % 200 - 100 = 70 and z = 530. The x values
        // repeat after 200 steps and the z values after 600, so no two items share a place.
        float x = float((k * 37) % 200) - 100, z = float((k * 53) % 600);
        size_t mesh = 2 + size_t(k) % 5;
        // Every fifteenth item is half transparent, 20 in all. As 15 is a multiple of 5, these are
        // all spheres.
        Color c{0.3f + 0.1f * float(k % 7), 0.5f, 0.4f + 0.05f * float(k % 5),
                k % 15 == 0 ? 0.5f : 1.0f};
        item(mesh, {x, 3, z}, {4, 6, 4}, c);
        s.cubes.items.push_back(s.busy.items.back());
        s.cubes.items.back().mesh = s.meshes[6].get();
        // The copied colour may be see-through, and this frame must be fully opaque.
        s.cubes.items.back().color.a = 1;
    }
    // Copied before ids are given out, so the plain frames keep theirs unset.
    s.busyMerged = s.busy;
    s.cubesMerged = s.cubes;
    // Counts on across both frames, so they share no id: 1 to 300 for the items, 301 to 598 for
    // the cubes.
    uint64_t id = 1;
    for (RenderFrame* f : {&s.busyMerged, &s.cubesMerged})
        for (DrawItem& d : f->items) d.id = id++;
}

void run(benchmark::State& state, RenderFrame Stage::*which) {
    Stage& s = *stage();
    if (!s.renderer) {
        state.SkipWithError("no display or no OpenGL 3.3 context");
        return;
    }
    buildFrames(s);
    const RenderFrame& f = s.*which;
    // Read once, so a resize during the loop would not change the size drawn.
    int w = s.window->width(), h = s.window->height();
    Input input;
    WindowEvents ev;
    for (auto _ : state) {
        s.window->pumpEvents(input, ev);
        s.renderer->draw(f, w, h);
        s.window->swap();
    }
    state.counters["items"] = double(f.items.size());
}

void BM_ClearOnly(benchmark::State& state) { run(state, &Stage::empty); }
void BM_SkyOnly(benchmark::State& state) { run(state, &Stage::sky); }
void BM_Items300(benchmark::State& state) { run(state, &Stage::busy); }
void BM_Cubes300(benchmark::State& state) { run(state, &Stage::cubes); }
void BM_Items300Merged(benchmark::State& state) { run(state, &Stage::busyMerged); }
void BM_Cubes300Merged(benchmark::State& state) { run(state, &Stage::cubesMerged); }

// Benchmarks run in the order registered, so this one normally opens the window and builds the
// frames. Both happen before its loop and stay out of the timing.
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cubes300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items300Merged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cubes300Merged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
