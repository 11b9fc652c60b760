// The developer test scripts on their bench scene, each judged by what it does to the
// objects it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench_world.h"
#include "devtools/Replay.h"
#include "devtools/Teste_tilt.h"
#include "devtools/termpo.h"
#include "devtools/testeTouch.h"
#include "devtools/teste_jitter.h"
#include "devtools/teste_vertical.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/transform.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// The bench boxes' scale at rest, and the start of every turn computed here. A straight blend
// towards {0.5, r, 0.5} would keep x at 0.5 for any r, since both ends share it; an arc swells x
// as y rises, so x and y together reveal which kind of blend was used.
constexpr Vec3 kFlat{0.5f, 0, 0.5f};
Vec3 jitterFor(float r) { return eng::slerp(kFlat, Vec3{0.5f, r, 0.5f}, 0.1f); }

// The random number that gives a box's height, found by bisection (the height grows with it).
float randomBehind(float height) {
    // The answer stays between lo and hi, which holds only while the height rises with r. Forty
    // halvings go past float precision, so the loop ends on neighbouring floats. A height outside
    // the reachable range settles at the nearer end, 0 or 1.
    float lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) / 2;
        (jitterFor(mid).y < height ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The random numbers are not exposed, so each one is recovered from a box's y and used to predict
// its x. A box that accumulated turns from step to step, instead of starting again from flat,
// would break the match.
TEST(Jitter, EveryStepEachBoxTakesATenthOfTheTurnTowardsItsOwnRandomHeight) {
    BenchWorld b("bancada");
    const Vec3 highest = jitterFor(1);
    ASSERT_GT(highest.x, 0.52f) << "a turn, not a straight blend";
    const char* boxes[] = {"Caixa1", "Caixa2", "Caixa3", "Caixa4", "Caixa5"};
    float lowest = 1, tallest = 0;
    // Each step compares four boxes with the first one, giving 800 comparisons in 200 steps. The
    // bound of 700 leaves room for chance ties but fails if the boxes share one number.
    int boxesApart = 0;
    for (int s = 0; s < 200; ++s) {
        b.step();
        // Negative means no box has been read yet in this step; real heights are asserted to be at
        // least 0.
        float first = -1;
        for (const char* box : boxes) {
            const Vec3 scale = b.at(box).localScale();
            ASSERT_GE(scale.y, 0.f) << box;
            ASSERT_LE(scale.y, highest.y + 1e-6f) << box;
            const Vec3 expected = jitterFor(randomBehind(scale.y));
            ASSERT_NEAR(scale.x, expected.x, 1e-5f) << box << " at step " << s;
            ASSERT_EQ(scale.x, scale.z);
            lowest = std::min(lowest, scale.y);
            tallest = std::max(tallest, scale.y);
            if (first < 0) first = scale.y;
            else if (scale.y != first) ++boxesApart;
        }
    }
    EXPECT_LT(lowest, highest.y * 0.1f) << "random numbers near 0 come up";
    EXPECT_GT(tallest, highest.y * 0.9f) << "and near 1";
    EXPECT_GT(boxesApart, 700) << "a fresh number for every box";
}

// One giro setting with the pitch it should produce; name becomes the suffix of the generated
// test.
struct Tilt {
    const char* name;
    float giro;
    float pitch;   // the Euler x read back, in 0..360
};

class Tilting : public ::testing::TestWithParam<Tilt> {};

// Support and wing start with different yaw and roll, so the angles read back show whose were
// used. Only the pitch comes from giro.
TEST_P(Tilting, TheObjectTakesThePitchWithTheScriptObjectsOwnYawAndRoll) {
    BenchWorld b("bancada");
    b.script<Teste>("Suporte").giro = GetParam().giro;
    b.world.frame(1.0 / 60);
    const Vec3 e = b.at("Asa").localEulerAngles();
    EXPECT_NEAR(e.x, GetParam().pitch, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f) << "the support's yaw, not the wing's 70";
    EXPECT_NEAR(e.z, 10, 1e-3f) << "the support's roll, not the wing's 40";
    EXPECT_NEAR(b.at("Suporte").localEulerAngles().x, 0, 1e-3f) << "the support itself is untouched";
}

// A negative giro wraps when read back: -20 becomes 360 - 20 = 340.
INSTANTIATE_TEST_SUITE_P(Teste, Tilting,
                         ::testing::Values(Tilt{"NoseUp", 25, 25}, Tilt{"NoseDown", -20, 340}, Tilt{"Level", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The turbine's roll puts its own up along world -x, so a push along world up would show as
// sideways error.
TEST(VerticalThrust, PushesTheFirstBodyAlongItsOwnUpAndNoOtherBody) {
    BenchWorld b("bancada");
    const Vec3 up = b.at("Turbina").up();
    ASSERT_NEAR(up.x, -1, 1e-5f) << "rolled a quarter turn";
    const Vec3 start = b.at("Turbina").position(), parked = b.at("Parada").position();
    for (int i = 0; i < 60; ++i) b.step();
    const Vec3 moved = b.at("Turbina").position() - start;
    EXPECT_GT(eng::dot(moved, up), 0.5f);
    // Subtracting the part of the movement that lies along up leaves the sideways drift, which
    // must vanish.
    EXPECT_NEAR(eng::length(moved - up * eng::dot(moved, up)), 0, 1e-3f) << "along up only";
    // 8 units of force on 2 of mass for 60 steps of 0.02 s: v = 4 x 1.2.
    EXPECT_NEAR(eng::dot(b.world.find("Turbina")->get<eng::RigidBody>()->velocity(), up), 4.8f, 0.1f);
    // Exact equality is intended: the second body must not have moved at all.
    EXPECT_EQ(b.at("Parada").position(), parked);
}

// Finger events are fed in between frames and the script's fields are read after the next frame,
// so each frame() call is one look at the input.
TEST(Swipe, FollowsTheFirstFingerFromItsStartUntilItLifts) {
    BenchWorld b("bancada");
    auto& touch = b.script<testeTouch>("Toque");
    eng::Input& in = b.world.input();
    auto frame = [&] { b.world.frame(1.0 / 60); };

    in.fingerDown(0, {100, 200});
    frame();
    EXPECT_EQ(touch.startPos, (Vec2{100, 200}));
    EXPECT_FALSE(touch.directionChosen);
    // Direction is measured from the start position: 160 - 100 = 60 and 180 - 200 = -20.
    in.fingerMove(0, {160, 180});
    frame();
    EXPECT_EQ(touch.direction, (Vec2{60, -20}));
    in.fingerDown(1, {900, 600});
    in.fingerMove(1, {950, 650});
    frame();   // the first finger holds still; a second finger is not followed
    EXPECT_EQ(touch.direction, (Vec2{60, -20}));
    EXPECT_EQ(touch.startPos, (Vec2{100, 200}));
    in.fingerUp(1);
    frame();
    EXPECT_FALSE(touch.directionChosen) << "only the first finger's lift counts";
    in.fingerUp(0);
    frame();
    EXPECT_TRUE(touch.directionChosen);
    EXPECT_EQ(touch.direction, (Vec2{60, -20}));
    frame();   // no finger: nothing changes
    EXPECT_TRUE(touch.directionChosen);
    in.fingerDown(0, {10, 20});
    frame();
    EXPECT_EQ(touch.startPos, (Vec2{10, 20}));
    EXPECT_FALSE(touch.directionChosen) << "a new swipe";
}

struct Countdown {
    const char* name;
    double frameSeconds;
    float timeScale;
};

class CountingDown : public ::testing::TestWithParam<Countdown> {};

// The counter starts at 10 and loses 0.02 per frame, so 100 frames leave 8 in every case, even
// with time scale 0.
TEST_P(CountingDown, TakesOneFixedStepOffEveryFrameWhateverTheFrameLasted) {
    BenchWorld b("bancada");
    b.world.setTimeScale(GetParam().timeScale);
    for (int i = 0; i < 100; ++i) b.world.frame(GetParam().frameSeconds);
    EXPECT_NEAR(b.script<termpo>("Relogio").tempo, 10 - 100 * 0.02f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(termpo, CountingDown,
                         ::testing::Values(Countdown{"At60Hz", 1.0 / 60, 1}, Countdown{"SlowFrames", 0.05, 1},
                                           Countdown{"SlowMotion", 1.0 / 60, 0.1f}, Countdown{"Paused", 1.0 / 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Recorder, KeepsItsFieldsAndTouchesNothing) {
    BenchWorld b("bancada");
    const eng::Quat wing = b.at("Asa").rotation();
    // Must come before the first frame, or the support's script would turn the wing and the
    // comparison with the saved rotation would fail.
    b.world.find("Suporte")->get<Teste>()->setEnabled(false);   // the only other hand on the wing
    for (int i = 0; i < 30; ++i) b.world.frame(1.0 / 60);
    const Replay& r = b.script<Replay>("Gravador");
    EXPECT_TRUE(r.replay);
    EXPECT_EQ(r.gravarGameobject.get(), b.world.find("Asa"));
    EXPECT_EQ(r.position, (std::vector<Vec3>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(b.at("Asa").rotation(), wing);
    // Thirty quiet frames cannot reveal work that leaves these fields alone, so the class entry is
    // checked too.
    const eng::ClassInfo* cls = eng::findClass("Replay");
    ASSERT_TRUE(cls);
    EXPECT_FALSE(cls->steps || cls->frames) << "no work at all";
}

}  // namespace
