// A window frame of Level_01 allocates nothing once the level has started: the world's
// frame, the render snapshot, the scene and the UI, drawn in this process on SDL's
// off-screen driver. On the runway the aircraft, the cameras and what follows them come to
// rest over the first seconds, so scenery keeps joining its batches late; that must not
// allocate either.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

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
#include "support/alloc_counter.h"

namespace windowtest {
namespace {

TEST(SteadyWindowFrames, TheRunwayFramesAllocateNothingWhileSceneryComesToRest) {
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
    frames(30);   // scripts started, meshes uploaded, the first scenery merged
    const long long before = fg::allocationCount();
    frames(240);
    EXPECT_EQ(fg::allocationCount() - before, 0);
    world->quit();
    world.reset();
    ui.reset();
    renderer.reset();
}

}  // namespace
}  // namespace windowtest
