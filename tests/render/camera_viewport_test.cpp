// Where a camera's picture goes in windows of different shapes: a picture with a fixed
// shape shrinks inside its viewport and keeps to the window's side it lies on.
#include <gtest/gtest.h>

#include "engine/renderer.h"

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
