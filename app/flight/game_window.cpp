#include "game_window.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/ads.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/platform.h"
#include "engine/scenes.h"
#include "engine/sdl/sdl_window.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "timeline.h"

namespace flightgame {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "flight: %s\n", message.c_str());
    return 2;
}

}  // namespace

int runGame(const GameOptions& o) {
    std::string error;
    std::string timelineText;
    if (!o.input.empty() && !timeline::readFile(o.input, timelineText, error)) return fail(error);

    auto window = eng::openSdlWindow(o.window);
    if (!window) return fail("the window could not be opened (is there a display?)");
    auto renderer = eng::createGlRenderer();
    auto ui = std::make_unique<eng::UiRenderer>(window->sdlWindow(), window->glContext());

    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(o.content);
    services.store = eng::openSqliteStore(o.store);
    services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    services.audio = eng::openAudioDevice();
    services.ads = eng::createLocalAdsService();
    eng::PlatformOptions platform;
    platform.settings = eng::loadContentSettings(o.content);
    services.platform = eng::createDesktopPlatform(std::move(platform));
    auto world = std::make_unique<eng::World>(std::move(services));

    std::vector<timeline::Action> actions;
    std::string source = o.input == "-" ? "<stdin>" : o.input;
    if (!timeline::parse(timelineText, source, actions, error)) return fail(error);
    timeline::Player player(*world, std::move(actions), source);
    if (!player.applyStart(error)) return fail(error);

    // Until the menus exist, a missing start scene falls back to the first scenario.
    std::string scene = o.scene;
    if (!std::filesystem::exists(o.content + "/scenes/" + scene + ".json")) {
        eng::logLine("Scene '" + scene + "' is not in this build's content yet; starting Level_01");
        scene = "Level_01";
    }
    if (!world->loadSceneNow(scene)) return fail("the scene did not load");

    eng::RenderFrame frame;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    double clockTime = 0;   // seconds since start as the timeline sees them
    bool shotTaken = o.screenshot.empty();
    while (!player.quit()) {
        eng::WindowEvents events;
        if (!window->pumpEvents(world->input(), events)) break;

        auto now = Clock::now();
        double elapsed = o.fixedFrameRate ? 1.0 / 60 : std::chrono::duration<double>(now - last).count();
        last = now;
        if (!player.applyDue(clockTime, error)) return fail(error);
        if (player.quit()) break;

        int w = window->width(), h = window->height();
        world->setViewAspect(h > 0 ? float(w) / float(h) : 16.f / 9.f);
        world->ui().setScreenSize(w, h);
        world->frame(elapsed);
        clockTime += elapsed;
        if (world->quitRequested()) break;

        world->buildRenderFrame(frame);
        renderer->draw(frame, w, h);
        ui->draw(*world, w, h);
        if (!shotTaken && clockTime >= o.screenshotAt) {
            shotTaken = true;
            if (!eng::writeScreenshotPng(o.screenshot, w, h)) eng::logLine("screenshot: cannot write " + o.screenshot);
        }
        window->swap();
        if (o.quitAfter && clockTime >= *o.quitAfter) break;
    }
    // Closing the window, a quit line or --quit-after: a normal quit.
    world->quit();
    world.reset();
    ui.reset();
    return 0;
}

}  // namespace flightgame
