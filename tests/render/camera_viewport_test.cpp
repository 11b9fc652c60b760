// Where a camera's picture goes in windows of different shapes: a picture with a fixed
// shape shrinks inside its viewport and keeps to the window's side it lies on.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

TEST(CameraViewport, AFixedShapeShrinksTowardsTheNearestWindowEdges) {
    struct Case {
        const char* name;
        eng::Vec2 position, size;
        float aspect, window;
        eng::Vec2 wantPosition, wantSize;
    };
    const Case cases[] = {
        {"free shape: as written", {0.7f, 0.625f}, {0.25f, 0.25f}, 0, 9.f / 16, {0.7f, 0.625f}, {0.25f, 0.25f}},
        {"already that shape", {0.7f, 0.625f}, {0.25f, 0.25f}, 16.f / 9, 16.f / 9, {0.7f, 0.625f}, {0.25f, 0.25f}},
        // Portrait: 0.25 x 0.25 of 720 x 1280 is 180 x 320 pixels; 16:9 makes it 180 x 101.25.
        {"top right, portrait: keeps top", {0.7f, 0.625f}, {0.25f, 0.25f}, 16.f / 9, 9.f / 16,
         {0.7f, 0.875f - 0.25f * 81 / 256}, {0.25f, 0.25f * 81 / 256}},
        {"bottom left, portrait: keeps bottom", {0.05f, 0.05f}, {0.25f, 0.25f}, 16.f / 9, 9.f / 16,
         {0.05f, 0.05f}, {0.25f, 0.25f * 81 / 256}},
        // Too wide: 0.5 x 0.25 of 1280 x 720 is 640 x 180; 16:9 makes it 320 x 180.
        {"right half, too wide: keeps right", {0.5f, 0.7f}, {0.5f, 0.25f}, 16.f / 9, 16.f / 9,
         {0.75f, 0.7f}, {0.25f, 0.25f}},
        {"left side, too wide: keeps left", {0.f, 0.7f}, {0.5f, 0.25f}, 16.f / 9, 16.f / 9, {0.f, 0.7f}, {0.25f, 0.25f}},
        {"centred, too wide: stays centred", {0.25f, 0.7f}, {0.5f, 0.25f}, 16.f / 9, 16.f / 9,
         {0.375f, 0.7f}, {0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Camera cam;
        cam.viewportPosition = c.position;
        cam.viewportSize = c.size;
        cam.aspect = c.aspect;
        const eng::Camera::Viewport v = cam.viewportIn(c.window);
        EXPECT_NEAR(v.position.x, c.wantPosition.x, 1e-5f);
        EXPECT_NEAR(v.position.y, c.wantPosition.y, 1e-5f);
        EXPECT_NEAR(v.size.x, c.wantSize.x, 1e-5f);
        EXPECT_NEAR(v.size.y, c.wantSize.y, 1e-5f);
        if (c.aspect > 0) {
            EXPECT_NEAR(c.window * v.size.x / v.size.y, c.aspect, 1e-4f) << "the picture's shape";
        }
    }
}

}  // namespace

namespace {

// A camera that has built its picture once and then has its lens or window changed draws
// exactly what a camera set up that way from the start draws.
TEST(CameraProjection, FollowsEveryChangeOfLensAndWindow) {
    eng::debugLog().setEcho(nullptr);
    eng::World world{eng::WorldServices{}};
    struct Case {
        const char* name;
        void (*change)(eng::Camera&, float& window);
    };
    const Case cases[] = {
        {"field of view", [](eng::Camera& c, float&) { c.fieldOfView = 35; }},
        {"near clip", [](eng::Camera& c, float&) { c.nearClip = 2.5f; }},
        {"far clip", [](eng::Camera& c, float&) { c.farClip = 700; }},
        {"window shape", [](eng::Camera&, float& window) { window = 4.f / 3; }},
        {"viewport size", [](eng::Camera& c, float&) { c.viewportSize = {0.25f, 0.5f}; }},
        {"picture shape", [](eng::Camera& c, float&) { c.aspect = 1; }},
    };
    auto place = [&](const char* name) -> eng::Camera& {
        eng::Object& o = world.createObject(name);
        o.transform().setPosition({3, 40, -120});
        o.transform().setRotation(eng::fromEuler({12, 30, 0}));
        return o.add<eng::Camera>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float window = 16.f / 9, freshWindow = 16.f / 9;
        eng::Camera& used = place("used");
        used.viewProjection(window);
        c.change(used, window);
        eng::Camera& fresh = place("fresh");
        c.change(fresh, freshWindow);
        const eng::Mat4 got = used.viewProjection(window), want = fresh.viewProjection(freshWindow);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(got.m[i], want.m[i]) << "element " << i;
    }
}

}  // namespace
