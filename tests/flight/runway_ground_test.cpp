// The runways of each flight scene lie on top of their ground: a hill of the terrain that
// pokes through a runway puts the aircraft's wheels in the ground at the start (a "crash"
// the airport forgives, and a bump at every take-off) or trips it on landing.
#include <gtest/gtest.h>

#include <string>

#include "flight_world.h"

namespace {

struct Runway {
    const char* scene;
    float from, to;   // along the course (world z), the runway's length
};

TEST(RunwayGround, ARayFromAboveMeetsTheRunwayFirstAlongItsWholeLengthAndWidth) {
    const Runway runways[] = {
        {"Level_01", -200, 200}, {"Level_01", 1500, 1900},
        {"Tutorial", -200, 200}, {"Tutorial", 600, 1000},
    };
    for (const Runway& r : runways) {
        SCOPED_TRACE(std::string(r.scene) + " from z " + std::to_string(r.from));
        FlightWorld w;
        ASSERT_TRUE(w.loadLevel(r.scene));
        w.frame();
        int misses = 0;
        for (float x : {-11.f, -6.f, 0.f, 6.f, 11.f})
            for (float z = r.from + 1; z < r.to; z += 5) {
                eng::RaycastHit hit;
                ASSERT_TRUE(w.world.physics().raycast({x, 60, z}, {0, -1, 0}, hit)) << x << ", " << z;
                const eng::Object* o = hit.object();
                if (!o || (o->tag() != "aeroporto" && o->tag() != "aeroportoChegada")) {
                    if (++misses <= 3)
                        ADD_FAILURE() << "at (" << x << ", " << z << ") the ray meets '" << (o ? o->name() : "nothing")
                                      << "' at height " << hit.point.y << " before the runway";
                }
            }
        EXPECT_EQ(misses, 0);
    }
}

}  // namespace
