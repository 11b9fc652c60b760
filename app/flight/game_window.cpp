#include "game_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>

#include "engine/ads.h"
#include "engine/core/audio_device.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/core/window_settings.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/mesh_upload.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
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

// How long a loop with nothing to show sleeps between looks at the window's events.
constexpr double kUnseenWait = 0.1;

int fail(const std::string& message) {
    std::fprintf(stderr, "flight: %s\n", message.c_str());
    return 2;
}

// The first frame shown at or after each screenshot's time writes it; times may repeat.
class ShotQueue {
public:
    explicit ShotQueue(std::vector<Screenshot> shots) : shots_(std::move(shots)) {
        std::stable_sort(shots_.begin(), shots_.end(),
                         [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
    }
    // Writes what is due at `time` from the back buffer; false when one could not be written.
    bool takeDue(double time, int w, int h) {
        bool ok = true;
        for (; next_ < shots_.size() && shots_[next_].at <= time; ++next_)
            if (!eng::writeScreenshotPng(shots_[next_].path, w, h)) {
                std::fprintf(stderr, "flight: screenshot: cannot write %s\n", shots_[next_].path.c_str());
                ok = false;
            }
        return ok;
    }

private:
    std::vector<Screenshot> shots_;
    size_t next_ = 0;
};

// A player's window: the size and full screen of the last run unless the command line
// says, else the default size shrunk to the display's usable area with room for a title bar.
eng::WindowOptions playerWindow(const GameOptions& o, const eng::WindowSettings& last) {
    eng::WindowOptions w = o.window;
    w.centreInUsableArea = true;
    eng::WindowSize usable;
    const bool known = eng::displayUsableArea(usable);
    if (!o.windowSizeGiven && last.size.width > 0) {
        // It fitted there before, frame and all: only a smaller display shrinks it.
        eng::WindowSize s = known ? eng::fitWindow(last.size, usable, {0, 0}) : last.size;
        w.width = s.width;
        w.height = s.height;
    } else if (!o.windowSizeGiven && known) {
        eng::WindowSize s = eng::fitWindow({w.width, w.height}, usable, eng::kWindowFrameRoom);
        w.width = s.width;
        w.height = s.height;
    }
    if (last.fullscreen) w.fullscreen = true;
    return w;
}

void tellReady(int fd) {
    const char byte = 1;
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

// The world, its timeline and its first scene, built on a worker while the window opens.
// Its log lines are held and written after the window's, so the log reads as if it had
// been built afterwards.
struct StartedWorld {
    std::unique_ptr<eng::World> world;
    std::unique_ptr<timeline::Player> player;
    std::string error;   // a bad timeline
    bool loaded = false;
    eng::HeldLines lines;
};

// The meshes the first frame draws, built and made ready for the GPU here rather than in
// that frame (a terrain's levels of detail take a while).
void prepareFirstDraw(const eng::World& world) {
    std::vector<eng::Object*> objects;
    world.allObjects(objects);
    std::vector<std::shared_ptr<const eng::MeshData>> meshes;
    for (eng::Object* obj : objects)
        if (auto* r = obj->get<eng::MeshRenderer>(); r && r->activeAndEnabled()) meshes.push_back(r->meshData());
    eng::prepareMeshUploads(meshes);
}

void startWorld(const GameOptions& o, const std::string& timelineText, StartedWorld& out) {
    out.lines.hold();
    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(o.content);
    services.store = eng::openSqliteStore(o.store);
    services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    services.audio = eng::openAudioDevice();
    services.ads = eng::createLocalAdsService();
    eng::PlatformOptions platform;
    platform.settings = eng::loadContentSettings(o.content);
    services.platform = eng::createDesktopPlatform(std::move(platform));
    out.world = std::make_unique<eng::World>(std::move(services));

    std::vector<timeline::Action> actions;
    std::string source = o.input == "-" ? "<stdin>" : o.input;
    if (timeline::parse(timelineText, source, actions, out.error)) {
        out.player = std::make_unique<timeline::Player>(*out.world, std::move(actions), source);
        if (out.player->applyStart(out.error)) {
            const std::string scene = o.scene.empty() ? "Menu" : o.scene;
            out.loaded = o.sceneFile.empty() ? out.world->loadSceneNow(scene)
                                             : out.world->loadSceneFileNow(o.sceneFile);
            if (out.loaded) prepareFirstDraw(*out.world);
        }
    }
    out.lines.release();
}

}  // namespace

int runGame(const GameOptions& o) {
    std::string error;
    std::string timelineText;
    if (!o.input.empty() && !timeline::readFile(o.input, timelineText, error)) return fail(error);

    // Nothing is started, and nothing is touched, without a display to show it on.
    eng::WindowError windowError;
    if (!eng::connectDisplay(windowError))
        return fail("no display to open the window on (" + windowError.text +
                    "); on a server, run it under a virtual one: xvfb-run -a flight");
    // The fonts, the world and its scene are made while the window opens.
    eng::UiRenderer::prepareFonts();
    eng::prepareAudioDeviceOpen();
    StartedWorld started;
    std::future<void> starting =
        std::async(std::launch::async, [&] { startWorld(o, timelineText, started); });

    eng::WindowOptions windowOptions = o.window;
    if (!o.windowSettings.empty())
        windowOptions = playerWindow(o, eng::loadWindowSettings(o.windowSettings));
    if (o.fixedFrameRate) windowOptions.vsync = false;
    auto window = eng::openSdlWindow(windowOptions, windowError);
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::UiRenderer> ui;
    if (window) {
        renderer = eng::createGlRenderer();
        ui = std::make_unique<eng::UiRenderer>(window->sdlWindow(), window->glContext());
    }
    starting.get();
    auto giveUp = [&](const std::string& why) {
        started.player.reset();
        started.world.reset();   // before the window it was drawn in
        return fail(why);
    };
    if (!window) return giveUp("the window could not be opened: " + windowError.text);
    started.lines.writeTo(eng::debugLog());
    if (!started.error.empty()) return giveUp(started.error);
    if (!started.loaded) {
        const auto& log = started.world->log().entries();
        return giveUp("the scene did not load" + (log.empty() ? std::string() : ": " + log.back().text));
    }
    eng::World* world = started.world.get();
    timeline::Player& player = *started.player;

    eng::RenderFrame frame;
    ShotQueue shots(o.screenshots);
    int readyFd = o.readyFd;
    bool shotsWritten = true;
    using Clock = std::chrono::steady_clock;
    const bool pace = o.paceFrames && !window->vsync();
    eng::FramePacer pacer(window->refreshRate());
    if (pace) {
        const double hz = 1 / std::chrono::duration<double>(pacer.period()).count();
        eng::logLine("window: frames paced to " + std::to_string(std::lround(hz)) + " Hz");
    }
    auto last = Clock::now();
    double clockTime = 0;   // seconds since start as the timeline sees them
    while (!player.quit()) {
        // Minimised or hidden: nothing is drawn, and nothing advances until it is seen
        // again; the first frame back covers the whole gap, which the world's clock cuts
        // to its longest frame, so no burst of physics steps catches up.
        if (!window->visible()) window->waitEvents(kUnseenWait);
        eng::WindowEvents events;
        if (!window->pumpEvents(world->input(), events)) break;
        if (!window->visible()) continue;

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
        if (!shots.takeDue(clockTime, w, h)) shotsWritten = false;
        window->swap();
        if (readyFd >= 0) {
            tellReady(readyFd);
            readyFd = -1;
        }
        if (o.quitAfter && clockTime >= *o.quitAfter) break;
        if (pace) eng::sleepUntil(pacer.next(Clock::now()));
    }
    // Closing the window, a quit line or --quit-after: a normal quit.
    if (!o.windowSettings.empty())
        eng::saveWindowSettings(o.windowSettings, {window->windowedSize(), window->fullscreen()});
    world->quit();
    started.player.reset();
    started.world.reset();
    ui.reset();
    return shotsWritten ? 0 : 1;
}

}  // namespace flightgame
