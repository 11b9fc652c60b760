// Poses, cameras and culling: the left-handed world seen through OpenGL's clip space.
#include <cmath>
#include <random>
#include <utility>

#include "near.h"

using namespace mt;

namespace {

// A point in homogeneous clip space, before the divide by w.
struct Clip {
    float x, y, z, w;
    // Compares with w instead of dividing, so a point behind the camera, where w is negative,
    // fails rather than being mirrored into view. Requiring w > 0 also means that a point which
    // passes can be given to ndc().
    bool inside() const {
        return w > 0 && std::fabs(x) <= w && std::fabs(y) <= w && std::fabs(z) <= w;
    }
    // Divides without checking w, so call it only for points in front of the camera.
    Vec3 ndc() const { return {x / w, y / w, z / w}; }
};

// Multiplies by hand with p's fourth component taken as 1. The matrix is stored column by column:
// elements 12 to 15 are the translation column, and 3, 7, 11 and 15 form the row that yields w.
Clip project(const Mat4& m, Vec3 p) {
    const float* a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14], a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15]};
}

bool nearIdentity(const Mat4& m, float tol) {
    const Mat4 id;
    // Written as a negated <= so that a NaN element counts as a mismatch; a plain > would let it
    // through. A tolerance of 0 asks for exact equality.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m.m[i] - id.m[i]) <= tol)) return false;
    return true;
}

TEST(Mat4, TrsScalesThenRotatesThenMoves) {
    const Mat4 m = Mat4::trs({10, 20, 30}, angleAxis(90, Vec3::up()), {2, 3, 4});
    struct Case {
        Vec3 p, point, dir;
    };
    // The order shows in the numbers: {1, 0, 0} scales to {2, 0, 0}, yaws to {0, 0, -2} and moves
    // to {10, 20, 28}. Moving or rotating before the uneven scale would give other results. A
    // direction takes the scale and the turn but not the move.
    const Case cases[] = {
        {{0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
        {{1, 0, 0}, {10, 20, 28}, {0, 0, -2}},   // right scaled by 2, yawed to back
        {{0, 1, 0}, {10, 23, 30}, {0, 3, 0}},
        {{0, 0, 1}, {14, 20, 30}, {4, 0, 0}},    // forward scaled by 4, yawed to right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_TRUE(near(m.transformPoint(c.p), c.point, 1e-5f));
        EXPECT_TRUE(near(m.transformDir(c.p), c.dir, 1e-5f));
    }
    EXPECT_TRUE(nearIdentity(Mat4::trs({}, Quat::identity(), Vec3::one()), 0));
}

TEST(Mat4, ProductAppliesRightFactorFirst) {
    const Mat4 a = Mat4::trs({1, 2, 3}, fromEuler(10, 20, 30), {1, 2, 1});
    const Mat4 b = Mat4::trs({-5, 0, 4}, fromEuler(-40, 100, 5), {3, 1, 0.5f});
    const Vec3 p{0.5f, -1, 2};
    // Both orders are checked because these poses do not commute, so a product with its factors
    // swapped would fail.
    EXPECT_TRUE(near((a * b).transformPoint(p), a.transformPoint(b.transformPoint(p)), 1e-4f));
    EXPECT_TRUE(near((b * a).transformPoint(p), b.transformPoint(a.transformPoint(p)), 1e-4f));
}

TEST(Mat4, InverseAffineUndoesPoses) {
    const Mat4 poses[] = {
        Mat4{},
        Mat4::trs({1, 2, 3}, Quat::identity(), Vec3::one()),
        Mat4::trs({-4, 0, 9}, fromEuler(30, 60, 90), Vec3::one()),
        Mat4::trs({5, -6, 7}, fromEuler(-15, 200, 45), {2, 0.5f, 3}),   // non-uniform scale
    };
    const Vec3 p{1.5f, -2, 0.25f};
    for (const Mat4& m : poses) {
        // The inverse is tried on both sides and on a point. The uneven scale in the last pose
        // matters: transposing the 3x3 part undoes a pure rotation, but an axis scaled by 2 needs
        // a factor of 0.5 to come back.
        const Mat4 inv = inverseAffine(m);
        EXPECT_TRUE(nearIdentity(inv * m, 1e-5f));
        EXPECT_TRUE(nearIdentity(m * inv, 1e-5f));
        EXPECT_TRUE(near(inv.transformPoint(m.transformPoint(p)), p, 1e-5f));
    }
    // A zero-scaled pose has no inverse; the answer must still be usable numbers.
    const Mat4 flat = inverseAffine(Mat4::trs({1, 1, 1}, Quat::identity(), {0, 1, 1}));
    for (float v : flat.m) EXPECT_TRUE(std::isfinite(v));
}

// A camera at eye looking along its +z.
Mat4 viewProj(Vec3 eye, Quat rotation) {
    // The view is the right factor, so it applies first. Cases below depend on these numbers: at
    // depth d the view reaches about 0.577 d up and down and 1.026 d to each side.
    return Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100) * Mat4::lookAtView(eye, rotation);
}

TEST(Camera, SeesAlongItsForwardAxis) {
    struct Case {
        const char* name;
        Vec3 eye;
        Quat rotation;
        Vec3 point;
        bool visible;
    };
    const Vec3 eye{0, 5, -10};
    const Quat id = Quat::identity();
    const Quat east = lookRotation({1, 0, 0});
    const Quat down = angleAxis(90, Vec3::right());   // nose-down to the ground
    // From the eye at z = -10 the near plane lies at z = -9.5 and the far plane at z = 90, which
    // the cases straddle: -9.75 is only 0.25 ahead, and 95 is 105 ahead. The point at x = 50 is 10
    // deep, where the view reaches about 10.3 sideways.
    const Case cases[] = {
        {"ahead", eye, id, {0, 5, 0}, true},
        {"behind", eye, id, {0, 5, -20}, false},
        {"nearer than the near plane", eye, id, {0, 5, -9.75f}, false},
        {"just past the near plane", eye, id, {0, 5, -9.4f}, true},
        {"beyond the far plane", eye, id, {0, 5, 95}, false},
        {"inside the far plane", eye, id, {0, 5, 85}, true},
        {"far off to the side", eye, id, {50, 5, 0}, false},
        {"facing +x: ahead", {}, east, {10, 0, 0}, true},
        {"facing +x: behind", {}, east, {-10, 0, 0}, false},
        {"facing +x: old forward is off screen", {}, east, {0, 0, 10}, false},
        {"looking down: below", {0, 20, 0}, down, {0, 0, 0}, true},
        {"looking down: above", {0, 20, 0}, down, {0, 40, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(project(viewProj(c.eye, c.rotation), c.point).inside(), c.visible);
    }
}

TEST(Camera, ScreenAxesFollowTheCameraAndDepthRunsNearToFar) {
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 point;   // relative to the eye
        Vec3 ndc;     // expected sign of x and y (0: centred); z checked separately
    };
    const Quat east = lookRotation({1, 0, 0});
    // In the rolled case the camera's right axis is (cos 30, sin 30), so a point 2 up in the world
    // lies 1 to the right and about 1.73 up as the camera sees it: both signs are positive.
    const Case cases[] = {
        {"centre", Quat::identity(), {0, 0, 10}, {0, 0, 0}},
        {"right is right, not mirrored", Quat::identity(), {2, 0, 10}, {1, 0, 0}},
        {"up is up", Quat::identity(), {0, 2, 10}, {0, 1, 0}},
        {"facing +x: -z is on the right", east, {10, 0, -2}, {1, 0, 0}},
        {"rolled 30 about forward: world up leans right", angleAxis(30, Vec3::forward()), {0, 2, 10}, {1, 1, 0}},
    };
    const Vec3 eye{3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The points are given relative to the eye, and the eye is off the origin, so the view's
        // translation is tested along with its rotation.
        const Clip clip = project(viewProj(eye, c.rotation), eye + c.point);
        ASSERT_TRUE(clip.inside());
        const Vec3 n = clip.ndc();
        for (auto [got, want] : {std::pair{n.x, c.ndc.x}, std::pair{n.y, c.ndc.y}}) {
            // Only the sign of a nonzero expectation counts. The product exceeds 0.01 when the
            // value lies on the wanted side and clearly away from the centre.
            if (want == 0) EXPECT_NEAR(got, 0.0f, 1e-5f);
            else EXPECT_GT(got * want, 0.01f);
        }
    }
    // Near plane at NDC depth -1, far plane at +1, nearer is smaller.
    const Mat4 vp = viewProj({}, Quat::identity());
    EXPECT_NEAR(project(vp, {0, 0, 0.5f}).ndc().z, -1.0f, 1e-4f);
    EXPECT_NEAR(project(vp, {0, 0, 100}).ndc().z, 1.0f, 1e-4f);
    // Depth is not linear: with near 0.5 and far 100, depth 10 already maps to about 0.910 and 11
    // to about 0.919.
    EXPECT_LT(project(vp, {0, 0, 10}).ndc().z, project(vp, {0, 0, 11}).ndc().z);
    // The vertical field of view: a point 30 degrees up sits on the top edge.
    EXPECT_NEAR(project(vp, {0, std::tan(0.5235988f) * 10, 10}).ndc().y, 1.0f, 1e-4f);
}

TEST(Bounds, TransformedBoxEnclosesTheMovedBox) {
    struct Case {
        const char* name;
        Bounds box;
        Mat4 m;
        Bounds expected;
    };
    const float r2 = std::sqrt(2.0f);
    const Bounds unit{{-1, -1, -1}, {1, 1, 1}};
    // The result stays axis-aligned, so a turned box grows: at 45 degrees the corner {1, 1}
    // reaches sqrt 2 along x. A yaw of 90 sends z to x and x to -z, turning x 0..1 into z -1..0.
    // Under a negative scale the old minimum becomes the maximum, so the ends must be sorted
    // again.
    const Case cases[] = {
        {"identity", unit, Mat4{}, unit},
        {"moved", {{0, 0, 0}, {2, 2, 2}}, Mat4::trs({1, 0, 0}, Quat::identity(), Vec3::one()),
         {{1, 0, 0}, {3, 2, 2}}},
        {"scaled", unit, Mat4::trs({}, Quat::identity(), {2, 1, 3}), {{-2, -1, -3}, {2, 1, 3}}},
        {"yawed 45", unit, Mat4::trs({10, 0, 0}, angleAxis(45, Vec3::up()), Vec3::one()),
         {{10 - r2, -1, -r2}, {10 + r2, 1, r2}}},
        {"yawed 90 swaps x and z", {{0, 0, 0}, {1, 2, 4}},
         Mat4::trs({}, angleAxis(90, Vec3::up()), Vec3::one()), {{0, 0, -1}, {4, 2, 0}}},
        {"mirrored by negative scale", {{1, 1, 1}, {2, 2, 2}},
         Mat4::trs({}, Quat::identity(), {-1, 1, 1}), {{-2, 1, 1}, {-1, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bounds b = c.box.transformed(c.m);
        EXPECT_TRUE(near(b.min, c.expected.min, 1e-5f));
        EXPECT_TRUE(near(b.max, c.expected.max, 1e-5f));
    }
}

TEST(Frustum, PlanesFaceInwards) {
    const Frustum f = Frustum::fromViewProjection(viewProj({0, 5, -10}, Quat::identity()));
    // A point is on the visible side of a plane when dot(n, p) + d is positive. The unit normal
    // makes that sum a true distance.
    for (const Frustum::Plane& p : f.planes) {
        EXPECT_NEAR(length(p.n), 1.0f, 1e-5f);
        EXPECT_GT(dot(p.n, Vec3{0, 5, 10}) + p.d, 0);   // a point in view
    }
}

TEST(Frustum, IntersectsBoxesInView) {
    struct Case {
        const char* name;
        Bounds box;
        bool expected;
    };
    // Camera at the origin looking +z: near 0.5, far 100, 60 degrees tall, 16:9.
    const Frustum f = Frustum::fromViewProjection(viewProj({}, Quat::identity()));
    // One box corner inside is enough: the box straddling the left edge ends at x = -9, while the
    // view at depth 9 reaches about -9.2. A box that holds the whole view has no corner in it and
    // must still count, as must a box of zero size.
    const Case cases[] = {
        {"ahead", {{-1, -1, 9}, {1, 1, 11}}, true},
        {"behind", {{-1, -1, -11}, {1, 1, -9}}, false},
        {"between the camera and the near plane", {{-0.01f, -0.01f, 0.1f}, {0.01f, 0.01f, 0.3f}}, false},
        {"around the camera", {{-1, -1, -1}, {1, 1, 1}}, true},
        {"across the far plane", {{-1, -1, 99}, {1, 1, 120}}, true},
        {"beyond the far plane", {{-1, -1, 101}, {1, 1, 120}}, false},
        {"off to the left", {{-40, -1, 9}, {-30, 1, 11}}, false},
        {"straddling the left edge", {{-20, -1, 9}, {-9, 1, 11}}, true},
        {"above", {{-1, 10, 9}, {1, 12, 11}}, false},
        {"enclosing everything", {{-500, -500, -500}, {500, 500, 500}}, true},
        {"a point ahead", {{0, 0, 50}, {0, 0, 50}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.intersects(c.box), c.expected);
    }
}

// The check runs one way only. A box reported as intersecting though no sample was seen is no
// failure, since the visible part may fall between the samples and culling may keep a box too
// many, but never drop a visible one.
TEST(Frustum, NeverCullsABoxThatIsPartlyVisible) {
    // Random boxes around a tilted camera: whenever a sample point of a box projects
    // inside the clip volume, the box must be reported as intersecting.
    const Vec3 eye{3, 8, -20};
    const Mat4 vp = viewProj(eye, fromEuler(20, 35, 10));
    const Frustum f = Frustum::fromViewProjection(vp);
    // A fixed seed repeats the same boxes on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-120, 120), size(0, 15);
    int visible = 0, culled = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec3 lo = eye + Vec3{pos(rng), pos(rng), pos(rng)};
        const Bounds box{lo, lo + Vec3{size(rng), size(rng), size(rng)}};
        bool seen = false;
        for (int s = 0; s < 27 && !seen; ++s) {
            // Reads s as three base-3 digits, each choosing the low side, the middle or the high
            // side of an axis. For s = 14 the digits are 2, 1, 1, giving k = {1, 0.5, 0.5}, the
            // centre of the high x face. The 27 values cover corners, edge middles, face centres
            // and the box centre.
            const Vec3 k{(s % 3) * 0.5f, (s / 3 % 3) * 0.5f, (s / 9) * 0.5f};
            seen = project(vp, box.min + scale(box.max - box.min, k)).inside();
        }
        const bool hit = f.intersects(box);
        if (seen) {
            ASSERT_TRUE(hit) << "box at " << ::testing::PrintToString(box.min);
        }
        // The two counts are not complements: a box that intersects without a visible sample adds
        // to neither.
        visible += seen;
        culled += !hit;
    }
    // The sample must exercise both outcomes for the check to mean anything.
    EXPECT_GT(visible, 50);
    EXPECT_GT(culled, 500);
}

}  // namespace
