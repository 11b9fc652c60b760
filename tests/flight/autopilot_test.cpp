// Terrain sensors and autopilot, the landing approach and the braking after a success, on
// the flat test field with boxes placed around the aircraft.
#include "flight_world.h"

namespace {

using eng::Vec3;

// The aircraft flies level at 200 units, 10 units/s along the course.
constexpr Vec3 kAt{0, 200, 0};
constexpr Vec3 kVelocity{0, 0, 10};

struct Obstacles {
    bool above, ahead, below;
};

void addObstacles(FlightWorld& f, Obstacles o) {
    // Up sensor at +0.8 (ray 10 long), forward sensors at 4.2 ahead (rays 40 to 50 long),
    // down sensor at -0.7 (ground closer than `altitude` 8 counts).
    if (o.above) f.addBox("Teto", kAt + Vec3{0, 5, 0}, {4, 1, 4});
    if (o.ahead) f.addBox("Parede", kAt + Vec3{0, 0, 30}, {10, 10, 2});
    if (o.below) f.addBox("Piso", kAt + Vec3{0, -5, 0}, {4, 1, 4});
}

TEST(Autopilot, CommandsFromWhatTheSensorsFind) {
    struct Case {
        Obstacles o;
        bool up, fwd, down;   // flags expected
        bool pullUp, pullDown;
    };
    const Case cases[] = {
        {{false, false, false}, false, false, false, false, false},
        {{false, true, false}, false, true, false, true, false},    // climb over it
        {{false, false, true}, false, false, true, true, false},    // ground too close
        {{false, true, true}, false, true, true, true, false},
        {{true, true, false}, true, true, false, false, true},      // boxed in: descend
        {{true, true, true}, true, true, true, false, true},
        {{true, false, false}, true, false, false, false, false},   // above only: nothing
        {{true, false, true}, true, false, true, false, false},     // above and below only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "above " << c.o.above << " ahead " << c.o.ahead << " below "
                                        << c.o.below);
        FlightWorld f;
        ASSERT_TRUE(f.loadTestScene("plano"));
        addObstacles(f, c.o);
        f.place(kAt, kVelocity);
        f.step();   // the distance to the destination is known from the first step on
        Acelerar_Freiar_static::pilotoAutomatico = true;
        f.place(kAt, kVelocity);
        f.step();
        const Aviao2& a = f.aviao();
        EXPECT_EQ(a.upColision, c.up);
        EXPECT_EQ(a.fwdUPColision, c.fwd);
        EXPECT_EQ(a.fwdCENTERColision, c.fwd);
        EXPECT_EQ(a.fwdDOWNColision, c.fwd);
        EXPECT_EQ(a.downColision, c.down);
        EXPECT_EQ(a.pullUp, c.pullUp);
        EXPECT_EQ(a.pullDown, c.pullDown);
        // The commands press the controls in the same step.
        EXPECT_EQ(Aviao2::Acelerar, c.pullUp);
        EXPECT_EQ(Aviao2::AirBrake, c.pullDown);
        // Slower than twice the take-off speed: boost; high above the ground: gear up.
        EXPECT_TRUE(Acelerar_Freiar_static::propulsaoExtra);
        EXPECT_FALSE(Acelerar_Freiar_static::tremdePouso);
    }
}

TEST(Autopilot, OffOrAfterAnAirBrakeStepTheCommandsDrop) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    addObstacles(f, {true, true, false});
    f.place(kAt, kVelocity);
    f.step();
    EXPECT_TRUE(f.aviao().upColision) << "the rays are cast with the autopilot off too";
    EXPECT_FALSE(f.aviao().pullDown);

    Acelerar_Freiar_static::pilotoAutomatico = true;
    f.place(kAt, kVelocity);
    f.step();
    ASSERT_TRUE(f.aviao().pullDown);
    ASSERT_TRUE(Aviao2::AirBrake);
    // The descent command engaged the air brake: the next step skips the autopilot.
    f.place(kAt, kVelocity);
    f.step();
    EXPECT_FALSE(f.aviao().pullDown);
    EXPECT_FALSE(f.aviao().pullUp);
    f.place(kAt, kVelocity);
    f.step();
    EXPECT_TRUE(f.aviao().pullDown) << "every second step";
}

TEST(Autopilot, ForwardRaysReachAsFarAsTheLookAhead) {
    struct Case {
        float vz, wallAhead;
        bool upper, centre;
    };
    const Case cases[] = {
        {0, 8, false, true},      // at rest: upper and lower rays are 0 long, the middle one 10
        {0, 16, false, false},
        {10, 40, true, true},     // 4.2 + 10 x 4 reaches z = 44.2
        {10, 46, false, true},    // the middle ray reaches 10 further
        {10, 56, false, false},
    };
    for (const Case& c : cases) {
        FlightWorld f;
        ASSERT_TRUE(f.loadTestScene("plano"));
        f.addBox("Parede", kAt + Vec3{0, 0, c.wallAhead + 0.5f}, {10, 10, 1});
        f.place(kAt, {0, 0, c.vz});
        f.step();
        EXPECT_EQ(f.aviao().fwdUPColision, c.upper) << "vz " << c.vz << " wall " << c.wallAhead;
        EXPECT_EQ(f.aviao().fwdDOWNColision, c.upper) << "vz " << c.vz << " wall " << c.wallAhead;
        EXPECT_EQ(f.aviao().fwdCENTERColision, c.centre) << "vz " << c.vz << " wall " << c.wallAhead;
    }
}

TEST(Autopilot, DownSensorReachGrowsWhenSinking) {
    // Sensor at 1.15 above the origin; `altitude` 20: sinking at 5 it sees ground within 25, climbing within 15.
    struct Case {
        float vy, groundBelowSensor;
        bool seen;
    };
    const Case cases[] = {{-5, 24.5f, true}, {-5, 25.5f, false}, {5, 14.5f, true}, {5, 15.5f, false}};
    for (const Case& c : cases) {
        FlightWorld f;
        ASSERT_TRUE(f.loadTestScene("plano"));
        f.aviao().altitude = 20;
        f.addBox("Piso", kAt + Vec3{0, 1.15f - c.groundBelowSensor - 0.5f, 0}, {4, 1, 4});
        f.place(kAt, {0, c.vy, 10});
        f.step();
        EXPECT_EQ(f.aviao().downColision, c.seen) << "vy " << c.vy << " ground " << c.groundBelowSensor;
    }
}

// The destination runway under the aircraft, its top `height` below the aircraft's origin.
struct Approach : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(f.loadTestScene("plano")); }
    void runway(float height, float ahead, int layer = 0) {
        eng::Object& d = *f.world.find("Destino");
        d.setLayer(layer);
        d.transform().setPosition(kAt + Vec3{0, -height - 0.5f, ahead});
        // A triangle mesh: ray casts against long convex boxes are not reliable on Bullet.
        auto* ground = static_cast<eng::MeshCollider*>(&d.addComponent(*eng::findClass("MeshCollider")));
        eng::MeshDesc box;
        box.shape = eng::MeshDesc::Shape::Box;
        box.size = {24, 1, 1000};
        ground->setMesh(box);
        // One step without the autopilot: the distance to the destination is then known.
        f.place(kAt, {0, 0, 12});
        f.step();
    }
    void stepAt(Vec3 v) {
        Acelerar_Freiar_static::pilotoAutomatico = true;
        f.place(kAt, v);
        f.step();
    }
    bool pressed() const {
        return Acelerar_Freiar_static::acelerar && Acelerar_Freiar_static::reversor &&
               Acelerar_Freiar_static::tremdePouso;
    }
    FlightWorld f;
};

TEST_F(Approach, DownRayOnTheRunwayPressesThrottleReverseAndGear) {
    runway(5, 100);
    stepAt({0, -3, 12});
    EXPECT_TRUE(pressed());
    EXPECT_FALSE(f.aviao().pullUp);
    EXPECT_FLOAT_EQ(f.aviao().pousoDescida, -1) << "the height ray found the runway within 10";
    // From the next step the air brake is on, so the approach is not run again.
    stepAt({0, -3, 12});
    EXPECT_TRUE(Aviao2::pousar) << "throttle and reverse together in the air: landing mode";
}

TEST_F(Approach, HighAboveTheRunwayTheSinkBoundStays) {
    runway(15, 100);
    stepAt({0, -3, 12});
    EXPECT_TRUE(pressed());
    EXPECT_FLOAT_EQ(f.aviao().pousoDescida, -2);
}

TEST_F(Approach, NotEvaluatedThreeHundredUnitsOrMoreAway) {
    runway(5, 300);   // the box reaches back under the aircraft
    Acelerar_Freiar_static::tremdePouso = false;
    stepAt({0, 0, 12});
    EXPECT_FALSE(Acelerar_Freiar_static::acelerar);
    EXPECT_FALSE(Acelerar_Freiar_static::reversor);
}

TEST_F(Approach, RunwaySeenOnlyOnOtherLayersNeedsASlowSink) {
    runway(5, 100, 4);   // not in the sensors' mask: only the all-layers ray sees it
    f.aviao().pousoDescida = 3;
    stepAt({0, -4, 12});
    EXPECT_FALSE(pressed()) << "|v.y| 4 is not below 3";
    stepAt({0, -2, 12});
    EXPECT_TRUE(pressed());
}

TEST_F(Approach, RunwaySeenOnlyOnOtherLayersNeverOnceTheBoundIsNegative) {
    runway(5, 100, 4);
    stepAt({0, 0, 12});
    EXPECT_FALSE(Acelerar_Freiar_static::reversor) << "pousoDescida -2";
}

TEST(LandingMode, HoldsThePitchSlowsAndHoldsUpTheAircraft) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    f.keyDown(eng::Key::W);
    f.keyDown(eng::Key::S);
    struct Case {
        Vec3 v;
        float dvz, dvy;   // per step from the landing forces (gravity and drag taken out)
    };
    const float thrust = 2000.f / 1000 * 0.02f;
    const Case cases[] = {
        {{0, -3, 15}, -thrust, 10 * thrust},   // sinking faster than 2: pushed up hard
        {{0, -1, 15}, -thrust, 0},             // slower: up by 1 only
        {{0, -3, 11}, 2 * thrust, 0},          // at take-off speed: forward twice, no lift
    };
    for (const Case& c : cases) {
        f.place(kAt, c.v);
        f.step();
        EXPECT_TRUE(Aviao2::pousar);
        eng::Vec3 v = f.velocity();
        const float keep = 1 - 0.02f * 0.02f;
        EXPECT_NEAR(v.z - c.v.z * keep, c.dvz, 3e-4f) << c.v.y << " " << c.v.z;
        EXPECT_NEAR(v.y - (c.v.y * keep - 9.81f * 0.02f), c.dvy, 3e-3f) << c.v.y << " " << c.v.z;
    }
    // The pitch heads for anguloPouso (-2: slightly nose up).
    f.place(kAt, {0, -1, 15});
    f.steps(200);
    EXPECT_NEAR(f.aircraft().transform().eulerAngles().x, 358, 0.05f);
}

TEST(BrakingAfterSuccess, BrakesWhileMovingForwardAndLogsEachStep) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    f.place(kAt, kVelocity);
    f.step();
    Colidiu::vitoria = true;
    auto dvz = [&](float vz) {
        f.place(kAt, {0, 0, vz});
        f.step();
        return f.velocity().z - vz * (1 - 0.02f * 0.02f);
    };
    EXPECT_NEAR(dvz(10), -15 * 100 / 1000.f * 0.02f, 2e-4f) << "forcaFreio x multiplicador";
    EXPECT_EQ(eng::debugLog().count("Freiando oavião"), 1);
    EXPECT_NEAR(dvz(-1), 0, 2e-4f) << "not while rolling back";
    EXPECT_NEAR(dvz(0), 0, 2e-4f);
    EXPECT_EQ(eng::debugLog().count("Freiando oavião"), 1);
    f.place(kAt, kVelocity);
    f.steps(3);
    EXPECT_EQ(eng::debugLog().count("Freiando oavião"), 4);
}

}  // namespace
