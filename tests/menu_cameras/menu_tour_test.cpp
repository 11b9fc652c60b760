// The game's own "Menu" scene: its camera tour round the aircraft stand, with every
// aircraft of the shop, and a drag that turns the tour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cameras/CameraMenu.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"

namespace {

using eng::Vec2;
using eng::Vec3;

struct MenuScene {
    MenuScene() : world(testsupport::contentServices()) {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        EXPECT_TRUE(world.loadSceneNow("Menu"));
        cameraObject = world.find("Passeio/Camera");
        rig = world.find("Passeio");
        EXPECT_NE(cameraObject, nullptr);
        EXPECT_NE(rig, nullptr);
        tour = cameraObject->get<CameraMenu>();
        view = cameraObject->get<eng::Camera>();
    }
    ~MenuScene() { resetSharedState(); }

    void frame() { world.frame(1.0 / 60); }

    // The screen box (reference pixels, y up) of every vertex the aircraft on the stand draws.
    eng::Rect aircraftOnScreen() {
        const eng::Mat4 m = view->viewProjection(world.viewAspect());
        const Vec2 size = world.ui().canvasSize();
        eng::Rect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        std::vector<eng::Transform*> todo{&world.find("Avião")->transform()};
        while (!todo.empty()) {
            eng::Transform* t = todo.back();
            todo.pop_back();
            for (eng::Transform* c : t->children()) todo.push_back(c);
            const auto* r = t->object().get<eng::MeshRenderer>();
            if (!r || !t->object().activeInHierarchy()) continue;
            const eng::Mat4& local = t->localToWorld();
            for (const Vec3& v : r->meshData()->positions) {
                const Vec3 p = local.transformPoint(v);
                const float* a = m.m;
                const float w = a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15];
                const float x = (a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12]) / w;
                const float y = (a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13]) / w;
                const Vec2 s{(x + 1) * 0.5f * size.x, (y + 1) * 0.5f * size.y};
                box.min = {std::min(box.min.x, s.x), std::min(box.min.y, s.y)};
                box.max = {std::max(box.max.x, s.x), std::max(box.max.y, s.y)};
            }
        }
        return box;
    }

    // The widgets that draw something over the view: pictures, labels, buttons.
    std::vector<std::pair<std::string, eng::Rect>> drawnWidgets() {
        std::vector<std::pair<std::string, eng::Rect>> out;
        for (const auto& n : world.ui().refresh())
            if (n.image || n.text || n.button) out.push_back({n.object->path(), n.layout.screenBounds()});
        return out;
    }

    static bool overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    eng::World world;
    eng::Object* cameraObject = nullptr;
    eng::Object* rig = nullptr;
    CameraMenu* tour = nullptr;
    eng::Camera* view = nullptr;
};

// Each aircraft of the shop in turn, for a whole round of the tour: the camera passes the
// six waypoints in order and starts again, and the aircraft stays whole on the screen,
// clear of every panel, label and button.
TEST(MenuSceneTour, EveryAircraftStaysInTheClearAllRoundTheTour) {
    MenuScene menu;
    const int waypoints = int(menu.tour->Waypoint.size());
    ASSERT_EQ(waypoints, 6);
    const eng::Rect screen{{0, 0}, menu.world.ui().canvasSize()};
    for (int aircraft = 0; aircraft < 6; ++aircraft) {
        SCOPED_TRACE("aircraft " + std::to_string(aircraft));
        if (aircraft > 0) {
            ASSERT_TRUE(menu.world.ui().click(*menu.world.find("UI/PainelAviao/Proximo")));
        }
        std::vector<int> order;
        int last = menu.tour->i;
        for (int f = 0; f < 60 * 90 && int(order.size()) <= waypoints; ++f) {
            menu.frame();
            // The index rises by one at each waypoint; past the last it starts again at 0.
            if (menu.tour->i > last) order.push_back(menu.tour->i % waypoints);
            last = menu.tour->i;
            if (f % 6) continue;
            const eng::Rect box = menu.aircraftOnScreen();
            ASSERT_TRUE(screen.contains(box.min) && screen.contains(box.max)) << "frame " << f;
            for (const auto& [path, rect] : menu.drawnWidgets()) {
                ASSERT_FALSE(MenuScene::overlap(box, rect))
                    << "frame " << f << ": the aircraft (" << box.min.x << "," << box.min.y << ")-(" << box.max.x
                    << "," << box.max.y << ") meets " << path;
            }
        }
        ASSERT_EQ(int(order.size()), waypoints + 1) << "one whole round in 90 s";
        for (size_t k = 1; k < order.size(); ++k) EXPECT_EQ(order[k], (order[k - 1] + 1) % waypoints) << k;
    }
}

// A drag turns the rig that carries both the camera and its waypoints: the tour goes on
// exactly as it would have inside the rig, the camera still looks at the aircraft, and
// only its place round the stand changes.
TEST(MenuSceneTour, ADragTurnsTheWholeTourWithoutDisturbingIt) {
    MenuScene still, dragged;
    auto run = [](MenuScene& m, bool drag) {
        for (int f = 0; f < 60; ++f) m.frame();
        if (drag) m.world.input().fingerDown(0, {640, 400});
        for (int f = 0; f < 180; ++f) {
            if (drag) m.world.input().fingerMove(0, {640.f + 3 * float(f + 1), 400});
            m.frame();
        }
        if (drag) m.world.input().fingerUp(0);
        for (int f = 0; f < 120; ++f) m.frame();
    };
    run(still, false);
    run(dragged, true);
    const float spinOnly = still.rig->transform().eulerAngles().y;
    const float turned = dragged.rig->transform().eulerAngles().y;
    EXPECT_GT(turned - spinOnly, 20) << "the drag turned the tour further than the spin alone";
    const Vec3 a = still.cameraObject->transform().localPosition();
    const Vec3 b = dragged.cameraObject->transform().localPosition();
    EXPECT_LT(eng::distance(a, b), 0.01f) << "the same place on the tour, inside the rig";
    EXPECT_EQ(still.tour->i, dragged.tour->i);
    const Vec3 focus = dragged.world.find("Palco/Foco")->transform().position();
    const eng::Transform& cam = dragged.cameraObject->transform();
    EXPECT_GT(eng::dot(cam.forward(), eng::normalize(focus - cam.position())), 0.9999f);
}

}  // namespace
