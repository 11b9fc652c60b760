// The whole game frame drawn in this process on SDL's off-screen driver (asked for by
// name: it is never picked on its own): the world's frame, the render snapshot, the scene,
// the UI and the swap, as the window's loop runs them.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_window.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/content_services.h"

namespace windowtest {

inline std::unique_ptr<eng::PlatformWindow> openOffscreenWindow(eng::WindowOptions wo, eng::WindowError& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    wo.vsync = false;
    auto window = eng::openSdlWindow(wo, error);
    unsetenv("SDL_VIDEODRIVER");
    return window;
}

// Level_01 (or `scene`) at 1280x720 with every service a player's run has. `open` is false,
// with `error` saying why, where this machine has no off-screen GL context.
struct OffscreenGame {
    explicit OffscreenGame(const char* scene = "Level_01") {
        eng::WindowOptions wo;
        wo.width = 1280;
        wo.height = 720;
        window = openOffscreenWindow(wo, windowError);
        if (!window) return;
        renderer = eng::createGlRenderer();
        ui = std::make_unique<eng::UiRenderer>(window->sdlWindow(), window->glContext());
        eng::WorldServices services = testsupport::contentServices();
        services.audio = eng::openAudioDevice();
        services.ads = eng::createLocalAdsService();
        eng::PlatformOptions platform;
        platform.settings = eng::loadContentSettings(FG_SOURCE_DIR "/content");
        platform.opener.clear();
        services.platform = eng::createDesktopPlatform(std::move(platform));
        world = std::make_unique<eng::World>(std::move(services));
        loaded = world->loadSceneNow(scene);
        world->setViewAspect(16.f / 9.f);
        world->ui().setScreenSize(wo.width, wo.height);
    }
    ~OffscreenGame() {
        if (world) world->quit();
        world.reset();
        ui.reset();
        renderer.reset();
    }
    bool open() const { return window != nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::WindowEvents events;
            window->pumpEvents(world->input(), events);
            world->frame(1.0 / 60);
            world->buildRenderFrame(frame);
            renderer->draw(frame, window->width(), window->height());
            ui->draw(*world, window->width(), window->height());
            window->swap();
        }
    }

    eng::WindowError windowError;
    std::unique_ptr<eng::PlatformWindow> window;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::UiRenderer> ui;
    std::unique_ptr<eng::World> world;
    eng::RenderFrame frame;
    bool loaded = false;
};

}  // namespace windowtest
