// Scenery that moves with the camera, paces the aircraft, faces the camera or spins,
// through a real World (no physics): a 0.02 s frame is one physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cameras/Camera.h"
#include "cameras/Cenario.h"
#include "cameras/Cenario2D.h"
#include "cameras/FaceToCamera.h"
#include "cameras/Nuvem.h"
#include "cameras/Rotate.h"
#include "cameras/girar.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

using eng::Vec3;

// The world starts empty, so a test sees only the objects it creates. Tests whose cases must not
// share script state or elapsed time build a separate world for each case.
struct Scenery : ::testing::Test {
    Scenery() : world(eng::WorldServices{}) { eng::debugLog().setEcho(nullptr); }
    // A camera carrying the game's Camera script (no helicopter: it stays where put).
    eng::Object& camera(Vec3 at, const char* name = "CameraHelicoptero") {
        eng::Object& o = world.createObject(name);
        o.transform().setPosition(at);
        o.add<Camera>();
        return o;
    }
    void frame(double s = 0.02) { world.frame(s); }
    eng::World world;
};

TEST_F(Scenery, CenarioTrailsAtHalfTheCamerasDepthAndFollowsItsHeight) {
    struct Case {
        Vec3 cam;
        float y, z;
        Vec3 expected;
    };
    // The layer keeps its own x, takes the camera's height plus half of y, and sits at half the
    // sum of the camera's z and its own z. In the third case that is 35 + 5 = 40 and (200 + 1000)
    // / 2 = 600.
    const Case cases[] = {
        {{0, 0, 100}, 0, 0, {7, 0, 50}},
        {{0, 0, 200}, 0, 0, {7, 0, 100}},
        {{-20, 35, 200}, 10, 1000, {7, 40, 600}},   // height fully, plus half of y
        {{0, -4, -300}, -6, 100, {7, -7, -100}},
    };
    eng::Object& cam = camera({0, 0, 0});
    eng::Object& layer = world.createObject("Montanhas");
    // Neither 123 nor 456 appears in any expected position: height and depth are set outright each
    // time, not added to what was there.
    layer.transform().setPosition({7, 123, 456});
    Cenario& c = layer.add<Cenario>();
    for (const Case& k : cases) {
        // The camera and both offsets change while the script is running, so it has to read them
        // afresh and not keep its starting values.
        cam.transform().setPosition(k.cam);
        c.y = k.y;
        c.z = k.z;
        // This frame is shorter than the 0.02 s physics step and need not contain one, so the
        // layer cannot depend on a step to be moved.
        frame(1.0 / 60);
        EXPECT_EQ(layer.transform().position(), k.expected) << "camera z " << k.cam.z << " z " << k.z;
    }
    EXPECT_EQ(c.cameraTarget.get(), cam.get<Camera>());
}

TEST_F(Scenery, CenarioIsAParallaxLayerAtHalfTheCamerasSpeed) {
    eng::Object& cam = camera({0, 20, 0});
    eng::Object& layer = world.createObject("Montanhas");
    // The offset cancels out in the difference: the layer goes from 1000 to 1150 while the camera
    // advances 300.
    layer.add<Cenario>().z = 2000;
    frame();
    const float z0 = layer.transform().position().z;
    cam.transform().setPosition({0, 20, 300});
    frame();
    EXPECT_FLOAT_EQ(layer.transform().position().z - z0, 150);
}

TEST_F(Scenery, Cenario2DKeepsItsDepthFromTheCameraAndSlidesEveryStep) {
    struct Case {
        Vec3 posicao;
        int frames;
        double frameSeconds;   // 0.02: one step a frame; 0.06: three
        float expectedX;
    };
    // The expected x is 30 plus x times the number of steps. In the last case ten frames of 0.06 s
    // make 30 steps, so 30 - 0.25 * 30 = 22.5. Counting frames would give 27.5.
    const Case cases[] = {
        {{0, 7, 500}, 100, 0.02, 30},        // x 0 keeps X forever
        {{0.5f, 0, 500}, 10, 0.02, 35},      // slides by x per step
        {{-0.25f, 0, 500}, 10, 0.06, 22.5f}, // steps, not frames
    };
    for (const Case& k : cases) {
        // The slide adds up over time, so every case needs a new world and a new object starting
        // from x 30.
        eng::World w{eng::WorldServices{}};
        eng::Object& cam = w.createObject("Cam");
        cam.add<Camera>();
        cam.transform().setPosition({1, 2, 400});
        eng::Object& o = w.createObject("Aviao distante");
        o.transform().setPosition({30, 150, 0});
        Cenario2D& s = o.add<Cenario2D>();
        s.posição = k.posicao;
        for (int i = 0; i < k.frames; ++i) w.frame(k.frameSeconds);
        const Vec3 p = o.transform().position();
        EXPECT_NEAR(p.x, k.expectedX, 1e-3f) << "x per step " << k.posicao.x;
        EXPECT_EQ(p.y, 150) << "height kept";
        // The depth is 400 + 500 / 100 = 405. It does not build up with time, so it can be
        // compared exactly, unlike x, which is a sum of many small steps.
        EXPECT_EQ(p.z, 405) << "camera z + 500 hundredths";
    }
}

// The cloud keeps its own x, takes its height from the ceiling marker plus posicaoY (68 - 10 = 58)
// and its z from the aircraft plus posicaoZ.
TEST_F(Scenery, NuvemHoldsItsHeightUnderTheCeilingAndPacesTheAircraft) {
    eng::Object& ceiling = world.createObject("limitadorAltitude");
    ceiling.transform().setPosition({0, 68, 0});
    eng::Object& aircraft = world.createObject("Avião");
    eng::Object& cloud = world.createObject("Nuvem");
    cloud.transform().setPosition({-90, 0, 0});
    Nuvem& n = cloud.add<Nuvem>();
    n.posicaoY = -10;
    n.posicaoZ = 150;
    struct Case {
        Vec3 aircraft;
    };
    // The heights differ widely, from below the ground plane to just under the ceiling, to show
    // that the aircraft's height has no effect on the cloud.
    const Case cases[] = {{{0, 0, -170}}, {{0, 5, 300}}, {{0, 66, 900}}, {{0, -30, 1700}}};
    for (const Case& k : cases) {
        aircraft.transform().setPosition(k.aircraft);
        frame(1.0 / 60);
        EXPECT_EQ(cloud.transform().position(), (Vec3{-90, 58, k.aircraft.z + 150}))
            << "aircraft at height " << k.aircraft.y;
    }
    // Moving the marker during play shows that its height is read again and not remembered from
    // the start: 40 - 10 = 30.
    ceiling.transform().setPosition({0, 40, 0});
    frame(1.0 / 60);
    EXPECT_EQ(cloud.transform().position().y, 30) << "the marker's height, not the aircraft's";
}

TEST_F(Scenery, NuvemWithoutTheAircraftOrTheCeilingStaysStill) {
    // Each pass supplies one of the two objects the script needs. If the aircraft alone were
    // enough, the cloud would jump to z 150 (50 + 100).
    for (const char* present : {"limitadorAltitude", "Avião"}) {
        eng::World w{eng::WorldServices{}};
        w.createObject(present).transform().setPosition({0, 50, 50});
        eng::Object& cloud = w.createObject("Nuvem");
        cloud.transform().setPosition({-90, 1, 2});
        cloud.add<Nuvem>().posicaoZ = 100;
        for (int i = 0; i < 5; ++i) w.frame(1.0 / 60);
        EXPECT_EQ(cloud.transform().position(), (Vec3{-90, 1, 2})) << "only " << present;
    }
}

TEST_F(Scenery, FaceToCameraTurnsOnlyAboutTheVerticalAxis) {
    struct Case {
        Vec3 cam;
        Vec3 ownEuler;   // pitch and roll are kept
        float yaw;
    };
    // The board is at the origin, so the yaw is the heading of the camera's x and z, measured from
    // +z towards +x and given from 0 to 360. A camera at x -100 is therefore at 270, whatever its
    // height.
    const Case cases[] = {
        {{100, 0, 0}, {0, 0, 0}, 90},
        {{0, 50, -100}, {0, 0, 0}, 180},       // above and behind: still only yaw
        {{-100, -20, 0}, {10, 40, 5}, 270},
        {{0, 300, 100}, {350, 200, 0}, 0},
    };
    eng::Object& cam = camera({0, 0, 0});
    eng::Object& board = world.createObject("Placa");
    board.transform().setPosition({0, 0, 0});
    board.add<FaceToCamera>();
    for (const Case& k : cases) {
        cam.transform().setPosition(k.cam);
        // The board's old yaw, such as 40 or 200, must be replaced, while pitch and roll have to
        // survive the turn.
        board.transform().setEulerAngles(k.ownEuler);
        frame(1.0 / 60);
        const Vec3 e = board.transform().eulerAngles();
        EXPECT_NEAR(e.x, k.ownEuler.x, 0.01f) << "camera " << k.cam.x << "," << k.cam.y << "," << k.cam.z;
        EXPECT_NEAR(e.z, k.ownEuler.z, 0.01f);
        EXPECT_NEAR(e.y, k.yaw, 0.01f);
    }
}

TEST_F(Scenery, FaceToCameraPointsItsFaceAtTheCameraInThePlane) {
    eng::Object& cam = camera({-40, 90, 70});
    eng::Object& board = world.createObject("Placa");
    board.transform().setPosition({-200, 0, 300});
    board.add<FaceToCamera>();
    frame();
    const Vec3 f = board.transform().forward();
    // The camera is 90 higher than the board, but the expected direction has a y of 0, because the
    // board turns only within the horizontal plane.
    const Vec3 to = eng::normalize(Vec3{-40 - -200, 0, 70 - 300});
    EXPECT_NEAR(f.y, 0, 1e-4f) << "upright";
    // A dot product above 0.9999 between unit vectors means the two directions are within about
    // 0.8 degrees.
    EXPECT_GT(eng::dot(f, to), 0.9999f);
    (void)cam;
}

// An upright board (under a holder turned about the vertical too) takes its yaw straight
// from the direction to the camera: within a few float roundings (3e-5 degrees) of the
// exact yaw all round the circle, level or steep, no further from the Euler round trip's
// answer than that answer's own rounding (which grows as the view steepens), and exactly
// upright.
TEST_F(Scenery, AnUprightBoardFacesTheCameraAsTheEulerRoundTripDoes) {
    eng::Object& cam = camera({0, 0, 0});
    eng::Object& holder = world.createObject("Placas");
    // The parent is itself turned by 25 degrees, so a yaw written as a local rotation without
    // allowing for that would end up 25 degrees off.
    holder.transform().setPositionAndRotation({30, 2, -40}, eng::fromEuler(0, 25, 0));
    eng::Object& board = world.createObject("Placa", &holder.transform());
    board.transform().setLocalPosition({-200, 0.5f, 300});
    board.add<FaceToCamera>();
    const Vec3 at = board.transform().position();
    for (int deg = 0; deg < 360; deg += 5) {
        // A rise of 4000 over a horizontal distance of 150 is a view about 88 degrees steep, where
        // little of the direction is left to take the yaw from.
        for (float rise : {0.f, 40.f, -15.f, 4000.f}) {
            // The extra 0.013 radians, about 0.74 degrees, keeps the camera off the exact axes,
            // where one of the components would be zero or nearly so.
            const double a = deg * 3.14159265358979 / 180 + 0.013;
            const Vec3 to{float(150 * std::sin(a)), rise, float(150 * std::cos(a))};
            cam.transform().setPosition(at + to);
            frame();
            SCOPED_TRACE(::testing::Message() << deg << " degrees, rise " << rise);
            const eng::Quat q = board.transform().rotation();
            // Exact zeros are required, not small values: any x or z part would tilt the board.
            EXPECT_EQ(q.x, 0);
            EXPECT_EQ(q.z, 0);
            // The direction is taken from the stored positions and not from the requested offset,
            // because adding the offset in float rounds it. The exact yaw then belongs to what the
            // board really sees.
            const Vec3 seen = cam.transform().position() - at;
            const double exact = std::atan2(double(seen.x), double(seen.z)) * 180 / 3.14159265358979;
            EXPECT_LT(eng::angleBetween(q, eng::fromEuler(0, float(exact), 0)), 3e-5f);
            const eng::Quat roundTrip = eng::fromEuler(0, eng::toEulerY(eng::lookRotation(seen)), 0);
            EXPECT_LT(eng::angleBetween(q, roundTrip), rise > 1000 ? 2e-4f : 3e-5f);
        }
    }
    // Straight above: no horizontal direction to face, so the round trip decides.
    board.transform().setRotation(eng::Quat::identity());
    cam.transform().setPosition(at + Vec3{0, 100, 0});
    frame();
    // The expected yaw is computed with the same functions and not written as a number, since a
    // vertical direction has no heading and the result depends on how lookRotation settles that
    // case.
    const Vec3 up = cam.transform().position() - at;
    EXPECT_LT(eng::angleBetween(board.transform().rotation(),
                                eng::fromEuler(0, eng::toEulerY(eng::lookRotation(up)), 0)),
              3e-5f);
}

TEST_F(Scenery, LayersWithoutAnActiveCameraStayStill) {
    // The only Camera sits on an inactive object; the layers look for it at start.
    eng::Object& cam = camera({0, 40, 800});
    // The camera is switched off before the first frame, since the scripts do their search when
    // they start.
    cam.setActive(false);
    std::vector<eng::Object*> layers;
    eng::Object& a = world.createObject("Cenario");
    a.add<Cenario>().z = 500;
    eng::Object& b = world.createObject("Cenario2D");
    b.add<Cenario2D>().posição = {1, 0, 100};
    eng::Object& c = world.createObject("FaceToCamera");
    c.add<FaceToCamera>();
    // The common position and the yaw of 33 make any movement visible: a Cenario that had found
    // the camera would be at z (800 + 500) / 2 = 650, and a board would have turned.
    for (eng::Object* o : {&a, &b, &c}) o->transform().setPositionAndRotation({5, 6, 7}, eng::fromEuler(0, 33, 0));
    for (int i = 0; i < 10; ++i) frame();
    cam.setActive(true);   // too late: they looked once, at start
    for (int i = 0; i < 10; ++i) frame();
    for (eng::Object* o : {&a, &b, &c}) {
        EXPECT_EQ(o->transform().position(), (Vec3{5, 6, 7})) << o->name();
        EXPECT_LT(eng::angleBetween(o->transform().rotation(), eng::fromEuler(0, 33, 0)), 1e-3f) << o->name();
    }
}

TEST_F(Scenery, LayersFollowTheFirstActiveCamera) {
    eng::Object& off = camera({0, 0, 1000}, "Desligada");
    off.setActive(false);
    camera({0, 10, 200}, "Primeira");
    camera({0, 20, 400}, "Segunda");
    eng::Object& layer = world.createObject("Montanhas");
    layer.add<Cenario>();
    frame();
    // The result tells which camera was picked: the inactive one would give 500 and the second
    // active one 200.
    EXPECT_EQ(layer.transform().position().z, 100) << "the first active one, in scene order";
}

TEST_F(Scenery, SpinnersTurnAtTheirRateInScaledTime) {
    struct Case {
        const char* name;
        bool rotate;   // Rotate about own up, else girar about own Z
        float rate;    // Rotate's speed (1: left at its default) or girar's valor
        float timeScale;
        float degrees;   // expected turn after one second of play, signed about the axis
    };
    // The turn is the rate times the time scale over one second, with the sign reversed for girar.
    // A rate of 30 at a tenth of the speed gives -3.
    const Case cases[] = {
        {"Rotate default", true, 1, 1, 1},
        {"Rotate 90", true, 90, 1, 90},
        {"Rotate slowed", true, 90, 0.1f, 9},
        {"girar positive turns negatively about Z", false, 30, 1, -30},
        {"girar negative turns the other way", false, -30, 1, 30},
        {"girar slowed", false, 30, 0.1f, -3},
    };
    for (const Case& k : cases) {
        eng::World w{eng::WorldServices{}};
        eng::Object& o = w.createObject("Pas");
        // Tilted, so "own axis" differs from the world's.
        const eng::Quat start = eng::fromEuler(30, 50, 20);
        o.transform().setRotation(start);
        if (k.rotate) {
            Rotate& r = o.add<Rotate>();
            // A rate of 1 leaves speed untouched, so that case checks the script's default. Speed
            // is set as a whole number, so a fractional rate in the table would be cut off.
            if (k.rate != 1) r.speed = int(k.rate);
        } else {
            o.add<girar>().valor = k.rate;
        }
        w.setTimeScale(k.timeScale);
        // Sixty frames make one second of real time, and the time scale then decides how much of
        // it the scripts see.
        for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
        const Vec3 axis = k.rotate ? Vec3::up() : Vec3::forward();
        // Multiplying on the right turns about the object's own axis. With the tilted start, a
        // turn about the world's axis would give a different rotation.
        const eng::Quat expected = start * eng::angleAxis(k.degrees, axis);
        EXPECT_LT(eng::angleBetween(o.transform().rotation(), expected), 0.01f) << k.name;
        // The angle between two rotations has no sign, so this checks only the size of the turn.
        // The comparison above is the one that tells 30 from -30.
        EXPECT_NEAR(eng::angleBetween(o.transform().rotation(), start), std::abs(k.degrees), 0.01f) << k.name;
    }
}

}  // namespace
