// The direction arrow, the distance bar and the fuel needle on a short route: the aircraft
// is moved by hand between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scoring/Seta.h"
#include "state/shared_state.h"

namespace {

using eng::Quat;
using eng::Vec3;

constexpr float kAhead = 20;   // the arrow's `distancia` in the fixture

// Holds the loaded scene for one test. The tests write to static values that outlive a world, so
// the shared state is reset both before the scene loads and when the fixture goes.
class Route {
public:
    Route() : world(services()) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
        // gtest does not allow an ASSERT in a constructor, so a failed load is reported here but
        // the test body still runs.
        EXPECT_TRUE(world.loadSceneFileNow(FG_SOURCE_DIR "/tests/navigation/scenes/rota.json"));
    }
    ~Route() { resetSharedState(); }

    void frame() { world.frame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The result of the lookup is dereferenced unchecked: the path must name a living object, with
    // a slash between parent and child as in "Painel/Distancia".
    eng::Object& at(const std::string& path) { return *world.find(path); }
    Seta& seta() { return *at("Seta").get<Seta>(); }
    eng::Transform& arrow() { return at("Seta").transform(); }
    void aircraftAt(Vec3 p) { at("Avião").transform().setPosition(p); }
    // Where the arrow should look to point at a waypoint.
    Quat towards(const std::string& waypoint) {
        // Measured from the arrow, which stands kAhead in front of the aircraft, so call this
        // after the frame that moved the arrow there.
        return eng::lookRotation(at(waypoint).transform().position() - arrow().position());
    }

    eng::World world;

private:
    // Static because it runs while `world` is still being constructed. The store is in memory, so
    // a run leaves no saved data for the next one.
    static eng::WorldServices services() {
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
        s.store = eng::openMemoryStore();
        return s;
    }
};

// Degrees from a to b, the short way round.
float turnBetween(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
    // is enough. From 45 to 314.91 gives 269.91, which becomes -90.09.
    float d = std::fmod(b - a, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

TEST(Arrow, FloatsAheadAndClosesATenthOfTheTurnEachFrame) {
    Route r;
    r.aircraftAt({0, 14, 5});
    r.frame();
    EXPECT_EQ(r.arrow().position(), (Vec3{0, 14, 5 + kAhead}));
    // The first frame already turned it a tenth of the way from straight ahead.
    const float before = eng::angleBetween(Quat::identity(), r.towards("Waypoint_00"));
    // With hardly any turn to make, the 0.01 degree tolerances below would pass whatever the arrow
    // did.
    ASSERT_GT(before, 1);
    EXPECT_NEAR(eng::angleBetween(r.arrow().rotation(), r.towards("Waypoint_00")), before * 0.9f, 0.01f);
    // The aircraft has not moved, so the target direction is the same and the rest shrinks again:
    // 0.9 * 0.9 = 0.81 of the first angle.
    r.frame();
    EXPECT_NEAR(eng::angleBetween(r.arrow().rotation(), r.towards("Waypoint_00")), before * 0.81f, 0.01f);
    EXPECT_EQ(r.seta().nextWaypoint, 0);
    // Fatal on a mismatch, since the next line indexes the list.
    ASSERT_EQ(r.seta().waypoint.size(), 3u);
    EXPECT_EQ(r.seta().waypoint[1].get(), &r.at("Waypoint_01")) << "entries filled by name";
}

struct ReachCase {
    const char* label;
    float gap;      // waypoint z minus the arrow's z
    bool reached;
};

class ArrowReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ArrowReach, AWaypointCountsWithinTenAheadAndTheArrowHoldsThatFrame) {
    const ReachCase& c = GetParam();
    Route r;
    // Set 20 above the arrow's height, so that any turn towards it shows as a rotation other than
    // identity.
    r.at("Waypoint_00").transform().setPosition({0, 30, 100});
    // Works back from the wanted gap. A gap of 10 puts the aircraft at z = 70 and the arrow at 90;
    // a gap of -30 puts them at 110 and 130, past the waypoint at 100.
    r.aircraftAt({0, 10, 100 - c.gap - kAhead});
    r.frame();
    EXPECT_EQ(r.seta().nextWaypoint, c.reached ? 1 : 0);
    // In the frame that counts a waypoint the arrow does not yet turn towards the next one, so its
    // rotation is still exactly identity.
    EXPECT_EQ(r.arrow().rotation() == Quat::identity(), c.reached) << "turns only while the waypoint is ahead";
}

// The labels become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Gaps, ArrowReach,
                         ::testing::Values(ReachCase{"exactly_ten", 10, true}, ReachCase{"just_over_ten", 10.5f, false},
                                           ReachCase{"level", 0, true}, ReachCase{"passed", -30, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Arrow, OffRouteWaypointsCountByZAndTheArrowMovesOnToTheNext) {
    Route r;
    // Waypoint_01 stands 40 to the side and 20 above the line; flying level along z.
    r.aircraftAt({0, 10, 150 - 10 - kAhead - 1});
    r.frames(2);
    EXPECT_EQ(r.seta().nextWaypoint, 1) << "Waypoint_00 is behind";
    // The share of the turn still left after 30 frames is 0.9^30, about 4 %.
    r.frames(30);
    EXPECT_GT(r.arrow().forward().x, 0.2f) << "pointing out to the side waypoint";
    // One unit further on, the arrow is at 140 and the gap exactly 10, although the waypoint is
    // still far off to the side.
    r.aircraftAt({0, 10, 150 - 10 - kAhead});
    r.frame();
    EXPECT_EQ(r.seta().nextWaypoint, 2) << "reached by z alone";
    // 0.9^60 is about 0.002, so even a half turn would be down to a third of a degree.
    r.frames(60);
    EXPECT_LT(eng::angleBetween(r.arrow().rotation(), r.towards("Waypoint_02")), 1) << "now aimed at the last one";
    r.aircraftAt({0, 10, 300});
    r.frame();
    // The index now equals the size of the list, so no entry may be read through it from here on.
    EXPECT_EQ(r.seta().nextWaypoint, 3);
    const Quat last = r.arrow().rotation();
    // Height and distance both change, so an arrow still aiming at a waypoint would have to turn.
    r.aircraftAt({0, 50, 400});
    r.frames(5);
    EXPECT_EQ(r.seta().nextWaypoint, 3) << "the route is done";
    EXPECT_EQ(r.arrow().rotation(), last);
    EXPECT_EQ(r.arrow().position(), (Vec3{0, 50, 400 + kAhead}));
}

TEST(Arrow, WithNoWaypointsItOnlyFollows) {
    Route r;
    r.seta().waypoint.clear();
    r.aircraftAt({3, 12, 40});
    r.frames(10);
    EXPECT_EQ(r.arrow().position(), (Vec3{3, 12, 40 + kAhead}));
    EXPECT_EQ(r.arrow().rotation(), Quat::identity());
    EXPECT_EQ(r.seta().nextWaypoint, 0);
}

TEST(Arrow, LogsEveryFrameWithoutAnAircraftAndFindsANewOne) {
    Route r;
    r.frames(2);
    EXPECT_EQ(eng::debugLog().count("Sem Avião"), 0) << "the scene set it";
    r.world.destroy(&r.at("Avião"));
    r.frame();   // gone at the end of this frame
    // Taken after the frame in which the aircraft still existed, so that later movement can be
    // told from that last follow.
    const Vec3 left = r.arrow().position();
    r.frames(4);
    EXPECT_EQ(eng::debugLog().count("Sem Avião"), 4);
    EXPECT_EQ(r.arrow().position(), left) << "nothing to follow";

    // A different object under the same name: the arrow has to find it by name, as its old target
    // is gone.
    eng::Object& again = r.world.createObject("Avião");
    again.transform().setPosition({0, 20, 500});
    r.frames(3);
    EXPECT_EQ(eng::debugLog().count("Sem Avião"), 5) << "once more, in the frame that found it";
    EXPECT_EQ(r.arrow().position(), (Vec3{0, 20, 500 + kAhead}));
}

TEST(DistanceBar, ShowsWhatIsLeftOfTheWayAndFreezesAfterACrash) {
    Route r;
    Aviao2_static::valorSliderAeroporto = 1800;
    Aviao2_static::distanciaAeroportoChegada = 1750;
    r.frame();
    const eng::Slider& bar = *r.at("Painel/Distancia").get<eng::Slider>();
    EXPECT_FLOAT_EQ(bar.maxValue(), 1800);
    EXPECT_FLOAT_EQ(bar.value(), 1750);
    Aviao2_static::distanciaAeroportoChegada = -12;   // past the airport
    r.frame();
    EXPECT_FLOAT_EQ(bar.value(), 0);
    // A fresh value before the crash, so that a frozen bar reads 600 and not the 0 left from the
    // step above.
    Aviao2_static::distanciaAeroportoChegada = 600;
    r.frame();
    Colidiu::colidiu = true;
    Aviao2_static::distanciaAeroportoChegada = 500;
    // Both inputs change after the crash, so a bar that still copied either one would differ from
    // 600 of 1800.
    Aviao2_static::valorSliderAeroporto = 900;
    r.frames(2);
    EXPECT_FLOAT_EQ(bar.value(), 600);
    EXPECT_FLOAT_EQ(bar.maxValue(), 1800);
}

TEST(FuelNeedle, TurnsFromItsEmptyMarkByTheFuelLevel) {
    Route r;
    eng::Transform& needle = r.at("Painel/Mostrador/Ponteiro").transform();
    const float empty = 45;   // `ponteiroPosicao` in the fixture
    struct Row {
        float fuel, fromEmpty;
    };
    // About 0.9009 degrees per unit of fuel, turning negative: 30 gives -27.027. Going back down
    // from 100 to 30 shows that the angle follows the level and does not add up over frames.
    for (Row row : {Row{0, 0}, Row{50, -45.05f}, Row{100, -90.09f}, Row{30, -27.027f}}) {
        pontuacao_static::combustivel = row.fuel;
        r.frame();
        EXPECT_NEAR(turnBetween(empty, needle.localEulerAngles().z), row.fromEmpty, 0.01f) << "fuel " << row.fuel;
        EXPECT_NEAR(needle.localEulerAngles().x, 0, 1e-3f);
        // An angle a hair below zero may be reported as nearly 360. Adding 1 before the fmod
        // brings 359.9995 to 0.9995, and taking it off again leaves -0.0005.
        EXPECT_NEAR(std::fmod(needle.localEulerAngles().y + 1, 360.f) - 1, 0, 1e-3f);
    }
}

}  // namespace
