// The game's frames on SDL's off-screen driver (asked for by name: it is never picked on
// its own), drawn in this process: a surface that shows nothing must not keep what was
// drawn on it. Memory is the heap in use, compared over a fixed number of frames.
#include <gtest/gtest.h>

#include <malloc.h>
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

namespace windowtest {
namespace {

size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(OffscreenFrames, HeapStaysFlatOverManyFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    eng::WindowError error;
    auto window = eng::openSdlWindow(wo, error);
    unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no off-screen GL context here: " << error.text;
    auto renderer = eng::createGlRenderer();
    ASSERT_TRUE(renderer);
    auto ui = std::make_unique<eng::UiRenderer>(window->sdlWindow(), window->glContext());

    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(FG_SOURCE_DIR "/content");
    services.store = eng::openMemoryStore();
    services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    services.audio = eng::openAudioDevice();
    services.ads = eng::createLocalAdsService();
    eng::PlatformOptions platform;
    platform.settings = eng::loadContentSettings(FG_SOURCE_DIR "/content");
    platform.opener.clear();
    services.platform = eng::createDesktopPlatform(std::move(platform));
    auto world = std::make_unique<eng::World>(std::move(services));
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    world->setViewAspect(16.f / 9.f);
    world->ui().setScreenSize(wo.width, wo.height);

    eng::RenderFrame frame;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            eng::WindowEvents events;
            window->pumpEvents(world->input(), events);
            world->frame(1.0 / 60);
            world->buildRenderFrame(frame);
            renderer->draw(frame, window->width(), window->height());
            ui->draw(*world, window->width(), window->height());
            window->swap();
        }
    };
    frames(60);   // meshes uploaded, shaders built, buffers at size
    // Kept drawings grow the heap by megabytes in every stretch; a one-off (the driver's
    // threads, a pickup's copy) shows in one stretch only.
    const size_t start = heapInUse();
    frames(150);
    const size_t middle = heapInUse();
    frames(150);
    const size_t end = heapInUse();
    const size_t limit = 2u << 20;
    EXPECT_FALSE(middle > start + limit && end > middle + limit)
        << "the heap grew in both stretches of 150 frames: " << start / 1024 << " KiB, then " << middle / 1024
        << " KiB, then " << end / 1024 << " KiB";
    world->quit();
    world.reset();
    ui.reset();
    renderer.reset();
}

}  // namespace
}  // namespace windowtest
