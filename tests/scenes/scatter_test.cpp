// Scattered copies as the reader builds them: the same places on every read, inside the
// area, apart, out of the keep-clear rectangles, standing on the terrain they name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_desc.h"
#include "engine/mesh.h"
#include "scene_files.h"
#include "test_classes.h"

namespace {

using eng::ObjectDesc;
using eng::Vec3;

// A hilly ground well off the origin, and a grove below a lifted parent standing on it.
const char* kGround = R"({"name": "Chao", "position": [40, -3, 500], "components": [{"class": "MeshRenderer",
    "mesh": {"shape": "terrain", "size": [600, 0, 600], "resolution": 60, "base": 1,
             "hills": [{"x": 0, "z": 0, "height": 40, "radius": 90}, {"x": 120, "z": -80, "height": 25, "radius": 50}]}}]})";

// The extra text lands after the last scatter key, so it must start with a comma. The area and the
// keep-clear rectangles are x, z corners in the space of Bosque, the parent.
std::string groveScene(int seed, const std::string& extra = "") {
    return std::string(R"({"objects": [)") + kGround + R"(,
        {"name": "Bosque", "position": [10, 5, 0], "children": [
            {"template": "pinheiro", "position": [0, 0.5, 0], "scatter": {"count": 120, "area": [[-200, 300], [200, 700]],
             "seed": )" + std::to_string(seed) + R"(, "minSpacing": 12, "keepClear": [[[-30, 250], [30, 750]], [[100, 600], [250, 800]]],
             "onTerrain": "Chao")" + extra + R"(}}]}]})";
}

// trees and turns are filled together, so one index means the same copy in both.
struct Grove {
    std::vector<Vec3> trees;    // positions under Bosque
    std::vector<eng::Quat> turns;
    std::vector<Vec3> tops;     // the child of each copy
};

// Writes the template and the scene before the reader is made, then sorts the flat object list by
// path: all copies share the path Bosque/Pinheiro.
Grove readGrove(const ScratchContent& content, const std::string& scene) {
    content.write("templates/pinheiro.json",
                  R"({"name": "Pinheiro", "children": [{"name": "Copa", "position": [0, 4, 0]}]})");
    content.write("scenes/grove.json", scene);
    auto reader = eng::createJsonSceneReader(content.root());
    std::string error;
    auto d = reader->readScene("grove", error);
    Grove g;
    EXPECT_TRUE(d) << error;
    // A function that returns a value cannot use ASSERT, so a failed read gives an empty grove and
    // the callers stop at their own check for 120 trees.
    if (!d) return g;
    for (const ObjectDesc& o : d->objects) {
        if (o.path == "Bosque/Pinheiro") {
            g.trees.push_back(o.position);
            g.turns.push_back(o.rotation);
        }
        if (o.path == "Bosque/Pinheiro/Copa") g.tops.push_back(o.position);
    }
    return g;
}

// The ground's height at a scene point, from the terrain's own height function.
float groundAt(float x, float z) {
    // Must repeat the mesh of kGround number for number; a hill changed there and not here breaks
    // the height check.
    eng::MeshDesc m;
    m.shape = eng::MeshDesc::Shape::Terrain;
    m.size = {600, 0, 600};
    m.resolution = 60;
    m.base = 1;
    m.hills = {{0, 0, 40, 90}, {120, -80, 25, 50}};
    // Undoes the ground's position [40, -3, 500]: scene point (40, 500) is the terrain's own (0,
    // 0), the middle of the first hill, and the result is lowered by 3.
    return -3 + eng::terrainHeight(m, x - 40, z - 500);
}

TEST(Scatter, PlacesEveryCopyInsideTheAreaApartAndOutOfTheKeptClearBandsOnTheGround) {
    ScratchContent content;
    const Grove g = readGrove(content, groveScene(7));
    ASSERT_EQ(g.trees.size(), 120u);
    ASSERT_EQ(g.tops.size(), 120u) << "each copy is whole";
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i < g.trees.size(); ++i) {
        const Vec3 p = g.trees[i];
        EXPECT_GE(p.x, -200);
        EXPECT_LE(p.x, 200);
        EXPECT_GE(p.z, 300);
        EXPECT_LE(p.z, 700);
        // The first rectangle runs from z 250 to 750, past the area's 300 to 700 at both ends, so
        // x alone decides.
        EXPECT_FALSE(std::abs(p.x) <= 30) << "in the corridor at " << p.x << ", " << p.z;
        // The second rectangle reaches x 250 and z 800, beyond the area, so only its lower corner
        // matters.
        EXPECT_FALSE(p.x >= 100 && p.z >= 600) << "in the second band at " << p.x << ", " << p.z;
        // Compares each copy with all earlier ones, 7140 pairs for 120 copies; the small allowance
        // is for float rounding.
        for (size_t k = 0; k < i; ++k)
            EXPECT_GE(std::hypot(p.x - g.trees[k].x, p.z - g.trees[k].z), 12 - 1e-4f) << i << " and " << k;
        // Standing on the ground below a parent lifted by 5, the template's own 0.5 kept.
        const float ground = groundAt(10 + p.x, p.z);
        // Bosque stands at (10, 5, 0), so its offsets are added back to reach scene space. With
        // the ground at 20 the copy must have y 15.5, as 5 + 15.5 = 20 + 0.5.
        EXPECT_NEAR(5 + p.y, ground + 0.5f, 1e-3f) << "at " << p.x << ", " << p.z;
        EXPECT_EQ(g.tops[i], (Vec3{0, 4, 0})) << "children keep their own place";
        EXPECT_EQ(g.turns[i], eng::Quat::identity()) << "no turn unless asked";
        lowest = std::min(lowest, ground);
        highest = std::max(highest, ground);
    }
    // On flat ground the height check would prove little, so the copies must span more than 15
    // units.
    EXPECT_GT(highest - lowest, 15) << "the fixture's hills are under some of the copies";
}

// Each grove has its own folder and reader, so equal places come from the seed and not from a
// remembered read.
TEST(Scatter, TheSameSeedGivesTheSamePlacesAndAnotherSeedOthers) {
    ScratchContent a, b, c;
    const Grove first = readGrove(a, groveScene(7)), again = readGrove(b, groveScene(7)), other = readGrove(c, groveScene(8));
    ASSERT_EQ(first.trees.size(), 120u);
    EXPECT_EQ(first.trees, again.trees);
    ASSERT_EQ(other.trees.size(), 120u);
    int same = 0;
    // Compares copy by copy, and a true comparison adds 1; both sizes are asserted first, which
    // keeps the index valid.
    for (size_t i = 0; i < first.trees.size(); ++i) same += first.trees[i] == other.trees[i];
    EXPECT_EQ(same, 0);
}

// Positions must equal those of the unturned grove exactly, so asking for a yaw may not disturb
// how places are chosen.
TEST(Scatter, RandomYawTurnsTheCopiesWithoutMovingThem) {
    ScratchContent a, b;
    const Grove level = readGrove(a, groveScene(7)), turned = readGrove(b, groveScene(7, R"(, "randomYaw": true)"));
    ASSERT_EQ(turned.trees.size(), 120u);
    EXPECT_EQ(turned.trees, level.trees);
    int distinct = 0;
    // Compares neighbours only: of 119 pairs more than 100 must differ.
    for (size_t i = 1; i < turned.turns.size(); ++i) distinct += !(turned.turns[i] == turned.turns[i - 1]);
    EXPECT_GT(distinct, 100);
    for (const eng::Quat& q : turned.turns) {
        // A turn about the vertical leaves the up vector alone, while a tilt by an angle t would
        // lower its y to cos t.
        const Vec3 up = q * Vec3{0, 1, 0};
        EXPECT_NEAR(up.y, 1, 1e-5f) << "turned about the vertical only";
    }
}

// Here the scattered object is written in the scene itself, with no template and no onTerrain, so
// each copy keeps the y of 3 from its own position.
TEST(Scatter, WithoutATerrainTheCopiesKeepTheirOwnHeight) {
    ScratchContent content;
    content.write("scenes/flat.json", R"({"objects": [{"name": "Poste", "position": [0, 3, 0],
        "scatter": {"count": 40, "area": [[-50, -50], [50, 50]], "seed": 3}}]})");
    auto reader = eng::createJsonSceneReader(content.root());
    std::string error;
    auto d = reader->readScene("flat", error);
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->objects.size(), 40u);
    for (const ObjectDesc& o : d->objects) EXPECT_EQ(o.position.y, 3);
}

}  // namespace
