// The flight step on a flat test field: speed limits and gear, thrust and boost with full
// and empty tanks, the vertical plane, the ceiling drag and the pitch that follows the
// flight path. Forces are read back from one physics step as changes of velocity.
#include <cmath>

#include "flight_world.h"

namespace {

using eng::Key;
using eng::Vec3;

constexpr float kStep = 0.02f;
constexpr float kMass = 1000;   // the template aircraft

struct FlightStep : ::testing::Test {
    FlightStep() { EXPECT_TRUE(f.loadTestScene("plano")); }

    // The aircraft in the air, level, at 200 units, flying at `v`.
    void fly(Vec3 v) { f.place({0, 200, 0}, v); }
    // Change of v.z over one step in the air, the drag's share taken out.
    float dvz(Vec3 v) {
        fly(v);
        f.step();
        return f.velocity().z - v.z * (1 - f.body().drag() * kStep);
    }

    FlightWorld f;
};

TEST_F(FlightStep, SetUpScalesTheLimitAndReadsTheScene) {
    Aviao2& a = f.aviao();
    f.step();
    EXPECT_FLOAT_EQ(Aviao2Access::velocidadeLimiteInicial(a), 18) << "authored 180";
    EXPECT_FLOAT_EQ(a.Altitude_Limite, 70) << "the marker's height";
    EXPECT_EQ(a.aeroportoDestino.get(), f.world.find("Destino"));
    EXPECT_EQ(a.botao.get(), f.world.find("Gear"));
    EXPECT_NEAR(Aviao2::valorSliderAeroporto, std::sqrt(2500.f * 2500.f + 0.1f * 0.1f), 0.01f);
    EXPECT_FLOAT_EQ(pontuacao_static::combustivel, 100);
    EXPECT_FLOAT_EQ(pontuacao_static::consumo, 0.05f);
    EXPECT_FLOAT_EQ(pontuacao_static::consumoInicial, 0.05f);
    EXPECT_FLOAT_EQ(Aviao2Access::dragInicial(a), 0.02f);
    EXPECT_EQ(Aviao2::Aviao.get(), &f.body());
    EXPECT_EQ(f.body().centerOfMass(), (Vec3{0, 1.55f, 0.2f})) << "Center_Mass's local position";
}

TEST_F(FlightStep, GearSetsTheSpeedLimitTheButtonAndTheAnimation) {
    struct Case {
        bool retractable, gearDown;
        float limit;
        bool buttonShown;
        int estado;   // 0: the animation is not driven
    };
    const Case cases[] = {
        {true, true, 12, true, 2},    // take-off speed + 1
        {true, false, 18, true, 1},   // the authored limit / 10
        {false, true, 18, false, 0},
        {false, false, 18, false, 0},
    };
    for (const Case& c : cases) {
        FlightWorld w;
        ASSERT_TRUE(w.loadTestScene("plano"));
        w.aviao().TremDePousoRetratil = c.retractable;
        auto* anim = w.aircraft().get<eng::Animator>();
        anim->setInteger("estado", 0);
        Acelerar_Freiar_static::tremdePouso = c.gearDown;
        w.steps(2);   // the gear of one step sets the limit of the next
        SCOPED_TRACE(testing::Message() << "retractable " << c.retractable << " gear down " << c.gearDown);
        EXPECT_FLOAT_EQ(w.aviao().Velocidade_Limite, c.limit);
        EXPECT_EQ(w.world.find("Gear") != nullptr, c.buttonShown);
        EXPECT_EQ(anim->getInteger("estado"), c.estado);
    }
}

TEST_F(FlightStep, ThrottleStopsAtTheLimitAndBoostIsWeakWithTheGearDown) {
    const float thrust = 20 * 100 / kMass * kStep;       // 0.04 per step
    const float boostFull = 50 * 100 / kMass * kStep;    // (propulsao + extra) x 100
    struct Case {
        bool gearDown;
        Key key;
        float vz;
        float expected;
    };
    const Case cases[] = {
        {true, Key::W, 11.9f, thrust},          // below take-off speed + 1
        {true, Key::W, 12.1f, 0},               // above it
        {false, Key::W, 12.1f, thrust},         // gear up: the limit is 18
        {false, Key::W, 18.1f, 0},
        {true, Key::LeftShift, 12.1f, boostFull / 10},   // up to 12 + 30
        {true, Key::LeftShift, 41.9f, boostFull / 10},
        {true, Key::LeftShift, 42.1f, 0},
        {false, Key::LeftShift, 20, boostFull},
        {false, Key::LeftShift, 48.1f, 0},      // 18 + 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gear down " << c.gearDown << " key " << eng::keyName(c.key)
                                        << " vz " << c.vz);
        Acelerar_Freiar_static::tremdePouso = c.gearDown;
        fly({0, 0, c.vz});
        f.step();   // the gear of this step sets the limit of the next
        float idle = dvz({0, 0, c.vz});
        f.keyDown(c.key);
        float pushed = dvz({0, 0, c.vz});
        f.keyUp(c.key);
        EXPECT_NEAR(pushed - idle, c.expected, 2e-4f);
    }
}

TEST_F(FlightStep, EmptyTankCutsTheEngineAndAFullOneRestoresIt) {
    Aviao2& a = f.aviao();
    a.CombustívelLimitado = true;
    Acelerar_Freiar_static::tremdePouso = false;
    fly({0, 0, 5});
    f.step();
    struct Case {
        float fuel;
        int multiplicador, propulsao, extra;
        bool empty;
        float thrust, boost;   // per step, gear up
    };
    const Case cases[] = {
        {0.99f, 100, 1, 0, true, 100 / kMass * kStep, 100 / kMass * kStep},
        {1.0f, 100, 20, 30, false, 2000 / kMass * kStep, 5000 / kMass * kStep},
        {0.5f, 100, 1, 0, true, 100 / kMass * kStep, 100 / kMass * kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fuel " << c.fuel);
        pontuacao_static::combustivel = c.fuel;
        float idle = dvz({0, 0, 5});
        EXPECT_EQ(a.multiplicador, c.multiplicador);
        EXPECT_EQ(a.propulsao, c.propulsao);
        EXPECT_EQ(a.propulsaoExtra, c.extra);
        EXPECT_EQ(Colidiu::semCombustivel, c.empty);
        EXPECT_FLOAT_EQ(pontuacao_static::combustivel, c.empty ? 0 : c.fuel);
        pontuacao_static::combustivel = c.fuel;
        f.keyDown(Key::W);
        EXPECT_NEAR(dvz({0, 0, 5}) - idle, c.thrust, 2e-4f);
        f.keyUp(Key::W);
        pontuacao_static::combustivel = c.fuel;
        f.keyDown(Key::LeftShift);
        EXPECT_NEAR(dvz({0, 0, 5}) - idle, c.boost, 2e-4f);
        f.keyUp(Key::LeftShift);
    }
}

TEST_F(FlightStep, UnlimitedFuelRefillsEveryStepAndLeavesTheEmptyFlag) {
    Colidiu::semCombustivel = true;   // left over from an earlier flight
    pontuacao_static::combustivel = 3;
    f.step();
    EXPECT_FLOAT_EQ(pontuacao_static::combustivel, 100);
    EXPECT_TRUE(Colidiu::semCombustivel);
    EXPECT_EQ(f.aviao().propulsao, 20) << "the engine is not cut";
}

TEST_F(FlightStep, PropellersWindmillOnAnEmptyTank) {
    eng::Transform& helice = *f.aviao().Helice.at(0);
    auto turnAfterStep = [&](float vz) {
        fly({0, 0, vz});
        eng::Quat before = helice.localRotation();
        f.step();
        return eng::angleBetween(before, helice.localRotation());
    };
    EXPECT_NEAR(turnAfterStep(5), 15, 0.05f) << "v.z + RotaçãoHélice";
    f.aviao().CombustívelLimitado = true;
    pontuacao_static::combustivel = 0;
    f.step();
    ASSERT_TRUE(Colidiu::semCombustivel);
    EXPECT_NEAR(turnAfterStep(5), 0.5f, 0.02f) << "v.z / 10";
    EXPECT_NEAR(turnAfterStep(0.9f), 0, 1e-3f) << "at or below 1 unit/s it stands still";
}

TEST_F(FlightStep, YawAndRollAreUndoneWithTheSidewaysOffset) {
    f.place({3, 200, 10}, {}, eng::fromEuler(-10, 25, 8));
    f.step();
    Vec3 e = f.aircraft().transform().eulerAngles();
    EXPECT_NEAR(std::fmod(e.y + 180, 360) - 180, 0, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3f);
    EXPECT_NEAR(f.position().x, 0, 1e-4f);
    EXPECT_NEAR(f.position().z, 10, 1e-3f);

    // An offset without yaw or roll stays.
    f.place({3, 200, 10}, {}, eng::fromEuler(-10, 0, 0));
    f.step();
    EXPECT_NEAR(f.position().x, 3, 1e-4f);
}

TEST_F(FlightStep, CeilingDragActsOnlyWhileClimbingAboveTheMarker) {
    struct Case {
        float y, vy, drag;
    };
    const Case cases[] = {
        {70, 2, 0},        // exactly at the ceiling
        {80, 2, 0.1f},     // (80 - 70) x 0.02 x 0.5
        {80, -2, 0.02f},   // not climbing: the authored drag
        {60, 2, 0.02f},    // below
    };
    for (const Case& c : cases) {
        f.place({0, c.y, 0}, {0, c.vy, 10});
        f.step();
        EXPECT_NEAR(f.body().drag(), c.drag, 1e-6f) << "y " << c.y << " vy " << c.vy;
    }
}

TEST_F(FlightStep, NoseFollowsTheFlightPathFasterWithSpeed) {
    struct Case {
        Vec3 v;
        float turned;   // degrees in one step from level
    };
    const float path = std::atan2(5.f, 10.f) * 57.29578f;
    const Case cases[] = {
        {{0, 5, 10}, path * 10 * kStep / 5},   // factor lv.z x dt / 5
        {{0, 5, 20}, std::atan2(5.f, 20.f) * 57.29578f * 20 * kStep / 5},
        {{0, 0, 0}, 0},      // at rest the attitude holds
        {{0, 5, -10}, 0},    // flying backwards: the factor is clamped to 0
    };
    for (const Case& c : cases) {
        f.place({0, 200, 0}, c.v);
        f.step();
        eng::Quat q = f.aircraft().transform().rotation();
        EXPECT_NEAR(eng::angleBetween(q, eng::Quat{}), c.turned, 0.01f) << c.v.y << " " << c.v.z;
        if (c.turned > 0) {
            EXPECT_GT((q * Vec3::forward()).y, 0) << "climbing: nose up";
        }
    }
}

TEST_F(FlightStep, DestinationDistanceIsAlongTheCourse) {
    f.place({0, 40, 100}, {});
    f.step();
    EXPECT_NEAR(Aviao2::distanciaAeroportoChegada, 2400, 0.01f);
    f.place({0, 40, 2600}, {});
    f.step();
    EXPECT_NEAR(Aviao2::distanciaAeroportoChegada, -100, 0.01f);
}

}  // namespace
