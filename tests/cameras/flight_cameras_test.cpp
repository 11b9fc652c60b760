// The alternative flight cameras and the slow-motion keys, through a real World (no
// physics): one 0.02 s frame is one physics step.
#include <gtest/gtest.h>

#include <vector>

#include "cameras/Camera.h"
#include "cameras/CameraMovement1.h"
#include "cameras/cameralenta.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

using eng::Key;
using eng::Vec3;

struct FlightCameras : ::testing::Test {
    FlightCameras() : world(eng::WorldServices{}) { eng::debugLog().setEcho(nullptr); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.02);
    }
    eng::World world;
};

// Checks each axis by itself, so the tolerance limits the error per axis and not the distance
// between the points.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// --- Camera: keeps level with the helicopter in X only ---

TEST_F(FlightCameras, CameraSlidesToTheHelicoptersXKeepingHeightAndDepth) {
    struct Case {
        float heliX, posX;
    };
    // With the offset added, the x goals are 40, -20 and -12, so from its start at 8 the camera
    // has to slide both ways.
    const Case cases[] = {{40, 0}, {-25, 5}, {0, -12}};
    for (const Case& c : cases) {
        // A world for each case keeps the lookup by name from meeting an earlier case's
        // helicopter.
        eng::World w{eng::WorldServices{}};
        auto& heli = w.createObject("Helicoptero");
        heli.transform().setPosition({c.heliX, 60, 900});   // its height and depth are not followed
        auto& camObj = w.createObject("CameraHelicoptero");
        const Vec3 start{8, 30, 800};
        const eng::Quat turned = eng::fromEuler(10, 90, 0);
        camObj.transform().setPositionAndRotation(start, turned);
        Camera& cam = camObj.add<Camera>();
        cam.posX = c.posX;
        w.frame(0.02);
        EXPECT_EQ(cam.alvo.get(), &heli) << "found by name at start";
        // At five percent per step, 301 steps leave about 2e-7 of the gap, so the x tolerance of
        // 0.01 tests the goal and not the speed.
        for (int i = 0; i < 300; ++i) w.frame(0.02);
        const Vec3 p = camObj.transform().position();
        EXPECT_NEAR(p.x, c.heliX + c.posX, 0.01f) << "heli " << c.heliX << " posX " << c.posX;
        // Positions are interpolated as arrows from the origin, which bends the path a little.
        EXPECT_NEAR(p.y, start.y, 0.5f) << "keeps its own height, not the helicopter's 60";
        EXPECT_NEAR(p.z, start.z, 0.5f) << "keeps its own depth, not the helicopter's 900";
        EXPECT_EQ(camObj.transform().rotation(), turned) << "the rotation is not touched";
    }
}

TEST_F(FlightCameras, CameraClosesFivePercentOfTheGapEachStep) {
    auto& heli = world.createObject("Helicoptero");
    // At this depth a slide of 100 units is a small angle seen from the origin, so interpolating
    // between arrows stays close to a straight line: 0 + 0.05 * 100 = 5, then 5 + 0.05 * 95 =
    // 9.75.
    heli.transform().setPosition({100, 0, 1000});
    auto& camObj = world.createObject("CameraHelicoptero");
    camObj.transform().setPosition({0, 40, 1000});
    camObj.add<Camera>();
    steps(1);
    EXPECT_NEAR(camObj.transform().position().x, 5, 0.1f);
    steps(1);
    EXPECT_NEAR(camObj.transform().position().x, 9.75f, 0.2f);
}

TEST_F(FlightCameras, CameraWithoutAHelicopterStaysStill) {
    world.createObject("Helicopter").transform().setPosition({50, 0, 0});   // not the name it looks for
    auto& camObj = world.createObject("CameraHelicoptero");
    camObj.transform().setPosition({3, 4, 5});
    camObj.add<Camera>();
    steps(50);
    EXPECT_EQ(camObj.transform().position(), (Vec3{3, 4, 5}));
}

// --- CameraMovement1: Tab held chooses the second framing, step by step ---

struct TwoFramings : FlightCameras {
    // Both targets are set by hand, unlike the helicopter camera's, which is found by name.
    TwoFramings() {
        first = &world.createObject("Alvo");
        first->transform().setPosition({-30, 30, 600});
        second = &world.createObject("Vista");
        second->transform().setPositionAndRotation({-20, 45, 640}, eng::fromEuler(20, 30, 0));
        camObj = &world.createObject("Camera2");
        camObj->transform().setPosition({-25, 28, 598});
        cam = &camObj->add<CameraMovement1>();
        cam->target1.reset(first);
        cam->target2.reset(second);
        cam->Distancia = 20;   // 2 units behind
        cam->Altura = -8;      // 0.8 below
        cam->DistanciaX = 5;
        cam->RotacaoX = 10;
        cam->RotacaoY = 90;
    }
    // Where the first view comes to rest: x is -30 + 5 = -25, y is 30 - 0.8 + 0.11 = 29.31 and z
    // is 600 - 2 - 0.17 = 597.83. `Distancia` and `Altura` count in tenths of a unit, `DistanciaX`
    // in whole units.
    Vec3 firstGoal() const { return {-25, 30 - 0.8f + 0.11f, 600 - 2 - 0.17f}; }
    eng::Quat firstRotation() const { return eng::fromEuler(10, 90, 0); }
    Vec3 pos() const { return camObj->transform().position(); }
    eng::Quat rot() const { return camObj->transform().rotation(); }

    eng::Object* first;
    eng::Object* second;
    eng::Object* camObj;
    CameraMovement1* cam;
};

TEST_F(TwoFramings, TabHeldTakesTheSecondViewAndReleasingComesBackSmoothly) {
    steps(200);
    expectNear(pos(), firstGoal(), 0.01f, "first view: offsets from target1, tenths of a unit");
    EXPECT_LT(eng::angleBetween(rot(), firstRotation()), 0.05f);

    world.input().keyDown(Key::Tab);
    steps(200);
    expectNear(pos(), second->transform().position(), 0.01f, "second view: target2's position");
    EXPECT_LT(eng::angleBetween(rot(), second->transform().rotation()), 0.05f);

    world.input().keyUp(Key::Tab);
    // Measured before the next frame, while the camera still rests in the second view, so these
    // are the full gaps that one step shortens to nine tenths.
    const float before = eng::distance(pos(), firstGoal());
    const float turnBefore = eng::angleBetween(rot(), firstRotation());
    steps(1);
    EXPECT_NEAR(eng::distance(pos(), firstGoal()), 0.9f * before, 0.02f * before)
        << "back by a tenth of the way, not a jump";
    EXPECT_NEAR(eng::angleBetween(rot(), firstRotation()), 0.9f * turnBefore, 0.02f * turnBefore);
    steps(200);
    expectNear(pos(), firstGoal(), 0.01f, "settled in the first view again");
}

TEST_F(TwoFramings, TheKeyIsReadInEveryStepOfAFrame) {
    steps(200);
    world.input().keyDown(Key::Tab);
    const float gap = eng::distance(pos(), second->transform().position());
    world.frame(0.06);   // three steps in one frame
    // Three steps that each see Tab leave 0.9 * 0.9 * 0.9 = 0.729 of the gap. Were the key seen in
    // the first step only, the other two would pull back and leave about 0.919.
    EXPECT_NEAR(eng::distance(pos(), second->transform().position()), gap * 0.729f, gap * 0.02f);
}

TEST_F(TwoFramings, AMissingTargetLeavesThatViewStill) {
    // The camera does not start on the first view's goal, so an unchanged position shows that the
    // steps moved nothing.
    cam->target1.reset();
    const Vec3 start = pos();
    steps(20);
    EXPECT_EQ(pos(), start);
    world.input().keyDown(Key::Tab);
    // Cleared before any step runs with Tab down, so the second view never has a target to move
    // to.
    cam->target2.reset();
    steps(20);
    EXPECT_EQ(pos(), start);
}

// --- cameralenta: digit 1 slows to a tenth, digit 2 restores; the last word is 2's ---

TEST_F(FlightCameras, SlowMotionKeys) {
    struct Frame {
        bool one, two;
        float scale;   // the time scale after this frame
    };
    struct Case {
        const char* name;
        float startScale;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"1 held slows to a tenth", 1, {{true, false, 0.1f}, {true, false, 0.1f}}},
        {"releasing 1 keeps it slow", 1, {{true, false, 0.1f}, {false, false, 0.1f}, {false, false, 0.1f}}},
        {"2 restores normal speed", 1, {{true, false, 0.1f}, {false, false, 0.1f}, {false, true, 1}, {false, false, 1}}},
        {"both held end at normal speed", 1, {{true, true, 1}, {true, true, 1}}},
        {"neither leaves a pause alone", 0, {{false, false, 0}, {false, false, 0}}},
        {"1 during a pause slows instead", 0, {{true, false, 0.1f}}},
    };
    for (const Case& c : cases) {
        eng::World w{eng::WorldServices{}};
        w.createObject("CameraLenta").add<cameralenta>();
        // A start scale of 0 is a pause; the keys are still read in such a frame, which is how
        // digit 1 can turn 0 into 0.1.
        w.setTimeScale(c.startScale);
        bool one = false, two = false;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            // An event is sent only when a key's state changes, so two rows with the same value
            // mean a key held, not one pressed twice.
            if (f.one != one) f.one ? w.input().keyDown(Key::Digit1) : w.input().keyUp(Key::Digit1);
            if (f.two != two) f.two ? w.input().keyDown(Key::Digit2) : w.input().keyUp(Key::Digit2);
            one = f.one;
            two = f.two;
            w.frame(1.0 / 60);
            EXPECT_FLOAT_EQ(w.timeScale(), f.scale) << c.name << ", frame " << i;
        }
    }
}

TEST_F(FlightCameras, SlowMotionSlowsThePhysicsSteps) {
    world.createObject("CameraLenta").add<cameralenta>();
    world.input().keyDown(Key::Digit1);
    world.frame(1.0 / 60);
    world.input().keyUp(Key::Digit1);
    // The baselines are taken after the frame that set the scale, so that frame is not counted: 60
    // frames of 1/60 s at 0.1 give 0.1 s, which is 5 steps of 0.02 s. The tolerance of one step
    // allows for time left over between steps.
    const long long steps0 = world.stepCount();
    const float time0 = world.time();
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    EXPECT_NEAR(world.time() - time0, 0.1f, 1e-3f) << "a second of play is a tenth of game time";
    EXPECT_NEAR(double(world.stepCount() - steps0), 5, 1);
}

}  // namespace
