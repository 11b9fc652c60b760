// No two drawn faces of the game's scenes share a plane while overlapping (they would
// flicker as the camera moves), checked on the scenes as loaded by the real runtime; and
// the check itself tells a coplanar overlap from faces set apart or merely touching.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "coplanar_faces.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "flight/flight_world.h"

namespace {

// Builds the text a failing check appends: one line for each pair, each starting with a newline so
// it sits under the message. No pairs give an empty string.
std::string describe(const std::vector<CoplanarPair>& pairs) {
    std::string out;
    for (const CoplanarPair& p : pairs) {
        // Only the four plane numbers go through the fixed buffer. Object paths can be of any
        // length, so they are joined as strings.
        char plane[96];
        std::snprintf(plane, sizeof plane, "  (facing %.2f %.2f %.2f at %.3f)", p.normal[0], p.normal[1], p.normal[2],
                      p.distance);
        out += "\n  " + p.a + "  /  " + p.b + plane;
    }
    return out;
}

class SceneFaces : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneFaces, NoTwoDrawnFacesShareAPlaneWhereTheyOverlap) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel(GetParam()));
    f.frames(2);   // placed on the ground, effects laid out
    const auto pairs = findCoplanarFaces(f.world);
    EXPECT_TRUE(pairs.empty()) << pairs.size() << " pairs:" << describe(pairs);
}
INSTANTIATE_TEST_SUITE_P(Game, SceneFaces, ::testing::Values("Menu", "Tutorial", "Level_01", "Level_02", "Level_03", "Level_04",
                                                             "Level_05", "Level_06", "Level_07", "Level_08"));

// One arrangement of two meshes and the answer expected. Rows fill size for boxes and planes,
// radius and height for cylinders. The name also becomes the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct Layout {
    const char* name;
    eng::MeshDesc::Shape shape;   // the second mesh, set before a 2 x 2 x 2 box
    eng::Vec3 size;
    float radius, height;
    eng::Vec3 at, rotation;
    bool fights;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
using S = eng::MeshDesc::Shape;
// The box's front is at z = 1. A door 0.1 thick centred at 0.95 has its front at 0.95 + 0.05 = 1,
// in the same plane; centred at 1.0 it ends at 1.05. A cylinder turned 90 degrees puts its cap at
// half its height: 2 gives 1, while 1.96 gives 0.98, set back by 0.02 against a tolerance of
// 0.005. Boxes side by side touch at x = 1 with opposite normals, and their fronts share only an
// edge, which is no overlap.
const Layout kLayouts[] = {
    {"DoorFlushWithTheWall", S::Box, {1, 1, 0.1f}, 0, 0, {0, 0, 0.95f}, {}, true},
    {"DoorStandingProud", S::Box, {1, 1, 0.1f}, 0, 0, {0, 0, 1.0f}, {}, false},
    {"RoofCapOnTheFront", S::Cylinder, {}, 1, 2, {0, 1, 0}, {90, 0, 0}, true},
    {"RoofCapSetBack", S::Cylinder, {}, 1, 1.96f, {0, 1, 0}, {90, 0, 0}, false},
    {"BoxesSideBySide", S::Box, {2, 2, 2}, 0, 0, {2, 0, 0}, {}, false},
    {"PlaneOnTheTop", S::Plane, {1, 0, 1}, 0, 0, {0, 1, 0}, {}, true},
    {"PlaneAboveTheTop", S::Plane, {1, 0, 1}, 0, 0, {0, 1.03f, 0}, {}, false},
    {"TurnedPlaneOnTheTop", S::Plane, {1, 0, 1}, 0, 0, {0.3f, 1, 0}, {0, 45, 0}, true},
};

class FaceCheck : public ::testing::TestWithParam<Layout> {};

TEST_P(FaceCheck, TellsCoplanarOverlapsFromFacesApart) {
    const Layout& l = GetParam();
    FlightWorld f;
    auto add = [&](const char* name, eng::MeshDesc mesh, eng::Vec3 at, eng::Vec3 rot) {
        eng::Object& o = f.world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles(rot);
        static_cast<eng::MeshRenderer*>(&o.addComponent(*eng::findClass("MeshRenderer")))->setMesh(mesh);
    };
    eng::MeshDesc wall;
    wall.shape = S::Box;
    wall.size = {2, 2, 2};
    add("Parede", wall, {}, {});
    eng::MeshDesc other;
    other.shape = l.shape;
    other.size = l.size;
    other.radius = l.radius;
    other.height = l.height;
    add("Outro", other, l.at, l.rotation);
    // No frame has to run first: the finder builds the triangles from each mesh description and
    // reads the transforms when it is called.
    const auto pairs = findCoplanarFaces(f.world);
    // Only whether something was found is compared, since a pair of objects is reported once
    // however many of their triangles overlap.
    EXPECT_EQ(!pairs.empty(), l.fights) << describe(pairs);
}
INSTANTIATE_TEST_SUITE_P(Layouts, FaceCheck, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaceCheck, AFaceLyingOnTheTerrainFightsIt) {
    // At 0 the plane lies on the flat ground; 0.05 is ten times the default tolerance, so it must
    // count as apart.
    for (float y : {0.f, 0.05f}) {
        FlightWorld f;
        eng::Object& ground = f.world.createObject("Chao");
        eng::MeshDesc terrain;
        terrain.shape = S::Terrain;
        terrain.size = {100, 0, 100};
        terrain.resolution = 8;
        static_cast<eng::MeshRenderer*>(&ground.addComponent(*eng::findClass("MeshRenderer")))->setMesh(terrain);
        eng::Object& apron = f.world.createObject("Patio");
        apron.transform().setPosition({5, y, 5});
        eng::MeshDesc plane;
        plane.shape = S::Plane;
        plane.size = {10, 0, 10};
        static_cast<eng::MeshRenderer*>(&apron.addComponent(*eng::findClass("MeshRenderer")))->setMesh(plane);
        EXPECT_EQ(findCoplanarFaces(f.world).empty(), y > 0) << y;
    }
}

}  // namespace
