// Every scenario's decoration in motion on the real content: whatever moves by itself for the
// look (ranges, the airliner, clouds, billboards, windmills, radars, the helicopter and its
// camera) and everything below it is off the layers the aircraft's sensors see and out of
// the physics, and so are the cameras; the slow-motion keys are there once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/CameraMovement.h"
#include "cameras/CameraMovement1.h"
#include "cameras/Cenario.h"
#include "cameras/Cenario2D.h"
#include "cameras/FaceToCamera.h"
#include "cameras/Nuvem.h"
#include "cameras/Rotate.h"
#include "cameras/cameralenta.h"
#include "cameras/girar.h"
#include "engine/renderer.h"
#include "flight/flight_world.h"

namespace {

// What moves by itself: the scenery scripts, a camera's follower without a view of its own
// (the helicopter) and a framed camera's mount; the chase camera carries the player's view.
bool movesForTheLook(const eng::Object& o) {
    if (o.get<CameraMovement1>() || (o.get<CameraMovement>() && !o.get<eng::Camera>())) return true;
    for (const auto& c : o.components())
        if (dynamic_cast<const Cenario*>(c.get()) || dynamic_cast<const Cenario2D*>(c.get()) ||
            dynamic_cast<const Nuvem*>(c.get()) || dynamic_cast<const FaceToCamera*>(c.get()) ||
            dynamic_cast<const Rotate*>(c.get()) || dynamic_cast<const girar*>(c.get()))
            return true;
    return false;
}

struct Decorated {
    const char* scene;
    int moving;   // at least this many pieces move for the look
};
void PrintTo(const Decorated& d, std::ostream* os) { *os << d.scene; }

const Decorated kScenes[] = {{"Tutorial", 15}, {"Level_01", 15}, {"Level_02", 13}, {"Level_03", 13}, {"Level_04", 13},
                             {"Level_05", 9},   {"Level_06", 13}, {"Level_07", 13}, {"Level_08", 12}};

class Decoration : public ::testing::TestWithParam<Decorated> {};

TEST_P(Decoration, IsInvisibleToTheSensorsAndOutOfThePhysics) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel(GetParam().scene));
    f.frame();
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    int moving = 0, slowMotion = 0;
    for (eng::Object* o : all) {
        slowMotion += o->get<cameralenta>() != nullptr;
        if (o->get<eng::Camera>()) {
            EXPECT_EQ(o->get<eng::Collider>(), nullptr) << o->path() << ": a camera the physics meets";
            EXPECT_EQ(o->get<eng::RigidBody>(), nullptr) << o->path();
        }
        if (!movesForTheLook(*o)) continue;
        ++moving;
        // The whole hierarchy below a moving piece moves with it.
        std::vector<eng::Transform*> todo{&o->transform()};
        while (!todo.empty()) {
            eng::Object& p = todo.back()->object();
            todo.pop_back();
            EXPECT_EQ((1 << p.layer()) & 11, 0) << p.path() << " is on a layer the sensors see";
            EXPECT_EQ(p.get<eng::Collider>(), nullptr) << p.path();
            EXPECT_EQ(p.get<eng::RigidBody>(), nullptr) << p.path();
            for (eng::Transform* c : p.transform().children()) todo.push_back(c);
        }
    }
    EXPECT_GE(moving, GetParam().moving) << "the ranges, clouds, billboards, rotors and the like";
    EXPECT_EQ(slowMotion, 1) << "the slow-motion keys";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Decoration, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
