// Cost of the UI system's frame work over a menu-sized widget tree: the drawing order,
// hit-tests, and fingers holding a button and dragging a slider, with heap allocations
// counted per iteration (steady state should make none); and, with a display, drawing
// that tree with ImGui at 1280 x 720.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/render_frame.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/registry.h"
#include "engine/sdl/sdl_window.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using namespace eng;

// Receives the callbacks of the buttons and the slider, so that presses and drags reach a real
// component method.
class Flags : public Component {
public:
    bool held = false;
    float level = 0;
    void hold(bool on) { held = on; }
    void setLevel(float v) { level = v; }
};

}  // namespace

// The widgets' callbacks find these methods by string, so the names must match those used in Hud.
FG_SCRIPT(Flags) { c.op("hold", &Flags::hold).op("setLevel", &Flags::setLevel); }

namespace {

// Both anchors are set to the same point of the parent, so pos is an offset from that point and
// size does not depend on the parent's size.
Object& widget(World& w, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object& o = w.createObject(name, parent);
    auto& r = o.add<RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
}

// Three canvases, about 160 widgets: panels of buttons with icons and captions, labels,
// a slider; plus 300 scenery objects that the UI walk never visits.
struct Hud {
    // Each canvas has 16 buttons with an icon and a caption, 48 widgets; three canvases make 144,
    // and the slider is one more.
    World world{WorldServices{}};
    // Points into the world above, so it is valid only as long as this Hud.
    Object* button = nullptr;
    Object* slider = nullptr;
    Hud() {
        debugLog().setEcho(nullptr);
        for (int i = 0; i < 300; ++i) world.createObject("Scenery" + std::to_string(i));
        Object& ctl = world.createObject("Controls");
        ctl.add<Flags>();
        for (int k = 0; k < 3; ++k) {
            Object& c = world.createObject("Canvas" + std::to_string(k));
            c.add<Canvas>().sortOrder = k;
            for (int i = 0; i < 16; ++i) {
                // Eight columns and two rows, 140 apart. Canvases are shifted by only 200, so the
                // second row of one (y 220 on the first) overlaps the first row of the next (y
                // 280), as the buttons are 120 high.
                Object& b = widget(world, "Button" + std::to_string(i), &c.transform(), {0, 0},
                                   {80.f + 140 * float(i % 8), 80.f + 140 * float(i / 8) + 200 * float(k)}, {120, 120});
                b.add<Image>().picture = "button";
                auto& bt = b.add<Button>();
                bt.onPress.push_back({&ctl, "Flags", "hold", Value(true)});
                bt.onRelease.push_back({&ctl, "Flags", "hold", Value(false)});
                widget(world, "Icon", &b.transform(), {0.5f, 0.6f}, {0, 0}, {50, 50}).add<Image>().picture = "arrowUp";
                widget(world, "Caption", &b.transform(), {0.5f, 0.1f}, {0, 0}, {120, 30}).add<Text>().text = "ACELERAR";
                // The fourth button of the first canvas, at x = 80 + 140 * 3 = 500, where
                // BM_TwoFingers puts its first finger.
                if (k == 0 && i == 3) button = &b;
            }
        }
        // Button names repeat from canvas to canvas, but canvas names are unique, so this lookup
        // is unambiguous.
        Object& s = widget(world, "Volume", &world.find("Canvas2")->transform(), {0.5f, 1}, {0, -40}, {400, 40});
        s.add<Slider>().onValueChanged.push_back({&ctl, "Flags", "setLevel", Value(0.f)});
        slider = &s;
    }
};

void BM_Refresh(benchmark::State& state) {
    Hud hud;
    long long before = 0;
    for (auto _ : state) {
        // Building the Hud has already allocated, so the count cannot be 0 and 0 can mean "not
        // taken yet". The first refresh is part of the average.
        if (before == 0) before = fg::allocationCount();
        benchmark::DoNotOptimize(hud.world.ui().refresh().size());
    }
    state.counters["nodes"] = double(hud.world.ui().nodes().size());
    state.counters["allocs/iter"] = double(fg::allocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_Refresh);

// One frame's input: a finger holding a button and another sliding along the slider.
void BM_TwoFingers(benchmark::State& state) {
    Hud hud;
    Input& in = hud.world.input();
    UiSystem& ui = hud.world.ui();
    in.fingerDown(1, {500, 140});   // Button3 of the first canvas
    in.fingerDown(2, {500, 660});   // the slider
    // Both presses are handled in a frame of their own before counting starts, so the loop
    // measures only holding and dragging.
    in.beginFrame();
    ui.processInput(in);
    in.endFrame();
    float x = 500;
    long long before = fg::allocationCount();
    for (auto _ : state) {
        // Moves 3 a frame and goes back to 460 once past 820, so the finger sweeps along the
        // slider instead of leaving it.
        x = x > 820 ? 460 : x + 3;
        in.fingerMove(2, {x, 660});
        in.beginFrame();
        ui.processInput(in);
        in.endFrame();
    }
    state.counters["allocs/iter"] = double(fg::allocationCount() - before) / double(state.iterations());
    // Confirms that the first finger kept its button through all the drags; if not, the figures
    // would describe another case.
    if (!hud.button->get<Button>()->pressed()) state.SkipWithError("the button is not held");
}
BENCHMARK(BM_TwoFingers);

void BM_HitTest(benchmark::State& state) {
    Hud hud;
    // Hit-tests need a laid-out tree, and doing this once up front keeps the first layout out of
    // the timing.
    hud.world.ui().refresh();
    float x = 0;
    for (auto _ : state) {
        // Sweeps a horizontal line across the screen in steps of 7, from 0 to 1281 and round
        // again, so both widgets and gaps are tested.
        x = x > 1280 ? 0 : x + 7;
        benchmark::DoNotOptimize(hud.world.ui().hitTest({x, 360}));
    }
}
BENCHMARK(BM_HitTest);

void BM_DrawHud(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    WindowOptions o;
    // With vsync on, the swap would wait for the display and the time would show its refresh rate.
    o.vsync = false;
    auto window = openSdlWindow(o);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    {
        // The inner scope destroys both renderers while the window and its GL context still exist.
        auto scene = createGlRenderer();
        UiRenderer ui(window->sdlWindow(), window->glContext());
        Hud hud;
        RenderFrame f;
        // One camera and no items: the scene pass has no meshes to draw, which leaves the HUD as
        // the main work.
        f.cameras.push_back(CameraView{});
        f.cameras[0].clearSky = false;
        for (auto _ : state) {
            scene->draw(f, 1280, 720);
            ui.draw(hud.world, 1280, 720);
            window->swap();
        }
        state.counters["nodes"] = double(hud.world.ui().nodes().size());
    }
}
BENCHMARK(BM_DrawHud)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
