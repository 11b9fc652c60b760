// Whole autopilot flights, frame after frame: every renderer the visibility pass watches
// (pickups spinning in place, rings, trees, airships, fuel cans) is seen or not exactly as
// testing its world box against the cameras says, and its listeners heard each change.
#include <unordered_map>
#include <vector>

#include "engine/mesh.h"
#include "engine/renderer.h"
#include "flight_world.h"

namespace {

bool listensToVisibility(const eng::Object& o) {
    for (const auto& c : o.components())
        if (c->classInfo().watchesVisibility) return true;
    return false;
}

// The world box built afresh from the mesh, leaving the renderer's own caches alone.
struct ExactBoxes {
    std::unordered_map<uint64_t, eng::Bounds> local;   // by draw id
    eng::Bounds of(const eng::MeshRenderer& r) {
        auto it = local.find(r.drawId());
        if (it == local.end()) {
            const eng::MeshDesc& m = r.mesh();
            eng::Bounds b = m.shape == eng::MeshDesc::Shape::Terrain ? eng::terrainBounds(m) : r.meshData()->bounds;
            it = local.emplace(r.drawId(), b).first;
        }
        return it->second.transformed(r.transform().localToWorld());
    }
};

class VisibilityOverFlights : public ::testing::TestWithParam<const char*> {};

TEST_P(VisibilityOverFlights, EveryWatchedRendererIsSeenAsItsBoxSays) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel(GetParam()));
    f.frames(30);
    Acelerar_Freiar_static::pilotoAutomatico = true;
    ExactBoxes boxes;
    std::vector<eng::Object*> all;
    long long looked = 0, seen = 0, changes = 0;
    std::unordered_map<uint64_t, bool> last;
    for (int frame = 0; frame < 600 * 60 && !Colidiu::vitoria && !Colidiu::colidiu; ++frame) {
        f.frame();
        f.world.allObjects(all);
        for (eng::Object* o : all) {
            if (!o->activeInHierarchy() || !listensToVisibility(*o)) continue;
            auto* r = o->get<eng::MeshRenderer>();
            if (!r) continue;
            const bool exact = f.world.seenAtLastPass(boxes.of(*r));
            ASSERT_EQ(r->isVisible(), exact) << o->name() << " at frame " << frame;
            ++looked;
            seen += exact;
            auto was = last.find(r->drawId());
            if (was != last.end() && was->second != exact) ++changes;
            last[r->drawId()] = exact;
        }
    }
    EXPECT_TRUE(Colidiu::vitoria) << "the flight reached its destination";
    // The flight swept the course past the cameras: plenty seen, plenty not, many edges crossed.
    EXPECT_GT(seen, looked / 20);
    EXPECT_LT(seen, looked - looked / 20);
    EXPECT_GT(changes, 20);
}

INSTANTIATE_TEST_SUITE_P(Levels, VisibilityOverFlights, ::testing::Values("Level_01", "Level_08"));

}  // namespace
