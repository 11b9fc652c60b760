// The chase camera's follow rules, through a real World (no physics: the aircraft body
// is absent, so its velocity reads as zero).
#include <gtest/gtest.h>

#include "cameras/CameraMovement.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

namespace {

// Builds a small scene in a world with empty services: the aircraft at the origin, the arrival
// airport at z 900, and the camera with offsets of its own. The Colidiu flags are static and
// outlive a test, so the shared state is reset both before the scene is built and after each test.
// The object pointers refer into `world`.
struct ChaseCamera : ::testing::Test {
    ChaseCamera() : world(eng::WorldServices{}) {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        aircraft = &world.createObject("Avião");
        airport = &world.createObject("Destino");
        airport->setTag("aeroportoChegada");
        airport->transform().setPosition({0, 2, 900});
        camObj = &world.createObject("Camera");
        camObj->transform().setPosition({30, 10, -20});
        cam = &camObj->add<CameraMovement>();
        cam->Distancia_x = 30;
        cam->limiteDistancia = 60;
        cam->Distancia_y = 3;
        cam->Distancia_z = -5;
    }
    ~ChaseCamera() override { resetSharedState(); }
    void step() { world.frame(0.02); }
    eng::Vec3 camPos() const { return camObj->transform().position(); }

    eng::World world;
    eng::Object* aircraft;
    eng::Object* airport;
    eng::Object* camObj;
    CameraMovement* cam;
};

TEST_F(ChaseCamera, HeightThresholdsForMovingAndTurning) {
    struct Case {
        float y;
        bool moves, turns;
    };
    // Both limits are exclusive: at -5 the camera stays put and just above it moves; at -1 it
    // still keeps its rotation, and at -0.99 it turns as well.
    const Case cases[] = {{-5.f, false, false}, {-4.99f, true, false}, {-1.f, true, false},
                          {-0.99f, true, true}, {20.f, true, true}};
    for (const Case& c : cases) {
        // Each case starts from the same pose, because the checks compare with it for exact
        // equality and an earlier case would otherwise have moved the camera.
        camObj->transform().setPosition({30, 10, -20});
        camObj->transform().setRotation(eng::Quat{});
        aircraft->transform().setPosition({0, c.y, 50});
        step();
        EXPECT_EQ(!(camPos() == eng::Vec3{30, 10, -20}), c.moves) << "y " << c.y;
        EXPECT_EQ(!(camObj->transform().rotation() == eng::Quat{}), c.turns) << "y " << c.y;
    }
}

TEST_F(ChaseCamera, SidewaysLimitKeepsCurrentX) {
    aircraft->transform().setPosition({0, 10, 0});
    cam->Distancia_x = 60;   // + speed 0 == limiteDistancia
    camObj->transform().setPosition({30, 10, 0});
    step();
    // Keeping X: the goal is (30, 13, -5); a slerp of positions keeps x near its start.
    EXPECT_LT(std::abs(camPos().x - 30.f), 1.5f);
    // Just under the limit the camera follows again: the goal's x is the aircraft's 0 plus 59.9,
    // and the many steps let the smoothing close the gap.
    cam->Distancia_x = 59.9f;
    for (int i = 0; i < 400; ++i) step();
    EXPECT_NEAR(camPos().x, 59.9f, 0.5f);
}

TEST_F(ChaseCamera, FollowsTheWreckCockpitAfterACrash) {
    auto& wreck = world.createObject("AviãoCrashed");
    auto& cockpit = world.createObject("Cockpit", &wreck.transform());
    cockpit.transform().setPosition({0, 40, 300});
    Colidiu::colidiu = true;
    step();
    EXPECT_EQ(cam->target.get(), &cockpit);
    // The crash target is not kept: once the flag is cleared, the next step returns the camera to
    // the aircraft.
    Colidiu::colidiu = false;
    step();
    EXPECT_EQ(cam->target.get(), aircraft);
}

TEST_F(ChaseCamera, OutcomeViewsOverwriteTheOffsets) {
    aircraft->transform().setPosition({0, 12, 100});
    Colidiu::vitoria = true;
    step();
    EXPECT_EQ(cam->Distancia_x, 10);
    EXPECT_EQ(cam->Distancia_z, 0);
    EXPECT_FLOAT_EQ(cam->suavidade, 0.001f);
    EXPECT_FLOAT_EQ(cam->Distancia_y, 17) << "target height + 5";
    Colidiu::naoPousou = true;   // both: the airport view's values win
    step();
    EXPECT_EQ(cam->Distancia_x, 40);
    EXPECT_FLOAT_EQ(cam->Distancia_y, 7) << "airport height + 5";
    Colidiu::vitoria = Colidiu::naoPousou = false;
    step();
    EXPECT_EQ(cam->Distancia_x, 40) << "nothing restores the scene values";
}

TEST_F(ChaseCamera, MissingAircraftLeavesTheCameraAlone) {
    // An inactive aircraft counts as missing; the camera then keeps its exact position instead of
    // moving towards a goal.
    aircraft->setActive(false);
    step();
    EXPECT_EQ(camPos(), (eng::Vec3{30, 10, -20}));
}

}  // namespace
