// Turning the menu's pivot by dragging: the first finger's motion, a joystick-like goal
// beyond the current heading, and a constant spin about the world vertical.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_world.h"
#include "cameras/TocarMoverCamera.h"
#include "engine/input.h"
#include "engine/math.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Signed degrees in (-180, 180].
float signedAngle(float a) { return a > 180 ? a - 360 : a; }

struct Drag {
    Drag() : w("drag"), pivot(w.at("Pivo").transform()), drag(w.component<TocarMoverCamera>("Pivo")) {}
    // One frame of `seconds` (velocidade 50 at 0.02 s: the drag reaches its goal at once).
    void frame(float seconds = 0.02f) { w.world.frame(double(seconds)); }
    eng::Input& input() { return w.world.input(); }
    Vec3 euler() const { return pivot.eulerAngles(); }

    CameraWorld w;
    eng::Transform& pivot;
    TocarMoverCamera& drag;
};

TEST(TocarMoverCamera, AFingerHundredPixelsRightTurnsTheGoalOneDegreeBeyondTheHeading) {
    Drag d;
    d.input().fingerDown(0, {400, 300});
    d.frame();
    EXPECT_EQ(d.drag.startPos, (Vec2{400, 300}));
    EXPECT_EQ(d.pivot.rotation(), eng::Quat{}) << "touching alone turns nothing";

    d.input().fingerMove(0, {500, 300});
    d.frame();
    EXPECT_EQ(d.drag.endPos, (Vec2{100, 0}));
    EXPECT_NEAR(d.drag.angulo.y, 1, 1e-4f);
    EXPECT_NEAR(d.euler().y, 1, 1e-3f);

    d.frame();   // the finger rests: no drag turn
    EXPECT_NEAR(d.euler().y, 1, 1e-3f);

    // Moving on, a hundred pixels from where it touched: the goal is again a degree past the
    // heading (plus the quaternion's y, read as degrees).
    for (float x : {501.f, 502.f, 503.f}) {
        const eng::Quat q = d.pivot.rotation();
        const float heading = d.euler().y;
        d.input().fingerMove(0, {x, 300});
        d.frame();
        EXPECT_NEAR(d.drag.angulo.y, heading + (x - 400) / 100, 1e-3f);
        EXPECT_NEAR(d.euler().y, heading + (x - 400) / 100 + q.y, 1e-3f);
    }
    EXPECT_GT(d.euler().y, 4) << "frame after frame, a degree and more each";

    d.input().fingerUp(0);
    d.frame();
    const float heading = d.euler().y;
    d.frame();
    EXPECT_NEAR(d.euler().y, heading, 1e-4f) << "lifted: no more turning";
}

// The goal from any heading: yaw + dx / 100 and pitch + dy / 100, each with the current
// rotation's quaternion x or y added as if it were degrees.
TEST(TocarMoverCamera, TheGoalAddsTheQuaternionTermsToTheDragAngles) {
    struct Row {
        float pitch, yaw;
        Vec2 move;
    };
    const Row rows[] = {{0, 90, {100, 0}}, {10, 0, {0, 50}}, {20, 200, {-300, 40}}, {-15, 300, {250, -100}}};
    for (const Row& r : rows) {
        SCOPED_TRACE("pitch " + std::to_string(r.pitch) + " yaw " + std::to_string(r.yaw));
        Drag d;
        d.pivot.setRotation(eng::fromEuler(r.pitch, r.yaw, 0));
        d.input().fingerDown(0, {640, 360});
        d.frame();
        const eng::Quat q = d.pivot.rotation();
        const Vec3 e = d.euler();
        d.input().fingerMove(0, Vec2{640, 360} + r.move);
        d.frame();
        EXPECT_NEAR(d.drag.angulo.x, e.x + r.move.y / 100, 1e-3f);
        EXPECT_NEAR(d.drag.angulo.y, e.y + r.move.x / 100, 1e-3f);
        const eng::Quat want = eng::fromEuler(e.x + r.move.y / 100 + q.x, e.y + r.move.x / 100 + q.y, 0);
        EXPECT_LT(eng::angleBetween(d.pivot.rotation(), want), 1e-2f);
        EXPECT_GT(eng::angleBetween(d.pivot.rotation(), eng::fromEuler(d.drag.angulo.x, d.drag.angulo.y, 0)), 0.05f)
            << "the quaternion terms are part of the goal";
    }
}

TEST(TocarMoverCamera, TheDragDrivesTheRollTowardsZero) {
    Drag d;
    d.drag.velocidade = 25;   // half way to the goal in a 0.02 s frame
    d.pivot.setRotation(eng::fromEuler(0, 0, 30));
    d.input().fingerDown(0, {400, 300});
    d.frame();
    EXPECT_NEAR(signedAngle(d.euler().z), 30, 1e-3f) << "a touch alone keeps the roll";
    float roll = 30;
    for (int k = 1; k <= 12; ++k) {
        d.input().fingerMove(0, {400.f + float(k), 300});
        d.frame();
        const float now = signedAngle(d.euler().z);
        EXPECT_LT(std::abs(now), std::abs(roll) * 0.6f) << "frame " << k;
        roll = now;
    }
    EXPECT_LT(std::abs(roll), 0.05f);
}

TEST(TocarMoverCamera, OnlyTheFirstTouchCounts) {
    Drag d;
    d.input().fingerDown(0, {400, 300});
    d.frame();
    d.input().fingerDown(1, {900, 500});
    d.frame();
    EXPECT_EQ(d.drag.startPos, (Vec2{400, 300})) << "a second finger does not restart the drag";
    d.input().fingerMove(1, {1100, 500});
    d.frame();
    EXPECT_EQ(d.drag.endPos, (Vec2{0, 0}));
    EXPECT_EQ(d.pivot.rotation(), eng::Quat{}) << "a second finger's motion turns nothing";
    d.input().fingerMove(0, {450, 300});
    d.frame();
    EXPECT_EQ(d.drag.endPos, (Vec2{50, 0})) << "measured from the first finger's own start";
    EXPECT_NEAR(d.euler().y, 0.5f, 1e-3f);
}

// The spin runs every frame about the world vertical, touch or not; a zero speed freezes
// the drag, a zero spin stops the spin.
TEST(TocarMoverCamera, SpinsAtItsConstantRateAndZeroSpeedsStopEachPart) {
    struct Row {
        int rotatacionar, velocidade;
        bool dragging;
        float yaw;   // after ten frames of 0.1 s
    };
    const Row rows[] = {
        {30, 50, false, 30}, {-20, 50, false, -20}, {0, 50, false, 0},
        {30, 0, true, 30},   // the drag frozen, the spin goes on
        {0, 0, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("spin " + std::to_string(r.rotatacionar) + " speed " + std::to_string(r.velocidade) +
                     (r.dragging ? " dragging" : ""));
        Drag d;
        d.drag.rotatacionar = r.rotatacionar;
        d.drag.velocidade = r.velocidade;
        d.pivot.setRotation(eng::fromEuler(20, 0, 0));   // a tilted pivot still turns about world up
        if (r.dragging) d.input().fingerDown(0, {400, 300});
        for (int k = 1; k <= 10; ++k) {
            if (r.dragging) d.input().fingerMove(0, {400.f + 30 * float(k), 300.f + 10 * float(k)});
            d.frame(0.1f);
        }
        const Vec3 e = d.euler();
        EXPECT_NEAR(signedAngle(e.y), r.yaw, 1e-2f);
        EXPECT_NEAR(e.x, 20, 1e-2f);
        EXPECT_NEAR(signedAngle(e.z), 0, 1e-2f);
    }
}

}  // namespace
