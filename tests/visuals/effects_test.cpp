// The aircraft's effects on Level_01 through the real runtime: its shadow lies on the
// ground below it and fades with height, the wreck burns and burns out, the wheels raise
// dust at a fast touchdown only, and none of it changes the flight.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "airframe/FogoDestrocos.h"
#include "airframe/PoeiraPouso.h"
#include "airframe/SombraAviao.h"
#include "engine/renderer.h"
#include "flight/flight_world.h"
#include "support/alloc_counter.h"

namespace {

// A loaded Level_01 with shortcuts to the aircraft's effects. Each test makes its own, so no world
// is shared between them.
struct Effects {
    FlightWorld f;
    eng::Vec3 start;   // the aircraft at rest on the departure runway
    Effects() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(f.loadLevel("Level_01"));
        // The aircraft needs these frames to come to rest; heights in the tests are measured from
        // the position read afterwards.
        f.frames(30);
        start = f.position();
    }
    eng::Object& efeitos() { return *f.world.find("Avião/Efeitos"); }
    SombraAviao& sombra() { return *efeitos().get<SombraAviao>(); }
    eng::MeshRenderer& shadowShape() { return *f.world.find("Avião/Efeitos/Sombra")->get<eng::MeshRenderer>(); }
    PoeiraPouso& poeira() { return *efeitos().get<PoeiraPouso>(); }
    // Held where it is put for one frame of looking.
    void hold(eng::Vec3 at, eng::Vec3 velocity = {}) {
        f.place(at, velocity);
        f.frame();
    }
};

TEST(AircraftShadow, LiesOnTheGroundBelowAndFadesAndSpreadsWithHeight) {
    Effects e;
    const eng::MeshRenderer& shape = e.shadowShape();
    ASSERT_TRUE(shape.activeAndEnabled()) << "on the runway";
    // Starting values that the first height must beat: no alpha reaches 2, and a width is above 0.
    float lastAlpha = 2, lastWidth = 0;
    for (float height : {0.f, 5.f, 20.f, 45.f}) {
        const eng::Vec3 at = e.start + eng::Vec3{3, height, 40};
        e.hold(at);
        SCOPED_TRACE(height);
        ASSERT_TRUE(shape.activeAndEnabled());
        const eng::Vec3 p = shape.transform().position();
        // Compared with where the aircraft is after the frame, not with the point it was put at,
        // as it may move during that frame.
        EXPECT_NEAR(p.x, e.f.position().x, 0.05f);
        EXPECT_NEAR(p.z, e.f.position().z, 0.05f);
        EXPECT_NEAR(p.y, e.start.y, 0.15f) << "on the runway, just above it";
        EXPECT_GT(p.y, e.start.y) << "never inside the runway";
        EXPECT_NEAR(e.sombra().altura(), e.f.position().y - e.start.y, 0.3f);
        EXPECT_LT(shape.color().a, lastAlpha);
        // The width may stay the same from one height to the next, hence the small slack, while
        // the alpha above must strictly drop.
        EXPECT_GT(shape.transform().localScale().x, lastWidth - 1e-4f);
        lastAlpha = shape.color().a;
        lastWidth = shape.transform().localScale().x;
    }
    e.hold(e.start + eng::Vec3{0, 90, 40});
    EXPECT_FALSE(shape.activeAndEnabled()) << "too high to cast one";
    e.hold(eng::Vec3{40000, 30, 40000});
    EXPECT_FALSE(shape.activeAndEnabled()) << "no ground below";
    // Returning low over the runway shows that hiding the shadow is not permanent.
    e.hold(e.start + eng::Vec3{0, 2, 40});
    EXPECT_TRUE(shape.activeAndEnabled()) << "back over the runway";
}

// Over the hills beside the course the shape lies on the slope below, tilted with it.
TEST(AircraftShadow, LiesOnTheHillsideBelow) {
    Effects e;
    const eng::MeshRenderer& shape = e.shadowShape();
    // Counts the points that are really tilted. Without it the test could pass on flat ground
    // alone and say nothing about slopes.
    int slopes = 0;
    for (float x : {-120.f, -200.f, 150.f, 260.f})
        for (float z : {-300.f, 200.f, 700.f}) {
            eng::RaycastHit ground;
            ASSERT_TRUE(e.f.world.physics().raycast({x, 400, z}, eng::Vec3::down(), ground, eng::kInfinity, 1));
            e.hold(ground.point + eng::Vec3{0, 12, 0});
            SCOPED_TRACE(testing::Message() << x << " " << z);
            ASSERT_TRUE(shape.activeAndEnabled());
            const eng::Vec3 p = shape.transform().position();
            const eng::Vec3 up = shape.transform().up();
            EXPECT_NEAR(p.y, ground.point.y, 0.2f);
            EXPECT_GT(eng::dot(up, ground.normal), 0.99f);
            // A normal with y below 0.995 leans more than about 5.7 degrees from upright.
            slopes += ground.normal.y < 0.995f ? 1 : 0;
        }
    EXPECT_GT(slopes, 2) << "some of those points lie on a slope";
}

TEST(AircraftShadow, FollowsTheHeadingAndIsNoObstacleForTheSensors) {
    Effects e;
    // Level but turned 30 degrees, so a shadow that ignored the heading would miss the direction
    // check below.
    e.f.place(e.start + eng::Vec3{0, 10, 40}, {}, eng::fromEuler(0, 30, 0));
    e.f.frame();
    const eng::Transform& shape = e.shadowShape().transform();
    const eng::Vec3 fwd = shape.forward();
    EXPECT_NEAR(fwd.y, 0, 1e-3f);
    EXPECT_GT(eng::dot(fwd, e.f.aircraft().transform().forward()), 0.99f);
    EXPECT_EQ(shape.object().getInChildren<eng::Collider>(true), nullptr);
    eng::RaycastHit hit;
    // Cast from one unit above the shadow straight down through it: the ray must hit something,
    // and that must not be the shadow.
    ASSERT_TRUE(e.f.world.physics().raycast(shape.position() + eng::Vec3{0, 1, 0}, eng::Vec3::down(), hit));
    EXPECT_NE(hit.object(), &shape.object());
}

// A fuselage into the runway: the wreck smokes and burns where it lies, then goes out.
TEST(WreckFire, StartsAtTheCrashRisesAndBurnsOut) {
    Effects e;
    EXPECT_EQ(e.f.world.find("Fogo"), nullptr) << "nothing burns before a crash";
    // Nose pitched by 40 degrees and falling at 20, so that it crashes instead of landing.
    e.f.place(e.start + eng::Vec3{0, 6, 40}, {0, -20, 12}, eng::fromEuler(40, 0, 0));
    ASSERT_TRUE(e.f.until([] { return Colidiu::colidiu; }, 3));
    e.f.frames(2);
    eng::Object* fire = e.f.world.find("AviãoCrashed/Fogo");
    ASSERT_NE(fire, nullptr) << "the wreck burns";
    EXPECT_FALSE(e.shadowShape().activeAndEnabled()) << "no shadow of the aircraft that is gone";
    auto& burn = *fire->get<FogoDestrocos>();
    // Gives the fire time to build up puffs before they are counted.
    e.f.seconds(1.5f);
    EXPECT_TRUE(burn.queimando());
    EXPECT_GT(burn.puffsVivos(), 8);
    const eng::Vec3 source = burn.fonte->position();
    float highest = -1e9f;
    bool flame = false;
    for (eng::Transform* t : fire->transform().children()) {
        auto* r = t->object().get<eng::MeshRenderer>();
        // Puffs that are not alive stay as children with their renderer off, so they are skipped
        // here.
        if (!r->enabled()) continue;
        highest = std::max(highest, t->position().y);
        // Flame colour means strong red with clearly less green: red 1.0 with green 0.6 passes,
        // while a grey of 0.7 fails because 0.7 is not below 0.56. One such puff is enough.
        flame = flame || (r->color().r > 0.6f && r->color().g < 0.8f * r->color().r);
        EXPECT_LT(r->color().a, 1.f) << "see-through";
        EXPECT_TRUE(r->unlit());
    }
    EXPECT_GT(highest, source.y + 2) << "the puffs rise";
    EXPECT_TRUE(flame);
    e.f.seconds(11);
    EXPECT_FALSE(burn.queimando());
    EXPECT_EQ(burn.puffsVivos(), 0) << "burnt out";
    for (eng::Transform* t : fire->transform().children())
        EXPECT_FALSE(t->object().get<eng::MeshRenderer>()->enabled());
}

// Allocations over a second of a burning wreck (the tumbling parts' contacts may allocate).
long long crashAllocations(bool fire) {
    // Both runs crash in the same way and differ only in whether the fire object is active, so a
    // difference in the counts comes from the fire.
    Effects e;
    e.f.place(e.start + eng::Vec3{0, 6, 40}, {0, -20, 12}, eng::fromEuler(40, 0, 0));
    EXPECT_TRUE(e.f.until([] { return Colidiu::colidiu; }, 3));
    e.f.frames(2);
    eng::Object* burning = e.f.world.find("AviãoCrashed/Fogo");
    EXPECT_NE(burning, nullptr);
    if (!burning) return -1;
    burning->setActive(fire);
    e.f.seconds(1.5f);
    // Read after the fire has been going for a while, so loading, the crash and the creation of
    // the wreck stay out of the count.
    const long long before = fg::allocationCount();
    e.f.seconds(1);
    const long long made = fg::allocationCount() - before;
    // Proves that the fire was burning during the measured second; otherwise equal counts would
    // mean nothing.
    if (fire) {
        EXPECT_GT(burning->get<FogoDestrocos>()->puffsVivos(), 8);
    }
    return made;
}

// The same with the fire put out: burning itself allocates nothing, from the first puff on.
TEST(WreckFire, BurningAllocatesNothing) { EXPECT_EQ(crashAllocations(true), crashAllocations(false)); }

// One way of meeting the runway, and whether dust must rise. A height of 0 selects the rolling
// start instead of a drop.
struct Touch {
    const char* name;
    float height;        // of the wheels over the runway when let go
    eng::Vec3 velocity;
    bool dust;
};
void PrintTo(const Touch& t, std::ostream* os) { *os << t.name; }
// SlowDrop repeats FirmLandingAtSpeed with only the forward speed cut from 14 to 3, and
// FastRollAlong has that speed without a fresh touchdown. Together they show that dust needs both.
const Touch kTouches[] = {
    {"FirmLandingAtSpeed", 1.2f, {0, -2.5f, 14}, true},
    {"GentleLandingAtSpeed", 0.6f, {0, -0.8f, 12}, true},
    {"SlowDrop", 1.2f, {0, -2.5f, 3}, false},
    {"SlowRoll", 0, {0, 0, 4}, false},
    {"FastRollAlong", 0, {0, 0, 14}, false},
};

class TouchdownDust : public ::testing::TestWithParam<Touch> {};

TEST_P(TouchdownDust, RisesOnlyWhenTheWheelsMeetTheGroundFast) {
    const Touch& t = GetParam();
    Effects e;
    const eng::Vec3 at = e.start + eng::Vec3{0, 0, 30};
    if (t.height == 0) {
        // Rolling: on the wheels, given its speed and let settle before watching.
        e.f.place(at, t.velocity);
        e.f.seconds(0.5f);
        // The speed is given again because settling on the wheels may have changed it.
        e.f.body().setVelocity(t.velocity);
    } else {
        e.f.place(at + eng::Vec3{0, t.height, 0}, t.velocity);
    }
    // Read after any settling, so contacts made while the aircraft was being placed do not count
    // as a touchdown.
    const int before = e.poeira().toques();
    int most = 0;
    for (int i = 0; i < 90; ++i) {
        e.f.frame();
        // The peak is kept because puffs die out and may be gone by the last frame.
        most = std::max(most, e.poeira().puffsVivos());
    }
    // A crash would end the landing being tested, so the dust results only count without one.
    ASSERT_FALSE(Colidiu::colidiu);
    EXPECT_EQ(e.poeira().toques() > before, t.dust);
    EXPECT_EQ(most > 0, t.dust);
    e.f.seconds(2);
    EXPECT_EQ(e.poeira().puffsVivos(), 0) << "settled";
}
INSTANTIATE_TEST_SUITE_P(Level01, TouchdownDust, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return std::string(info.param.name); });

// The autopilot's whole flight, frame by frame, with the effects on and off.
std::vector<eng::Vec3> autopilotPath(bool effects) {
    FlightWorld f;
    EXPECT_TRUE(f.loadLevel("Level_01"));
    f.frame();
    eng::Object& fx = *f.world.find("Avião/Efeitos");
    // The components are switched off as well as their object, so neither can act in the run
    // without effects.
    fx.get<SombraAviao>()->setEnabled(effects);
    fx.get<PoeiraPouso>()->setEnabled(effects);
    fx.setActive(effects);
    f.call("Acelerar_Freiar", "PilotoAutomatico", true);
    std::vector<eng::Vec3> path;
    // To the finish and on, rolling out on the destination runway.
    for (int i = 0, after = 0; i < 60 * 120 && after < 180; ++i) {
        f.frame();
        // Position and velocity alternate, so index 301 in a failure message is the velocity of
        // frame 150, counting from 0.
        path.push_back(f.position());
        path.push_back(f.velocity());
        after += Colidiu::vitoria ? 1 : 0;
    }
    EXPECT_TRUE(Colidiu::vitoria);
    if (effects) {
        EXPECT_GT(fx.get<PoeiraPouso>()->toques(), 0) << "the landing raised dust";
    }
    return path;
}

TEST(AircraftEffects, TheFlightIsTheSameWithAndWithoutThem) {
    const auto with = autopilotPath(true);
    const auto without = autopilotPath(false);
    // Equal lengths mean that both flights reached victory on the same frame, and they make the
    // shared index below valid.
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        // Exact equality, with no tolerance: even a tiny influence on the flight must show. The
        // fatal form stops at the first value that differs, which is where the flights part.
        ASSERT_EQ(with[i].x, without[i].x) << i;
        ASSERT_EQ(with[i].y, without[i].y) << i;
        ASSERT_EQ(with[i].z, without[i].z) << i;
    }
}

}  // namespace
