// The visibility tree keeps what each box's test settled while the cameras move and turn
// less than the box's margin allows. Cameras flying in small steps, large ones, standing
// still, turning on the spot, a second camera switched on and off and once given planes that
// are not finite: every pass, the tree must say for every box exactly what a tree testing
// every box afresh says, and a box filed under its own world box what its test against each
// frustum says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/visibility_tree.h"

namespace {

struct Box {
    eng::Bounds b;
    bool exact;
};

struct Eye {
    eng::Vec3 at;
    float yaw = 0, pitch = 0;
    eng::Frustum frustum(float fov, float aspect, float nearClip, float farClip) const {
        const eng::Mat4 vp = eng::Mat4::perspective(fov, aspect, nearClip, farClip) *
                             eng::Mat4::lookAtView(at, eng::fromEuler(pitch, yaw, 0));
        return eng::Frustum::fromViewProjection(vp);
    }
};

std::vector<int> sortedEdges(const eng::VisibilityTree& t) {
    std::vector<int> e = t.edges();
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    return e;
}

TEST(VisibilityTree, KeptAnswersAreTheFreshTestsAsTheCamerasMoveInSmallAndLargeSteps) {
    std::mt19937 rng(8811);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<Box> boxes;
    for (int i = 0; i < 700; ++i) {
        const eng::Vec3 c{uniform(-600, 600), uniform(-40, 80), uniform(-600, 600)};
        const float s = i % 50 == 0 ? uniform(50, 300) : uniform(0.2f, 25);
        const eng::Vec3 e{s * uniform(0.2f, 1), s * uniform(0.2f, 1), s * uniform(0.2f, 1)};
        boxes.push_back({{c - e, c + e}, i % 3 != 0});
    }
    eng::VisibilityTree kept;
    for (const Box& b : boxes) kept.add(b.b, b.exact);

    Eye main{{0, 10, -300}}, side{{200, 30, 0}, -90, 5};
    long long keptTests = 0, freshTests = 0, in = 0, out = 0, edge = 0;
    for (int pass = 1; pass <= 1500; ++pass) {
        SCOPED_TRACE(pass);
        // Mostly small steps and turns, now and then a leap or a stretch standing still.
        const int phase = pass % 300;
        if (phase < 40) {
            // still
        } else if (pass % 97 == 0) {
            main.at = {uniform(-500, 500), uniform(0, 60), uniform(-500, 500)};
            main.yaw = uniform(0, 360);
        } else if (phase < 60) {
            main.yaw += uniform(-3, 3);   // turning on the spot
        } else {
            const float step = uniform(0, 3);
            main.at = main.at + eng::fromEuler(0, main.yaw, 0) * eng::Vec3{0, uniform(-0.2f, 0.2f), step};
            main.yaw += uniform(-0.8f, 0.8f);
            main.pitch = std::clamp(main.pitch + uniform(-0.5f, 0.5f), -30.f, 30.f);
        }
        side.yaw += 0.3f;
        side.at = side.at + eng::Vec3{uniform(-0.5f, 0.5f), 0, uniform(-0.5f, 0.5f)};

        std::vector<eng::Frustum> frusta{main.frustum(60, 16.f / 9, 0.3f, 700)};
        if (pass % 200 < 140) frusta.push_back(side.frustum(30, 1.78f, 0.5f, 400));
        if (pass == 777) {
            frusta.back().planes[2].d = std::numeric_limits<float>::quiet_NaN();
        }
        kept.cull(frusta, uint64_t(pass));
        keptTests += kept.boxTests();

        eng::VisibilityTree fresh;
        for (const Box& b : boxes) fresh.add(b.b, b.exact);
        fresh.cull(frusta, 1);
        freshTests += fresh.boxTests();

        for (size_t i = 0; i < boxes.size(); ++i) {
            const uint8_t v = kept.verdict(int(i));
            ASSERT_EQ(v, fresh.verdict(int(i))) << "box " << i;
            if (boxes[i].exact && std::isfinite(frusta.back().planes[2].d)) {
                bool meets = false;
                for (const eng::Frustum& f : frusta) meets = meets || f.intersects(boxes[i].b);
                ASSERT_EQ(v, meets ? eng::VisibilityTree::kIn : eng::VisibilityTree::kOut) << "box " << i;
            }
            in += v == eng::VisibilityTree::kIn;
            out += v == eng::VisibilityTree::kOut;
            edge += (v & eng::VisibilityTree::kEdge) != 0;
        }
        ASSERT_EQ(sortedEdges(kept), sortedEdges(fresh));
    }
    EXPECT_EQ(kept.rebuilds(), 1);
    // The course swept boxes in and out all along, and most tests were not run again.
    EXPECT_GT(in, 20000);
    EXPECT_GT(out, 20000);
    EXPECT_GT(edge, 2000);
    EXPECT_LT(keptTests, freshTests / 4);
}

}  // namespace
