// The fixed camera: it never moves, turns towards the aircraft it found at start, and
// stops turning once that aircraft is at or below height -1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_world.h"
#include "cameras/CameraFixa.h"
#include "engine/math.h"

namespace {

using eng::Vec3;

struct Fixa {
    Fixa() : w("fixa"), cam(w.at("Fixa").transform()), fixa(w.component<CameraFixa>("Fixa")) {}
    eng::Transform& aircraft() { return w.at("Avião").transform(); }
    // Degrees between the camera's forward axis and the way to `p`.
    float offAxis(Vec3 p) const {
        const float c = eng::dot(cam.forward(), eng::normalize(p - cam.position()));
        return float(std::acos(std::fmin(1.0, double(c))) * 180.0 / 3.14159265358979);
    }

    CameraWorld w;
    eng::Transform& cam;
    CameraFixa& fixa;
};

TEST(CameraFixa, NeverMovesAndKeepsTurningTowardsTheAircraft) {
    Fixa f;
    const Vec3 home = f.cam.position();
    // The aircraft flies past, then far behind the camera, out of every view.
    for (int k = 0; k < 300; ++k) {
        f.aircraft().setPosition({0, 5 + 0.05f * float(k), 30 - 2 * float(k)});
        f.w.step();
        ASSERT_EQ(f.cam.position(), home) << "step " << k;
    }
    f.w.steps(200);
    EXPECT_EQ(f.cam.position(), home);
    EXPECT_LT(f.offAxis(f.aircraft().position()), 0.1f);
    EXPECT_EQ(f.fixa.aeroportoFinal.get(), f.w.world.find("Destino"));
}

// Each step closes the fraction suavidade of the angle to the goal (the look-at angles
// plus rotacaoX/Y/Z), not the chase camera's suavidade / 5.
TEST(CameraFixa, EachStepTurnsBySuavidadeTowardsTheLookAtPlusItsOffsets) {
    struct Row {
        Vec3 offsets;
        float suavidade;
    };
    const Row rows[] = {{{0, 0, 0}, 0.1f}, {{5, -10, 0}, 0.1f}, {{0, 20, 15}, 0.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE("offsets " + std::to_string(r.offsets.x) + "," + std::to_string(r.offsets.y) + "," +
                     std::to_string(r.offsets.z) + " suavidade " + std::to_string(r.suavidade));
        Fixa f;
        f.fixa.rotacaoX = r.offsets.x;
        f.fixa.rotacaoY = r.offsets.y;
        f.fixa.rotacaoZ = r.offsets.z;
        f.fixa.suavidade = r.suavidade;
        const Vec3 look = eng::toEuler(eng::lookRotation(f.aircraft().position() - f.cam.position()));
        const eng::Quat goal = eng::fromEuler(look + r.offsets);
        const float before = eng::angleBetween(f.cam.rotation(), goal);
        f.w.step();
        EXPECT_NEAR(eng::angleBetween(f.cam.rotation(), goal), before * (1 - r.suavidade), 0.05f);
        f.w.steps(300);
        EXPECT_LT(eng::angleBetween(f.cam.rotation(), goal), 0.05f);
    }
}

TEST(CameraFixa, StopsTurningWhenTheAircraftIsAtOrBelowMinusOne) {
    struct Row {
        float height;
        bool turns;
    };
    const Row rows[] = {{-1.f, false}, {-0.99f, true}, {-40.f, false}, {0.f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("height " + std::to_string(r.height));
        Fixa f;
        f.aircraft().setPosition({0, r.height, 30});
        const eng::Quat q = f.cam.rotation();
        f.w.steps(3);
        EXPECT_EQ(!(f.cam.rotation() == q), r.turns);
    }
}

// Found once, when the camera starts: after the crash swap (the intact aircraft hidden,
// another object now answering to the name) the camera still turns towards the first one.
TEST(CameraFixa, FollowsTheAircraftFoundAtStartForTheRestOfTheScene) {
    Fixa f;
    f.w.step();
    eng::Object& first = f.w.at("Avião");
    first.transform().setPosition({0, 2, 60});
    first.setActive(false);
    eng::Object& other = f.w.world.createObject("Avião");
    other.transform().setPosition({-40, 30, -20});
    f.w.steps(300);
    EXPECT_EQ(f.fixa.target.get(), &first);
    EXPECT_LT(f.offAxis(first.transform().position()), 0.1f);
    EXPECT_GT(f.offAxis(other.transform().position()), 45);
}

TEST(CameraFixa, WithoutAnAircraftAtStartItStaysStillForGood) {
    Fixa f;
    eng::Object& aircraft = f.aircraft().object();
    aircraft.setActive(false);   // not there when the camera starts
    const eng::Quat q = f.cam.rotation();
    f.w.steps(10);
    EXPECT_EQ(f.cam.rotation(), q);
    aircraft.setActive(true);    // back, but never looked up again
    f.w.steps(10);
    EXPECT_EQ(f.cam.rotation(), q);
    EXPECT_EQ(f.fixa.target.get(), nullptr);
}

}  // namespace
