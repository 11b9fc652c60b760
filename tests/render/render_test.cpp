// The renderer drawing real frames into a real window (Xvfb in the test run), checked by
// the colours of the pixels that come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "demo_scene.h"
#include "engine/gl/gl_renderer.h"
#include "engine/sdl/sdl_window.h"

using namespace eng;

namespace {

constexpr int kW = 320, kH = 240;

struct Rgb {
    int r, g, b;
};

struct Picture {
    std::vector<uint8_t> px;
    Rgb at(int x, int yFromTop) const {
        size_t i = (size_t(yFromTop) * kW + size_t(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
    template <class F> double share(F pred) const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += pred(at(x, y));
        return double(n) / (kW * kH);
    }
};

class RenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        o.title = "render test";
        window_ = openSdlWindow(o).release();
        if (window_) renderer_ = createGlRenderer().release();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(renderer_, nullptr);
        ASSERT_EQ(window_->width(), kW);
        ASSERT_EQ(window_->height(), kH);
    }

    Picture draw(const RenderFrame& f) {
        renderer_->draw(f, kW, kH);
        Picture p{readPixelsRgb(kW, kH)};
        window_->swap();
        return p;
    }

    // Where a world point lands, in pixels from the top left.
    static std::pair<int, int> project(const CameraView& c, Vec3 p) {
        Mat4 vp = Mat4::perspective(c.fovY, float(kW) / kH, c.zNear, c.zFar) *
                  Mat4::lookAtView(c.position, c.rotation);
        const float* m = vp.m;
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        return {int((x / w * 0.5f + 0.5f) * kW), int((0.5f - y / w * 0.5f) * kH)};
    }

    static PlatformWindow* window_;
    static Renderer* renderer_;
};

PlatformWindow* RenderTest::window_ = nullptr;
Renderer* RenderTest::renderer_ = nullptr;

bool bluish(Rgb c) { return c.b > c.r + 30 && c.b >= c.g; }
bool greenish(Rgb c) { return c.g > c.r + 10 && c.g > c.b + 10; }

TEST_F(RenderTest, AirfieldHasSkyTerrainAndDetail) {
    auto scene = demo::airfield();
    Picture p = draw(scene->frame);
    ASSERT_TRUE(writeScreenshotPng(std::string(FG_BINARY_DIR) + "/render_airfield.png", kW, kH));

    std::set<int> colours;
    for (int y = 0; y < kH; y += 2)
        for (int x = 0; x < kW; x += 2) {
            Rgb c = p.at(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 200u) << "flat picture";
    for (int x = 0; x < kW; x += 16) EXPECT_TRUE(bluish(p.at(x, 2))) << "no sky at the top, x " << x;
    // The sky gets lighter towards the horizon.
    Rgb top = p.at(5, 1), lower = p.at(5, 60);
    EXPECT_GT(lower.r + lower.g + lower.b, top.r + top.g + top.b);
    EXPECT_GT(p.share(greenish), 0.1) << "no grass";
    // The runway's asphalt is dark and grey, below the middle of the picture.
    auto [rx, ry] = project(scene->frame.cameras[0], Vec3{-6, 0.25f, 40});
    Rgb asphalt = p.at(rx, ry);
    EXPECT_LT(asphalt.r + asphalt.g + asphalt.b, 330);
    EXPECT_LT(std::abs(asphalt.r - asphalt.b), 30);
}

TEST_F(RenderTest, SeeThroughItemsBlendWithWhatIsBehind) {
    auto scene = demo::airfield();
    auto [x, y] = project(scene->frame.cameras[0], scene->balloonCentre);
    ASSERT_TRUE(x > 0 && x < kW && y > 0 && y < kH);
    DrawItem& balloon = scene->frame.items[scene->balloonItem];

    Rgb half = draw(scene->frame).at(x, y);
    balloon.color.a = 1;
    Rgb solid = draw(scene->frame).at(x, y);
    balloon.color.a = 0;
    Rgb behind = draw(scene->frame).at(x, y);

    EXPECT_GT(std::abs(solid.r - behind.r) + std::abs(solid.g - behind.g), 60) << "test needs contrast";
    auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 4 && v <= std::max(a, b) + 4; };
    EXPECT_TRUE(between(half.r, solid.r, behind.r) && between(half.g, solid.g, behind.g) &&
                between(half.b, solid.b, behind.b))
        << half.r << "," << half.g << "," << half.b;
    // Roughly halfway: neither the balloon alone nor the background alone.
    EXPECT_NEAR(half.r, (solid.r + behind.r) / 2, 25);
    EXPECT_NEAR(half.g, (solid.g + behind.g) / 2, 25);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    auto scene = demo::airfield();
    CameraView overlay = scene->frame.cameras[0];
    overlay.viewport[0] = 0.5f;
    overlay.viewport[2] = 0.5f;
    overlay.clearSky = false;
    overlay.background = Color{1, 0, 1, 1};
    overlay.depth = 1;
    overlay.position = {0, 5000, 0};   // nothing in front of it
    // Listed first, drawn last.
    scene->frame.cameras.insert(scene->frame.cameras.begin(), overlay);
    Picture p = draw(scene->frame);
    auto magenta = [](Rgb c) { return c.r > 240 && c.g < 15 && c.b > 240; };
    EXPECT_TRUE(magenta(p.at(kW * 3 / 4, kH / 2)));
    EXPECT_TRUE(magenta(p.at(kW - 1, 0)));
    EXPECT_FALSE(magenta(p.at(kW / 4, kH / 2)));
    EXPECT_TRUE(bluish(p.at(kW / 4, 2))) << "the main camera's sky is gone";
}

TEST_F(RenderTest, AFramedPictureHasItsFrameJustOutsideItsViewport) {
    auto scene = demo::airfield();
    CameraView overlay = scene->frame.cameras[0];
    // A quarter of the window at the top right, with a 6-pixel frame at this height.
    overlay.viewport[0] = 0.5f, overlay.viewport[1] = 0.5f;
    overlay.viewport[2] = 0.25f, overlay.viewport[3] = 0.25f;
    overlay.clearSky = false;
    overlay.background = Color{1, 0, 1, 1};
    overlay.position = {0, 5000, 0};
    overlay.depth = 1;
    overlay.border = 6 * 720.f / kH;
    overlay.borderColor = Color{0, 1, 0, 1};
    // Drawn before the main camera's picture in the list: the frame must still show.
    scene->frame.cameras.insert(scene->frame.cameras.begin(), overlay);
    Picture p = draw(scene->frame);
    auto magenta = [](Rgb c) { return c.r > 240 && c.g < 15 && c.b > 240; };
    auto frame = [](Rgb c) { return c.r < 15 && c.g > 240 && c.b < 15; };
    // The viewport spans x 160..240 and, from the top, y 60..120.
    const int x0 = 160, x1 = 240, top = 60, bottom = 120;
    EXPECT_TRUE(magenta(p.at(x0, top)) && magenta(p.at(x1 - 1, bottom - 1))) << "the picture is whole";
    for (int d : {1, 6}) {
        EXPECT_TRUE(frame(p.at(x0 - d, 90))) << "left, " << d;
        EXPECT_TRUE(frame(p.at(x1 - 1 + d, 90))) << "right, " << d;
        EXPECT_TRUE(frame(p.at(200, top - d))) << "top, " << d;
        EXPECT_TRUE(frame(p.at(200, bottom - 1 + d))) << "bottom, " << d;
        EXPECT_TRUE(frame(p.at(x0 - d, top - d))) << "corner, " << d;
    }
    EXPECT_FALSE(frame(p.at(x0 - 7, 90)) || frame(p.at(200, top - 7))) << "six pixels wide";
    EXPECT_LT(p.share(frame), 0.1);
}

TEST_F(RenderTest, DebugLinesOnlyInTheOverlay) {
    auto scene = demo::airfield();
    const CameraView& cam = scene->frame.cameras[0];
    Vec3 ahead = cam.position + cam.rotation * Vec3{0, 0, 20};
    for (float dy = -3; dy <= 3; dy += 0.05f)
        scene->frame.debugLines.push_back(
            {ahead + Vec3{-20, dy, 0}, ahead + Vec3{20, dy, 0}, Color{1, 0, 0, 1}});
    auto red = [](Rgb c) { return c.r > 240 && c.g < 20 && c.b < 20; };
    scene->frame.showDebug = false;
    EXPECT_LT(draw(scene->frame).share(red), 0.001);
    scene->frame.showDebug = true;
    EXPECT_GT(draw(scene->frame).share(red), 0.1);
}

TEST_F(RenderTest, AMeshBornWhereADeadOneLivedIsUploadedAfresh) {
    // Two boxes with the same vertex and index counts: only the release notice tells them
    // apart if the second one reuses the first one's address.
    RenderFrame f;
    CameraView cam;
    cam.position = {0, 0, -10};
    f.cameras.push_back(cam);
    MeshDesc d;
    d.shape = MeshDesc::Shape::Box;
    d.size = {0.2f, 0.2f, 0.2f};
    auto small = buildMesh(d);
    const MeshData* oldAddress = small.get();
    f.items.push_back({small.get(), Mat4{}, Color{1, 1, 0, 1}, true});
    auto yellow = [](Rgb c) { return c.r > 240 && c.g > 240 && c.b < 20; };
    EXPECT_LT(draw(f).share(yellow), 0.01);
    small.reset();
    d.size = {30, 30, 1};
    auto big = buildMesh(d);
    f.items[0].mesh = big.get();
    EXPECT_GT(draw(f).share(yellow), 0.99) << (big.get() == oldAddress ? "same address" : "new address");
}

// Share of pixels where two pictures differ by more than `tolerance` in some channel.
double differing(const Picture& a, const Picture& b, int tolerance) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.px.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.px[i + c]) - int(b.px[i + c])) > tolerance) {
                ++n;
                break;
            }
    return double(n) / double(kW * kH);
}

// Identities for every item, new ones each call: the renderer has never seen them, so it
// draws each item apart (nothing merged yet).
void freshIdentities(RenderFrame& f) {
    static uint64_t next = 1u << 30;
    for (DrawItem& d : f.items) d.id = next++;
}

// The airfield, plus what merging must get right: a mirrored wedge, an unlit marker and a
// big red box right in front of the camera.
struct MergeScene {
    std::unique_ptr<demo::Scene> scene = demo::airfield();
    size_t redBox = 0;
    MergeScene() {
        demo::Scene& s = *scene;
        const MeshData* wedge = s.mesh(demo::shape(MeshDesc::Shape::Wedge));
        s.add(wedge, {-9, 4, 10}, Color{0.3f, 0.6f, 0.9f}, fromEuler(0, 30, 0), {-3, 3, 3});
        const MeshData* ball = s.mesh(demo::shape(MeshDesc::Shape::Sphere));
        size_t marker = s.add(ball, {9, 7, 20}, Color{1, 0.5f, 0}, {}, {2, 2, 2});
        s.frame.items[marker].unlit = true;
        redBox = s.add(s.mesh(demo::shape(MeshDesc::Shape::Box)), {0, 8, -10}, Color{0.9f, 0.1f, 0.1f}, {},
                       {3, 3, 3});
        freshIdentities(s.frame);
    }
};

TEST_F(RenderTest, SceneryThatStaysPutLooksTheSameMerged) {
    MergeScene m;
    RenderFrame& f = m.scene->frame;
    Picture apart = draw(f);
    for (int k = 0; k < 6; ++k) draw(f);   // still long enough to be merged
    Picture merged = draw(f);
    // Edges may land a pixel apart (placed by the CPU instead of the shader), no more.
    EXPECT_LT(differing(apart, merged, 24), 0.001) << "merged scenery is drawn differently";
}

// After merging, whatever changes about an item shows in the very next frame, exactly as
// the changed frame looks to a renderer that never merged anything.
TEST_F(RenderTest, MergedSceneryFollowsEveryChange) {
    struct Change {
        const char* what;
        void (*apply)(RenderFrame&, size_t box);
    };
    const Change changes[] = {
        {"moved", [](RenderFrame& f, size_t b) { f.items[b].world = Mat4::trs({4, 8, -10}, Quat{}, {3, 3, 3}); }},
        {"recoloured", [](RenderFrame& f, size_t b) { f.items[b].color = Color{0.1f, 0.2f, 0.9f, 1}; }},
        {"see-through", [](RenderFrame& f, size_t b) { f.items[b].color.a = 0.4f; }},
        {"unlit", [](RenderFrame& f, size_t b) { f.items[b].unlit = true; }},
        {"hidden", [](RenderFrame& f, size_t b) { f.items.erase(f.items.begin() + std::ptrdiff_t(b)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        MergeScene m;
        RenderFrame& f = m.scene->frame;
        for (int k = 0; k < 8; ++k) draw(f);
        c.apply(f, m.redBox);
        Picture now = draw(f);
        RenderFrame reference = f;
        freshIdentities(reference);
        Picture expected = draw(reference);
        // The box covers about 1% of the picture: drawn where it was, or as it was, it
        // would differ ten times as much.
        EXPECT_LT(differing(now, expected, 24), 0.001);
    }
}

// Fog thickens with the distance to the eye, not with the depth along the view: a wall at
// one distance is as fogged at the side of the picture as in its middle, also in a camera
// that has only a corner of the window.
TEST_F(RenderTest, FogGoesByTheDistanceToTheEyeAcrossThePictureAndInEveryViewport) {
    demo::Scene s;
    const MeshData* box = s.mesh(demo::shape(MeshDesc::Shape::Box));
    s.frame.lighting.fogStart = 20;
    s.frame.lighting.fogEnd = 220;
    const Color red{1, 0.1f, 0.1f, 1};
    const float distance = 100, side = 28 * 3.14159265f / 180;   // within the 37.6-degree half width
    const Vec3 ahead{0, 0, distance}, aside{distance * std::sin(side), 0, distance * std::cos(side)};
    for (Vec3 at : {ahead, aside}) s.add(box, at, red, Quat{}, {8, 8, 0.5f});
    s.add(box, {-3, 0, 12}, red, Quat{}, {1, 1, 0.2f});   // before the fog starts
    CameraView cam;
    cam.position = {0, 0, 0};
    cam.fovY = 60;
    cam.zFar = 1000;

    // Where a point in front of `cam` lands inside a viewport, in window pixels from the top.
    auto pixel = [&](const float vp[4], Vec3 p) {
        float tanY = std::tan(cam.fovY * 0.5f * 3.14159265f / 180), aspect = vp[2] * kW / (vp[3] * kH);
        float nx = p.x / (p.z * tanY * aspect), ny = p.y / (p.z * tanY);
        int x = int((vp[0] + (nx * 0.5f + 0.5f) * vp[2]) * kW);
        int y = int((1 - (vp[1] + (ny * 0.5f + 0.5f) * vp[3])) * kH);
        return std::pair{x, y};
    };
    const float whole[4] = {0, 0, 1, 1}, corner[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<Rgb> seen;
    for (const float* vp : {whole, corner}) {
        cam.viewport[0] = vp[0], cam.viewport[1] = vp[1], cam.viewport[2] = vp[2], cam.viewport[3] = vp[3];
        s.frame.cameras = {cam};
        Picture p = draw(s.frame);
        for (Vec3 at : {ahead, aside, Vec3{-3, 0, 12}}) {
            auto [x, y] = pixel(vp, at);
            ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH);
            seen.push_back(p.at(x, y));
        }
    }
    const Rgb clear = seen[2];
    EXPECT_GT(seen[0].g - clear.g, 40) << "the walls at 100 are fogged: the test needs contrast";
    const char* names[] = {"ahead", "aside", "near", "ahead in the corner", "aside in the corner", "near in the corner"};
    for (size_t i : {1u, 3u, 4u}) {
        SCOPED_TRACE(names[i]);
        EXPECT_NEAR(seen[i].r, seen[0].r, 3);
        EXPECT_NEAR(seen[i].g, seen[0].g, 3);
        EXPECT_NEAR(seen[i].b, seen[0].b, 3);
    }
}

// A ground of two long triangles reaching through the whole fog: each pixel is fogged by its
// own distance (the corners, far away, are all fog), as the short triangles of a small box
// beside it are.
TEST_F(RenderTest, FogFollowsEachPixelAcrossLongTriangles) {
    demo::Scene s;
    s.frame.lighting.fogStart = 12;
    s.frame.lighting.fogEnd = 60;
    const Color red{0.6f, 0.1f, 0.1f, 1};   // lit, still under full strength
    MeshDesc plane = demo::shape(MeshDesc::Shape::Plane);
    plane.size = {4000, 0, 4000};
    s.add(s.mesh(plane), {0, 0, 0}, red);
    // Its top lit as the ground is (facing up, the same colour), before the fog starts.
    s.add(s.mesh(demo::shape(MeshDesc::Shape::Box)), {-1.5f, -0.5f, 4}, red, Quat{}, {1, 2, 1});
    CameraView cam;
    cam.position = {0, 10, 0};
    cam.rotation = lookRotation(Vec3{0, -1, 1});
    cam.fovY = 60;
    s.frame.cameras = {cam};
    Picture p = draw(s.frame);
    auto seen = [&](Vec3 at) {
        auto [x, y] = project(cam, at);
        EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH);
        return p.at(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
    };
    const Rgb lit = seen({-1.5f, 0.5f, 4});
    const Color fog = s.frame.lighting.fog;
    EXPECT_GT(lit.r - lit.g, 80) << "the box's top is not fogged";
    EXPECT_LT(lit.r, 250) << "a channel at full strength hides how much fog it took";
    for (float z : {4.0f, 15.0f, 25.0f, 35.0f}) {
        SCOPED_TRACE(z);
        Vec3 at{1.5f, 0, z};
        float f = std::clamp((length(at - cam.position) - 12) / 48, 0.0f, 1.0f), g = f * (2 - f);
        Rgb got = seen(at);
        EXPECT_NEAR(got.r, lit.r + (fog.r * 255 - lit.r) * g, 4);
        EXPECT_NEAR(got.g, lit.g + (fog.g * 255 - lit.g) * g, 4);
        EXPECT_NEAR(got.b, lit.b + (fog.b * 255 - lit.b) * g, 4);
    }
}

TEST_F(RenderTest, EmptyFrameClearsAndWritesAPicture) {
    RenderFrame f;
    Picture p = draw(f);
    EXPECT_EQ(p.share([](Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }), 1.0);
    EXPECT_FALSE(writeScreenshotPng("/nonexistent-dir/x.png", kW, kH));
}

}  // namespace
