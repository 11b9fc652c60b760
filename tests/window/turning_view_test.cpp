// The renderer's steady frames allocate nothing, also in the frame a view turns onto scenery
// it has never drawn (turning round on a runway, a chase camera swinging): Level_01's real
// render snapshot, drawn in this process on SDL's off-screen driver.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/gl/gl_renderer.h"
#include "engine/sdl/sdl_window.h"
#include "engine/store.h"
#include "engine/world.h"
#include "offscreen_game.h"
#include "support/alloc_counter.h"
#include "support/content_services.h"

namespace windowtest {
namespace {

TEST(TurningView, DrawsWhatItHasNotSeenYetWithoutAllocating) {
    eng::WindowError error;
    auto window = openOffscreenWindow(eng::WindowOptions{}, error);
    if (!window) GTEST_SKIP() << "no off-screen GL context here: " << error.text;
    auto renderer = eng::createGlRenderer();
    ASSERT_TRUE(renderer);

    eng::WorldServices services = testsupport::contentServices();
    auto world = std::make_unique<eng::World>(std::move(services));
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    world->setViewAspect(16.f / 9.f);
    world->frame(1.0 / 60);

    eng::RenderFrame frame;
    world->buildRenderFrame(frame);
    ASSERT_FALSE(frame.cameras.empty());
    const eng::Quat ahead = frame.cameras[0].rotation;
    const int w = window->width(), h = window->height();
    // The view ahead, at size, long enough for scenery that stays put to be merged.
    for (int i = 0; i < 8; ++i) renderer->draw(frame, w, h);

    // Round the compass from the same spot: every quarter brings scenery never drawn before.
    for (float yaw : {90.f, 180.f, 270.f}) {
        frame.cameras[0].rotation = eng::fromEuler(0, yaw, 0) * ahead;
        const long long before = fg::allocationCount();
        renderer->draw(frame, w, h);
        window->swap();
        EXPECT_EQ(fg::allocationCount() - before, 0) << "turned " << yaw << " degrees";
    }
    world.reset();
    renderer.reset();
}

}  // namespace
}  // namespace windowtest
