// Level_01's moving scenery on the real content: a whole autopilot flight in process,
// and flights through the headless runner with Tab and the slow-motion keys pressed.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cameras/Camera.h"
#include "cameras/CameraMovement.h"
#include "cameras/Cenario.h"
#include "cameras/Cenario2D.h"
#include "cameras/FaceToCamera.h"
#include "cameras/Nuvem.h"
#include "engine/renderer.h"
#include "engine/ui.h"
#include "flight/flight_sim_run.h"
#include "flight/flight_world.h"

namespace {

using eng::Vec3;
using nlohmann::json;

// Where the segment a..b first meets the box, as a fraction along it; false when it misses.
bool segmentMeetsBox(Vec3 a, Vec3 b, const eng::Bounds& box) {
    // The interval t0 to t1 is the stretch of the segment that lies between every pair of faces
    // handled so far. It starts as the whole segment, so a box that only the extended line would
    // reach does not count.
    float t0 = 0, t1 = 1;
    const float from[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i) {
        // A segment running parallel to this pair of faces never crosses them, and dividing by its
        // near-zero d would give infinities or NaN. It is between them for its whole length or not
        // at all, so its start decides.
        if (std::abs(d[i]) < 1e-9f) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - from[i]) / d[i], tb = (hi[i] - from[i]) / d[i];
        // Travelling towards the negative side meets the high face first, so the two are swapped
        // to keep ta the entry and tb the exit.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Entering one pair of faces after leaving another, or after the segment's end, is a miss.
        // From x -5 to -2 against a box from -1 to 1, ta is 4/3 and tb is 2, so t0 becomes 1.33
        // while t1 stays 1. The comparison is strict, so just touching the box counts as meeting
        // it.
        if (t0 > t1) return false;
    }
    return true;
}

// Where a point lands in a camera's picture: x and y from -1 to 1 across it (false when
// it is behind the camera).
bool onPicture(const eng::Mat4& viewProj, Vec3 p, eng::Vec2& ndc) {
    // The matrix is stored column by column, with the translation in elements 12 to 15. Depth is
    // not needed, so its row is left out.
    const float* a = viewProj.m;
    const float x = a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12];
    const float y = a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13];
    const float w = a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15];
    // Dividing by a negative w would mirror a point behind the camera into the picture, and zero
    // cannot be divided by. ndc is left unwritten here, so callers must look at the result first.
    // A point ahead but outside the picture still returns true, with a coordinate beyond -1 or 1.
    if (w <= 0) return false;
    ndc = {x / w, y / w};
    return true;
}

TEST(SegmentMeetsBox, HitsAndMisses) {
    const eng::Bounds box{{-1, -1, -1}, {1, 1, 1}};
    EXPECT_TRUE(segmentMeetsBox({-5, 0, 0}, {5, 0, 0}, box));
    // Here y gives an entry of -1/9 and an exit of 1/9. The entry is clamped to 0, so the interval
    // 0 to 0.11 remains.
    EXPECT_TRUE(segmentMeetsBox({0, 0, 0}, {0, 9, 0}, box)) << "starting inside";
    EXPECT_FALSE(segmentMeetsBox({-5, 2, 0}, {5, 2, 0}, box));
    EXPECT_FALSE(segmentMeetsBox({-5, 0, 0}, {-2, 0, 0}, box)) << "stopping short";
}

// Each test gets its own freshly loaded level. The load is checked with EXPECT because gtest's
// ASSERT macros return from the function, which a constructor does not allow.
struct Level01Scenery : ::testing::Test {
    Level01Scenery() { EXPECT_TRUE(f.loadLevel("Level_01")); }
    // The name has to exist in the scene, because a reference cannot report a miss to the caller.
    eng::Object& named(const char* n) {
        eng::Object* o = f.world.find(n);
        EXPECT_NE(o, nullptr) << n;
        return *o;
    }
    FlightWorld f;
};

TEST_F(Level01Scenery, TheLayersFollowTheHelicopterCam) {
    // The scripts find their targets by themselves when they start, so a frame has to run before
    // the links can be compared.
    f.frame();
    Camera* cam = named("CameraHelicoptero").get<Camera>();
    ASSERT_NE(cam, nullptr);
    // The layers take whichever active Camera comes first in the scene, so another one placed
    // ahead of the helicopter's would redirect them.
    EXPECT_EQ(f.world.findFirstActive<Camera>(), cam) << "the first active Camera of the scene";
    EXPECT_EQ(cam->alvo.get(), &named("Helicoptero"));
    EXPECT_EQ(named("SerraOeste").get<Cenario>()->cameraTarget.get(), cam);
    EXPECT_EQ(named("AviaoDistante").get<Cenario2D>()->cameraPrincipal.get(), cam);
    std::vector<FaceToCamera*> boards;
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    for (eng::Object* o : all)
        if (auto* b = o->get<FaceToCamera>()) boards.push_back(b);
    // With no boards the loop below would pass without checking anything.
    ASSERT_FALSE(boards.empty());
    for (FaceToCamera* b : boards) EXPECT_EQ(b->cameraAligner.get(), cam) << b->object().path();
    EXPECT_EQ(named("Nuvem1").get<Nuvem>()->relativePosAviao.get(), &f.aircraft().transform())
        << "the aircraft was placed before the clouds looked for it";
}

// The autopilot's flight with every camera watched: success as before, the clouds under
// the ceiling and never between a camera and the aircraft, the helicopter alongside and in
// the chase camera's picture clear of the top of the screen, the helicopter cam filming
// the aircraft in profile, near the middle of its picture, from take-off to landing.
TEST_F(Level01Scenery, AutopilotFlightWithTheSceneryInMotion) {
    // The meshes are taken from the direct children of each object with a Nuvem. Helicoptero is
    // left out by name even if it has that script, so its parts are not held to the rules for
    // clouds.
    std::vector<eng::MeshRenderer*> clouds;
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    for (eng::Object* o : all)
        if (o->get<Nuvem>() && o->name() != "Helicoptero")
            for (eng::Transform* part : o->transform().children())
                if (auto* r = part->object().get<eng::MeshRenderer>()) clouds.push_back(r);
    ASSERT_GE(clouds.size(), 6u);
    std::vector<eng::Object*> cameras;
    for (eng::Object* o : all)
        if (o->get<eng::Camera>()) cameras.push_back(o);
    ASSERT_EQ(cameras.size(), 2u) << "the chase camera and the helicopter cam";

    // The ceiling is read once, before the flight, and serves for every sample.
    const float ceiling = named("limitadorAltitude").transform().position().y;
    eng::Object& heli = named("Helicoptero");
    eng::Object& heliCam = named("CameraHelicoptero");
    eng::Object& range = named("SerraOeste");
    eng::Camera* chase = named("Camera").get<eng::Camera>();
    eng::Camera* pip = heliCam.get<eng::Camera>();
    // The ray starts 500 above the point, so it still finds the surface when the point itself has
    // sunk below it. A miss gives -1000, which lets the clearance checks pass where there is no
    // ground underneath.
    auto ground = [&](Vec3 p) {
        eng::RaycastHit hit;
        return f.world.physics().raycast(p + Vec3{0, 500, 0}, Vec3::down(), hit, eng::kInfinity, 1)
                   ? hit.point.y
                   : -1000.f;
    };
    float farthestOff = 0;
    int framedInMain = 0, cruising = 0;
    f.seconds(0.5f);
    f.call("Acelerar_Freiar", "PilotoAutomatico", true);
    int checked = 0;
    // The predicate does double duty: it takes the samples as the flight goes on and returns
    // vitoria to end the wait.
    const bool success = f.until(
        [&] {
            // One frame in ten is sampled. Sampling stops once colidiu is set, so a crash is
            // reported by the assertion on success and not by a long run of wrong positions.
            if (f.world.frameCount() % 10 == 0 && !Colidiu::colidiu) {
                ++checked;
                const Vec3 aircraft = f.fuselage();
                for (eng::MeshRenderer* c : clouds) {
                    // The bounds are an axis-aligned box around the mesh, which is at least as
                    // large as the cloud itself, so the line-of-sight check errs on the strict
                    // side.
                    const eng::Bounds b = c->worldBounds();
                    EXPECT_LT(b.max.y, ceiling) << c->object().path();
                    for (eng::Object* cam : cameras)
                        EXPECT_FALSE(segmentMeetsBox(cam->transform().position(), aircraft, b))
                            << c->object().path() << " hides the aircraft from " << cam->name() << " at z "
                            << aircraft.z;
                }
                const Vec3 h = heli.transform().position(), cam = heliCam.transform().position();
                EXPECT_GT(h.x, -40) << "alongside, on the far side";
                EXPECT_LT(h.x, -30);
                // The tolerances let the helicopter sit 1.5 to 6.5 above the aircraft and, on the
                // next line, 10 to 16 ahead of it in z.
                EXPECT_NEAR(h.y, aircraft.y + 4, 2.5f) << "a little above the aircraft at z " << aircraft.z;
                EXPECT_NEAR(h.z, aircraft.z + 13, 3) << "a little ahead";
                EXPECT_GT(h.y - 2, ground(h)) << "skids over the ground at z " << h.z;
                EXPECT_GT(cam.y - 1, ground(cam)) << "the helicopter cam under the ground at z " << cam.z;
                EXPECT_NEAR(cam.x, h.x, 0.2f) << "the helicopter cam keeps level with it";
                // Profile: level with the aircraft, looking across the course.
                EXPECT_LT(eng::angleBetween(heliCam.transform().rotation(), eng::fromEuler(2, 90, 0)), 1);
                EXPECT_NEAR(cam.y, aircraft.y + 1, 3) << "at z " << aircraft.z;
                eng::Vec2 at;
                const bool ahead = onPicture(pip->viewProjection(16.f / 9), aircraft, at);
                EXPECT_TRUE(ahead) << "behind the helicopter cam at z " << aircraft.z;
                // Only the worst offset on either axis is kept, where 0 is the centre and 1 the
                // edge, and it is judged once after landing. The guard matters because a point
                // behind the camera leaves the coordinates unset.
                if (ahead) farthestOff = std::max({farthestOff, std::abs(at.x), std::abs(at.y)});
                // Take-off and landing are left out of the chase camera check. Both counters
                // advance on the same samples, so their equality at the end means no cruising
                // sample was out of frame.
                if (aircraft.z > 100 && aircraft.z < 1400) {
                    // Cruising: the helicopter in the chase camera's picture, below the route bar.
                    ++cruising;
                    // The upper limit of 0.7 keeps the top 15% of the picture free, since the
                    // picture is 2 units high.
                    if (onPicture(chase->viewProjection(16.f / 9), h, at) && std::abs(at.x) < 0.9f && at.y > -0.8f &&
                        at.y < 0.7f)
                        ++framedInMain;
                }
                // With the helicopter cam at z 800 the range belongs at 400.
                EXPECT_NEAR(range.transform().position().z, heliCam.transform().position().z * 0.5f, 0.5f)
                    << "half the camera's depth (as of the frame's steps)";
            }
            return Colidiu::vitoria;
        },
        900);
    ASSERT_TRUE(success) << "at z " << f.position().z << " crashed " << Colidiu::colidiu;
    // More than 400 samples at one per ten frames means over 4000 frames of flight, so a run that
    // ended early cannot pass on a handful of checks.
    EXPECT_GT(checked, 400);
    EXPECT_LT(farthestOff, 0.6f) << "the aircraft strays towards the edge of the helicopter cam's picture";
    EXPECT_EQ(framedInMain, cruising) << "the helicopter left the chase camera's picture";
    EXPECT_GT(heliCam.transform().position().z, 1400) << "the helicopter cam came along";
}

// The helicopter cam's framed picture in the window shapes a player may have: a 16:9
// picture on the screen, clear of every control and in-flight readout (the result box,
// shown once the flight is over, may cover it).
class HelicopterCamPicture : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(HelicopterCamPicture, StaysLandscapeOnTheScreenAndClearOfTheControlsAndReadouts) {
    const auto [w, h] = GetParam();
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel("Level_01"));
    // The window size has to be set before the canvas size and the controls' rectangles are read,
    // as those are what the picture is compared with.
    f.world.ui().setScreenSize(w, h);
    const eng::Vec2 screen = f.world.ui().canvasSize();
    const eng::Camera* cam = f.world.find("CameraHelicoptero")->get<eng::Camera>();
    ASSERT_NE(cam, nullptr);
    const eng::Camera::Viewport v = cam->viewportIn(float(w) / float(h));
    // The viewport is in fractions of the window, so it is turned into pixels before its shape is
    // judged. In a 960x720 window, a picture 0.3 wide is 288 pixels and needs 162 pixels of
    // height, a fraction of 0.225.
    EXPECT_NEAR(float(w) * v.size.x / (float(h) * v.size.y), 16.f / 9, 0.01f);
    EXPECT_GT(cam->border, 0) << "framed";
    // The fractions are scaled to canvas units, the same units as the controls' rectangles, and
    // grown by the border on every side so that the frame has to stay clear too.
    const eng::Rect picture{{v.position.x * screen.x - cam->border, v.position.y * screen.y - cam->border},
                            {(v.position.x + v.size.x) * screen.x + cam->border,
                             (v.position.y + v.size.y) * screen.y + cam->border}};
    EXPECT_TRUE(picture.min.x >= 0 && picture.min.y >= 0 && picture.max.x <= screen.x && picture.max.y <= screen.y);
    EXPECT_GT(picture.width(), screen.x * 0.2f) << "big enough to see the aircraft";
    eng::Transform& hud = f.world.find("HUD")->transform();
    for (const char* part :
         {"BotaoAcelerar", "BotaoPropulsaoExtra", "BotaoReversor", "BotaoParafuso", "Gear", "Gear/Rotulo",
          "BotaoPilotoAutomatico", "BotaoPilotoAutomatico/Rotulo", "BotaoAjustes", "MenuModoJogo/Tempo",
          "MenuModoJogo/Moedas", "MenuModoJogo/BarraCombustivel", "MenuModoJogo/Distancia", "MenuModoJogo/Mostrador",
          "CombustivelTexto"}) {
        eng::Transform* t = hud.find(part);
        // A renamed or removed part fails here, so the list cannot quietly shrink.
        ASSERT_NE(t, nullptr) << part;
        const eng::Rect r = t->object().get<eng::RectTransform>()->screenRect();
        // Two rectangles overlap only when they overlap on both axes. The comparisons are strict,
        // so a control may touch the frame's edge.
        EXPECT_FALSE(r.min.x < picture.max.x && picture.min.x < r.max.x && r.min.y < picture.max.y &&
                     picture.min.y < r.max.y)
            << part << " (" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
    }
}

// The shapes are 16:9, 4:3 and an upright 9:16.
INSTANTIATE_TEST_SUITE_P(Windows, HelicopterCamPicture,
                         ::testing::Values(std::pair{1280, 720}, std::pair{960, 720}, std::pair{720, 1280}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in test names,
                             // so the size is joined with an x.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// --- through the headless runner: keys pressed by an input timeline ---

json runLevel(const std::string& args, const std::string& timeline) {
    // Parsing with exceptions off turns bad output into a discarded value whose is_object() is
    // false. Callers assert on that before reading any field.
    FlightSimRun run = runFlightSim("--scene Level_01 " + args, timeline);
    EXPECT_EQ(run.exitCode, 0) << run.dump;
    return json::parse(run.dump, nullptr, false);
}

// Expects an array of at least three numbers in the order x, y, z.
Vec3 vec(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// The two runs differ only in the Tab line, so any difference between their results comes from
// Tab. The key is never released, so the final state shows the view while it is held.
TEST(Level01Keys, TabTurnsTheHelicopterCamAndOneAndTwoSetTheGamesSpeed) {
    const std::string watch = " --watch CameraHelicoptero --watch Helicoptero/VistaFrente --watch Camera";
    const std::string common =
        "0.5 call Acelerar_Freiar.PilotoAutomatico true\n"
        "4 key down 1\n4.1 key up 1\n"      // slow from here...
        "8 key down 2\n8.1 key up 2\n";     // ...to here: four seconds give 0.4 of game time
    const json tab = runLevel("--seconds 12" + watch, common + "10 key down Tab\n");
    const json plain = runLevel("--seconds 12" + watch, common);
    ASSERT_TRUE(tab.is_object() && plain.is_object());

    EXPECT_NEAR(plain["time"].get<float>(), 4 + 0.4f + 4, 0.05f) << "a tenth of the speed between 1 and 2";
    // Tab must leave the clock alone, so the two times have to match exactly and not just within a
    // tolerance.
    EXPECT_EQ(tab["time"], plain["time"]);

    const json& cam = tab["objects"]["CameraHelicoptero"];
    const json& mount = tab["objects"]["Helicoptero/VistaFrente"];
    // Angles are compared as rotations because the same direction can be written with different
    // Euler numbers, such as 359.9 and -0.1.
    const eng::Quat held = eng::fromEuler(vec(cam["euler"]));
    EXPECT_LT(eng::angleBetween(held, eng::fromEuler(vec(mount["euler"]))), 1) << "looking ahead while Tab is held";
    EXPECT_NEAR(vec(cam["position"]).x, vec(mount["position"]).x, 0.1f);
    const eng::Quat side = eng::fromEuler(vec(plain["objects"]["CameraHelicoptero"]["euler"]));
    EXPECT_LT(eng::angleBetween(side, eng::fromEuler(2, 90, 0)), 1) << "the side view without Tab";

    // The whole watched record is compared exactly, which relies on two runs with the same input
    // giving identical numbers.
    EXPECT_EQ(tab["objects"]["Camera"], plain["objects"]["Camera"]) << "the chase camera never moves for Tab";
    EXPECT_EQ(tab["outcome"], "none");
}

// Tab is held from 20 to 35 and again from 60 onwards, so the landing happens with the view
// turned. The slow stretch lies between the key presses at 40 and 46.
TEST(Level01Keys, TheAutopilotStillLandsWithTheKeysPressed) {
    const json run = runLevel("--until-outcome --seconds 300 --watch Avião",
                              "0.5 call Acelerar_Freiar.PilotoAutomatico true\n"
                              "20 key down Tab\n35 key up Tab\n"
                              "40 key down 1\n40.5 key up 1\n"
                              "46 key down 2\n46.5 key up 2\n"
                              "60 key down Tab\n");
    ASSERT_TRUE(run.is_object());
    EXPECT_EQ(run["outcome"], "success");
    EXPECT_GT(run["objects"]["Avião"]["position"][2].get<float>(), 1470) << "on the destination runway";
}

}  // namespace
