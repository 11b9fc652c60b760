// Each runway of every scenario, as the real runtime loads it, begins at a bar of green
// lights and ends at a bar of red ones, every light of the bar in its colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/renderer.h"
#include "flight/flight_world.h"

namespace {

struct Bar {
    const char* name;
    bool red;   // the far end's; the start's is green
};

class RunwayEnds : public ::testing::TestWithParam<const char*> {};

TEST_P(RunwayEnds, StartGreenAndEndRedAcrossTheWholeBar) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel(GetParam()));
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    for (const Bar bar : {Bar{"LuzesCabeceira", false}, Bar{"LuzesFim", true}}) {
        int bars = 0;
        for (eng::Object* o : all) {
            if (o->name() != bar.name) continue;
            ++bars;
            int lights = 0;
            for (eng::Transform* t : o->transform().children()) {
                const eng::MeshRenderer* light = t->object().get<eng::MeshRenderer>();
                ASSERT_NE(light, nullptr) << t->object().path();
                ++lights;
                const eng::Color c = light->color();
                EXPECT_EQ(c.r > 0.8f && c.g < 0.4f, bar.red) << t->object().path() << " " << c.r << " " << c.g << " " << c.b;
                EXPECT_EQ(c.g > 0.8f && c.r < 0.4f, !bar.red) << t->object().path() << " " << c.r << " " << c.g << " " << c.b;
            }
            EXPECT_EQ(lights, 6) << o->path();
        }
        EXPECT_EQ(bars, 2) << bar.name << ": one at each airport";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RunwayEnds,
                         ::testing::Values("Tutorial", "Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                                           "Level_06", "Level_07", "Level_08"));

}  // namespace
