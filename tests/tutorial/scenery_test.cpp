// The tutorial's moving scenery and its tower camera on the real content: the layers follow
// the chase camera, and an autopilot flight through every step still ends in success while
// the clouds stay under the ceiling and off every line of sight, the tower camera stays where
// it stands and has the aircraft in its picture on the way down to the runway, whoever flies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cameras/Camera.h"
#include "cameras/CameraFixa.h"
#include "cameras/CameraMovement.h"
#include "cameras/Cenario.h"
#include "cameras/Cenario2D.h"
#include "cameras/FaceToCamera.h"
#include "cameras/Nuvem.h"
#include "engine/renderer.h"
#include "pilots.h"
#include "tutorial_game.h"

namespace {

using eng::Vec3;

template <class T> std::vector<T*> all(eng::World& w) {
    std::vector<eng::Object*> objects;
    w.allObjects(objects);
    std::vector<T*> found;
    for (eng::Object* o : objects)
        if (T* c = o->get<T>()) found.push_back(c);
    return found;
}

struct TutorialScenery : ::testing::Test {
    TutorialScenery() {
        EXPECT_TRUE(game.load("Tutorial"));
        game.frame();
    }
    TutorialGame game;
};

// No helicopter here: the scene's Camera sits on the chase camera, which it never moves, so
// the layers and billboards pace the view the player flies by.
TEST_F(TutorialScenery, TheLayersFollowTheChaseCamera) {
    eng::Object& chase = game.object("Camera");
    Camera* cam = chase.get<Camera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(chase.get<CameraMovement>(), nullptr);
    EXPECT_EQ(game.world->findFirstActive<Camera>(), cam) << "the first active Camera of the scene";
    EXPECT_EQ(game.world->find("Helicoptero"), nullptr);
    EXPECT_EQ(cam->alvo.get(), nullptr) << "nothing to keep level with";
    for (Cenario* c : all<Cenario>(*game.world)) EXPECT_EQ(c->cameraTarget.get(), cam) << c->object().path();
    for (Cenario2D* c : all<Cenario2D>(*game.world)) EXPECT_EQ(c->cameraPrincipal.get(), cam) << c->object().path();
    const auto boards = all<FaceToCamera>(*game.world);
    EXPECT_GE(boards.size(), 4u);
    for (FaceToCamera* b : boards) EXPECT_EQ(b->cameraAligner.get(), cam) << b->object().path();
    for (Nuvem* n : all<Nuvem>(*game.world))
        EXPECT_EQ(n->relativePosAviao.get(), &game.object("Avião").transform())
            << n->object().path() << ": the aircraft was placed before the clouds looked for it";
    EXPECT_EQ(game.object("CameraTorre").get<CameraFixa>()->target.get(), &game.object("Avião"));
}

// Whether the point lies inside the camera's picture (its own viewport's shape).
bool inPicture(const eng::Camera& cam, Vec3 p, float aspect) {
    const eng::Bounds dot{p - Vec3{0.01f, 0.01f, 0.01f}, p + Vec3{0.01f, 0.01f, 0.01f}};
    return eng::Frustum::fromViewProjection(cam.viewProjection(aspect)).intersects(dot);
}

class TutorialSceneryFlight : public TutorialScenery, public ::testing::WithParamInterface<Pilot> {};

// How much of the picture's height the aircraft's longest side takes at its distance.
float shareOfPicture(const eng::Camera& cam, eng::Object& aircraft) {
    eng::Bounds all{};
    bool first = true;
    std::vector<eng::Transform*> todo{&aircraft.transform()};
    while (!todo.empty()) {
        eng::Object& o = todo.back()->object();
        todo.pop_back();
        if (auto* r = o.get<eng::MeshRenderer>(); r && o.activeInHierarchy()) {
            const eng::Bounds b = r->worldBounds();
            if (first) all = b;
            all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z)};
            all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z)};
            first = false;
        }
        for (eng::Transform* c : o.transform().children()) todo.push_back(c);
    }
    const Vec3 size = all.max - all.min;
    const float longest = std::max({size.x, size.y, size.z});
    const float d = eng::distance(all.center(), cam.transform().position());
    return longest / (d * 2 * std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180));
}

TEST_P(TutorialSceneryFlight, TheSceneryMovesAndTheTowerWatchesTheLanding) {
    std::vector<eng::MeshRenderer*> clouds;
    for (Nuvem* n : all<Nuvem>(*game.world))
        for (eng::Transform* part : n->transform().children())
            if (auto* r = part->object().get<eng::MeshRenderer>()) clouds.push_back(r);
    ASSERT_GE(clouds.size(), 12u);
    const std::vector<eng::Camera*> cameras = all<eng::Camera>(*game.world);
    ASSERT_EQ(cameras.size(), 2u) << "the chase camera and the tower's";

    const float ceiling = game.object("limitadorAltitude").transform().position().y;
    eng::Object& chase = game.object("Camera");
    eng::Object& tower = game.object("CameraTorre");
    const eng::Camera& towerView = *tower.get<eng::Camera>();
    const Vec3 towerAt = tower.transform().position();
    eng::Object& range = game.object("SerraOeste");
    eng::Object& aircraft = game.object("Avião");
    // The picture's shape in a 16:9 window.
    const float aspect = (towerView.viewportSize.x * 16) / (towerView.viewportSize.y * 9);

    game.fly(GetParam().timeline);
    std::vector<int> seen;
    int checked = 0, watched = 0, approach = 0;
    const bool ended = game.until(
        [&] {
            const int k = currentStep(TutorialTrigger::etapa);
            if (k >= 0 && (seen.empty() || seen.back() != k)) seen.push_back(k);
            if (game.world->frameCount() % 10 == 0) {
                ++checked;
                const Vec3 a = aircraft.transform().position();
                for (eng::MeshRenderer* c : clouds) {
                    const eng::Bounds b = c->worldBounds();
                    EXPECT_LT(b.max.y, ceiling) << c->object().path();
                    // Wholly beyond the x span of each line of sight from a camera to the aircraft.
                    for (eng::Camera* cam : cameras) {
                        const float x0 = std::min(cam->transform().position().x, a.x) - 1;
                        const float x1 = std::max(cam->transform().position().x, a.x) + 1;
                        EXPECT_TRUE(b.max.x < x0 || b.min.x > x1)
                            << c->object().path() << " between " << cam->object().name() << " and the aircraft at z " << a.z;
                    }
                }
                EXPECT_EQ(tower.transform().position(), towerAt) << "the tower camera never moves";
                EXPECT_NEAR(range.transform().position().z, chase.transform().position().z * 0.5f, 0.5f)
                    << "half the chase camera's depth";
                // From the runway's threshold on, the aircraft is in the tower's picture.
                if (a.z > 550 && !Colidiu::vitoria) {
                    ++approach;
                    watched += inPicture(towerView, a, aspect);
                    EXPECT_GT(shareOfPicture(towerView, aircraft), 0.15f) << "big enough to judge, at z " << a.z;
                    EXPECT_LT(eng::distance(a, towerAt), towerView.farClip) << "within its reach";
                }
            }
            return Colidiu::vitoria || Colidiu::colidiu || Colidiu::naoPousou;
        },
        150);
    ASSERT_TRUE(ended) << "the flight never ended";
    EXPECT_TRUE(Colidiu::vitoria) << "at z " << aircraft.transform().position().z << " crashed " << Colidiu::colidiu;
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GT(checked, 200);
    EXPECT_GT(approach, 3);
    EXPECT_EQ(watched, approach) << "the tower kept the landing aircraft in its picture";
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialSceneryFlight, ::testing::ValuesIn(kPilots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
