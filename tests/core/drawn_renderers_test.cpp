// What a frame draws follows the renderers switched on and off, each once, in the order
// they were last switched on: scenery switched off and on, switched on twice, copies of
// live ones, objects destroyed while on or off.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/render_frame.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

// One step on objects "0", "1", ... ; a copy is named by the next free number.
enum class Op { Off, On, Copy, Destroy, Frame };
struct Step {
    Op op;
    int object;
};

struct DrawCase {
    const char* name;
    int objects;
    std::vector<Step> steps;
    std::vector<int> drawn;   // by the x of their position, which is their number
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawnRenderers : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawnRenderers, AreTheSwitchedOnOnesOnceInOrder) {
    const DrawCase& c = GetParam();
    eng::debugLog().setEcho(nullptr);
    eng::World world{eng::WorldServices{}};
    std::vector<eng::Object*> objects;
    eng::MeshDesc box;
    box.shape = eng::MeshDesc::Shape::Box;
    for (int i = 0; i < c.objects; ++i) {
        eng::Object& o = world.createObject(std::to_string(i));
        o.transform().setPosition({float(i), 0, 0});
        o.add<eng::MeshRenderer>().setMesh(box);
        objects.push_back(&o);
    }
    for (const Step& s : c.steps) {
        eng::Object* o = s.object < int(objects.size()) ? objects[size_t(s.object)] : nullptr;
        switch (s.op) {
            case Op::Off: o->setActive(false); break;
            case Op::On: o->setActive(true); break;
            case Op::Copy: {
                eng::Object* copy = world.instantiate(*o);
                copy->transform().setPosition({float(objects.size()), 0, 0});
                objects.push_back(copy);
                break;
            }
            case Op::Destroy: world.destroy(o); break;
            case Op::Frame: world.frame(1.0 / 60); break;
        }
    }
    eng::RenderFrame frame;
    world.buildRenderFrame(frame);
    std::vector<int> drawn;
    for (const eng::DrawItem& item : frame.items) drawn.push_back(int(item.world.m[12]));
    EXPECT_EQ(drawn, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Scenery, DrawnRenderers,
    ::testing::Values(
        DrawCase{"AllOn", 3, {}, {0, 1, 2}},
        DrawCase{"OffAndOnAgainGoesLast", 3, {{Op::Off, 1}, {Op::On, 1}}, {0, 2, 1}},
        DrawCase{"OnTwiceDrawnOnce", 2, {{Op::On, 0}, {Op::On, 0}}, {0, 1}},
        DrawCase{"OffTwiceThenOn", 3, {{Op::Off, 0}, {Op::Off, 0}, {Op::On, 0}}, {1, 2, 0}},
        DrawCase{"CopyOfALiveOne", 2, {{Op::Copy, 0}}, {0, 1, 2}},
        DrawCase{"CopyOfOneSwitchedOff", 2, {{Op::Off, 0}, {Op::Copy, 0}, {Op::On, 2}}, {1, 2}},
        DrawCase{"OriginalOffCopyStays", 2, {{Op::Copy, 1}, {Op::Off, 1}}, {0, 2}},
        DrawCase{"DestroyedWhileOn", 3, {{Op::Destroy, 1}, {Op::Frame, 0}}, {0, 2}},
        DrawCase{"DestroyedWhileOff", 3, {{Op::Off, 0}, {Op::Destroy, 0}, {Op::Frame, 0}}, {1, 2}},
        DrawCase{"CopiedThenDestroyed", 2, {{Op::Copy, 0}, {Op::Frame, 0}, {Op::Destroy, 0}, {Op::Frame, 0}}, {1, 2}},
        DrawCase{"EveryOneOffThenOnBackwards", 3,
                 {{Op::Off, 0}, {Op::Off, 1}, {Op::Off, 2}, {Op::On, 2}, {Op::On, 1}, {Op::On, 0}},
                 {2, 1, 0}}),
    [](const ::testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

}  // namespace
