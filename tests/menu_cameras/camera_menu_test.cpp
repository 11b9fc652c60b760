// The menu's camera tour on fixture scenes: a kinematic camera with a trigger sphere,
// waypoints as static volumes, real Bullet contacts moving the index on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera_world.h"
#include "cameras/CameraMenu.h"
#include "engine/math.h"

namespace {

using eng::Vec3;

// The camera looks at the focus from where it is: forward along (focus - position).
void expectLooksAt(const eng::Transform& cam, Vec3 focus) {
    const Vec3 want = eng::normalize(focus - cam.position());
    EXPECT_GT(eng::dot(cam.forward(), want), 0.99999f) << "forward " << cam.forward().x << "," << cam.forward().y
                                                       << "," << cam.forward().z;
}

TEST(CameraMenuTour, VisitsTheWaypointsInOrderAndStartsAgainAfterTheLast) {
    CameraWorld w("tour");
    auto& tour = w.component<CameraMenu>("Camera");
    eng::Transform& cam = w.at("Camera").transform();
    const Vec3 focus = w.at("Foco").transform().position();
    const float perStep = 10 * w.world.fixedDeltaTime();

    std::vector<std::string> visited;   // the waypoint the camera was at when the index moved
    int last = tour.i;
    Vec3 before = cam.position();
    for (int k = 0; k < 600 && visited.size() < 5; ++k) {
        w.step();
        EXPECT_LE(eng::distance(before, cam.position()), perStep + 1e-4f) << "step " << k;
        expectLooksAt(cam, focus);
        before = cam.position();
        if (tour.i == last) continue;
        EXPECT_EQ(tour.i, last + 1) << "one contact, one waypoint";
        std::string nearest;
        for (const char* p : {"P0", "P1", "P2"})
            if (eng::distance(cam.position(), w.at(p).transform().position()) < 1.25f + perStep) nearest = p;
        visited.push_back(nearest);
        last = tour.i == 3 ? 0 : tour.i;   // past the last one: the next step starts again at 0
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"P0", "P1", "P2", "P0", "P1"}));
}

// Every waypoint volume the camera enters counts, whichever it is heading for; volumes
// of other tags do not; a point without a collider is reached but never passed.
TEST(CameraMenuTour, TheIndexFollowsContactsNotArrival) {
    CameraWorld w("corridor");
    auto& tour = w.component<CameraMenu>("Camera");
    eng::Transform& cam = w.at("Camera").transform();
    struct Change {
        int from, to;
        float z;
    };
    std::vector<Change> changes;
    int last = tour.i;
    for (int k = 0; k < 800; ++k) {
        w.step();
        if (tour.i != last) changes.push_back({last, tour.i, cam.position().z});
        last = tour.i;
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].to - changes[0].from, 2) << "two overlapping waypoint volumes entered in one step";
    EXPECT_NEAR(changes[0].z, 10 - 1.2f, 0.2f);
    EXPECT_EQ(changes[1].to - changes[1].from, 1) << "a waypoint volume outside the list";
    EXPECT_NEAR(changes[1].z, 30 - 1.25f, 0.2f);
    EXPECT_EQ(changes[2].to - changes[2].from, 1) << "a solid waypoint box";
    EXPECT_NEAR(changes[2].z, 40 - 1.25f, 0.2f);
    EXPECT_EQ(cam.position(), w.at("Fim").transform().position()) << "arrived, and held there";
    EXPECT_EQ(tour.i, 4);
}

TEST(CameraMenuTour, WithoutAWaypointToApproachTheCameraHoldsStill) {
    struct Row {
        const char* name;
        std::vector<eng::Ref<eng::Transform>> list;
    };
    const std::vector<Row> rows = {{"empty list", {}}, {"an entry that names nothing", {nullptr}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CameraWorld w("tour");
        auto& tour = w.component<CameraMenu>("Camera");
        eng::Transform& cam = w.at("Camera").transform();
        tour.Waypoint = r.list;
        const Vec3 p = cam.position();
        const eng::Quat q = cam.rotation();
        w.steps(50);
        EXPECT_EQ(cam.position(), p);
        EXPECT_EQ(cam.rotation(), q) << "not even turning to the focus";
        EXPECT_EQ(tour.i, 0);
    }
}

// A waypoint without a collider (the focus here) is approached by at most
// velocidade x step a step and reached exactly, never passed.
TEST(CameraMenuTour, MovesTowardsTheWaypointWithoutOvershooting) {
    struct Row {
        float distance;
        int velocidade;
        float afterOneStep;   // distance left
    };
    const Row rows[] = {{10, 5, 9.9f}, {1, 100, 0}, {0.15f, 10, 0}, {3, 0, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE("distance " + std::to_string(r.distance) + " at " + std::to_string(r.velocidade));
        CameraWorld w("tour");
        auto& tour = w.component<CameraMenu>("Camera");
        eng::Transform& cam = w.at("Camera").transform();
        eng::Transform& goal = w.at("Foco").transform();
        tour.Waypoint = {&goal};
        tour.velocidade = r.velocidade;
        const Vec3 dir = eng::normalize(Vec3{3, -1, 2});
        cam.setPosition(goal.position() - dir * r.distance);
        w.step();
        EXPECT_NEAR(eng::distance(cam.position(), goal.position()), r.afterOneStep, 1e-4f);
        EXPECT_NEAR(eng::length(eng::cross(cam.position() - goal.position(), dir)), 0, 1e-4f) << "on the straight line";
        w.steps(5);
        if (r.velocidade > 0 && r.distance <= 1) {
            EXPECT_EQ(cam.position(), goal.position());
        }
        EXPECT_EQ(tour.i, 0) << "no collider, no contact";
    }
}

// What the camera must carry to meet the static waypoint volumes: a body (kinematic, as
// a script moves it). A collider without one is static to the physics, and two static
// colliders never meet, however a script moves them.
TEST(CameraMenuTour, TheCameraMeetsTheWaypointsWhenItCarriesAKinematicBody) {
    struct Row {
        const char* camera;
        int passed;
    };
    const Row rows[] = {{"GatilhoCinematico", 1}, {"SolidoCinematico", 1}, {"SemCorpo", 0}};
    CameraWorld w("camera_bodies");
    w.steps(150);   // 10 units at 5 a second, and then some
    for (const Row& r : rows) {
        SCOPED_TRACE(r.camera);
        EXPECT_EQ(w.component<CameraMenu>(r.camera).i, r.passed);
        EXPECT_EQ(w.at(r.camera).transform().position().z, 10) << "arrived at its end point";
    }
}

}  // namespace
