// The render snapshot a window frame draws from: cameras in depth order, ties kept in
// the order the cameras were made, disabled ones left out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/render_frame.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace windowtest {
namespace {

TEST(RenderFrame, CamerasByDepthTiesInCreationOrder) {
    eng::debugLog().setEcho(nullptr);
    eng::World world{eng::WorldServices{}};
    struct Made {
        int depth;
        float fov;   // tells the cameras apart in the snapshot
        bool enabled;
    };
    const std::vector<Made> made{{1, 10, true}, {0, 20, true}, {1, 30, true}, {-1, 40, true},
                                 {0, 50, false}, {0, 60, true}};
    for (const Made& m : made) {
        auto& cam = world.createObject("Camera").add<eng::Camera>();
        cam.depth = m.depth;
        cam.fieldOfView = m.fov;
        cam.setEnabled(m.enabled);
    }
    world.frame(1.0 / 60);
    eng::RenderFrame frame;
    for (int pass = 0; pass < 2; ++pass) {   // a reused snapshot starts over
        world.buildRenderFrame(frame);
        std::vector<float> order;
        for (const eng::CameraView& v : frame.cameras) order.push_back(v.fovY);
        EXPECT_EQ(order, (std::vector<float>{40, 20, 60, 10, 30}));
    }
}

}  // namespace
}  // namespace windowtest
