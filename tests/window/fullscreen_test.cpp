// Full screen and back on a bare X server (no window manager, as under Xvfb), after the
// player has resized the window: at every step the size the game draws at must be the
// window's real size, the frame must fill it, and a finger must land on the button under
// it. The window is this process's own, resized from outside as a window manager would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/sdl/sdl_window.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game_run.h"
#include "picture.h"
#include "x_window.h"
#include "support/content_services.h"

namespace windowtest {
namespace {

struct Step {
    enum Kind { Resize, F11 } kind;
    int width = 0, height = 0;   // Resize
};

struct FullscreenCase {
    const char* name;
    bool startFullscreen;
    std::vector<Step> steps;
};

void PrintTo(const FullscreenCase& c, std::ostream* os) { *os << c.name; }

class Fullscreen : public ::testing::TestWithParam<FullscreenCase> {
protected:
    static constexpr int kOpenW = 640, kOpenH = 360;

    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY";
        eng::WindowOptions o;
        o.width = kOpenW;
        o.height = kOpenH;
        o.vsync = false;
        o.fullscreen = GetParam().startFullscreen;
        window = eng::openSdlWindow(o);
        ASSERT_NE(window, nullptr);
        renderer = eng::createGlRenderer();
        ui = std::make_unique<eng::UiRenderer>(window->sdlWindow(), window->glContext());
        eng::WorldServices services = testsupport::contentServices();
        world = std::make_unique<eng::World>(std::move(services));
        ASSERT_TRUE(world->loadSceneFileNow(FG_SOURCE_DIR "/tests/window/scenes/corner_buttons.json"));
        topRight = world->find("TopRight")->get<eng::Button>();
        bottomLeft = world->find("BottomLeft")->get<eng::Button>();
        ASSERT_TRUE(topRight && bottomLeft);
    }
    void TearDown() override {
        world.reset();
        ui.reset();
        renderer.reset();
        window.reset();
    }

    // One frame as the game draws it, at the size the window reports.
    void frame(const std::string& shot = "") {
        eng::WindowEvents events;
        window->pumpEvents(world->input(), events);
        focusLost = focusLost || events.focusLost;
        const int w = window->width(), h = window->height();
        world->setViewAspect(float(w) / float(h));
        world->ui().setScreenSize(w, h);
        world->frame(1.0 / 60);
        world->buildRenderFrame(renderFrame);
        renderer->draw(renderFrame, w, h);
        ui->draw(*world, w, h);
        // What the window really holds: read back at its real size.
        if (!shot.empty()) {
            XSize real = windowSizeOf(getpid());
            eng::writeScreenshotPng(shot, real.width, real.height);
        }
        window->swap();
    }

    // Frames until the real window has the size, or two seconds.
    void settle(XSize expected) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do {
            frame();
            XSize real = windowSizeOf(getpid());
            if (real.width == expected.width && real.height == expected.height &&
                window->width() == real.width && window->height() == real.height)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        for (int i = 0; i < 3; ++i) frame();
    }

    // A press and release at a point given in reference pixels from the top-right or
    // bottom-left corner, in the real window's own units. Another test's window taking
    // the focus lets go of every touch: such a try is made again.
    bool pressLands(eng::Button* button, bool fromTopRight, XSize real) {
        const float s = float(real.height) / 720;
        const int x = fromTopRight ? int(real.width - 100 * s) : int(100 * s);
        const int y = fromTopRight ? int(80 * s) : int(real.height - 80 * s);
        bool pressed = false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            focusLost = false;
            eng::pushSyntheticMouse(*window, eng::SyntheticPhase::Down, x, y);
            frame();
            pressed = button->pressed();
            eng::pushSyntheticMouse(*window, eng::SyntheticPhase::Up, x, y);
            frame();
            if (pressed || !focusLost) break;
        }
        return pressed;
    }

    std::unique_ptr<eng::PlatformWindow> window;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::UiRenderer> ui;
    std::unique_ptr<eng::World> world;
    eng::RenderFrame renderFrame;
    eng::Button* topRight = nullptr;
    eng::Button* bottomLeft = nullptr;
    bool focusLost = false;
};

// Red in the top-right button's middle, blue in the bottom-left one's.
void expectCornersDrawn(const Picture& p, const std::string& where) {
    ASSERT_FALSE(p.empty()) << where;
    const float s = float(p.height) / 720;
    auto at = [&](int x, int y) { return &p.rgb[(size_t(y) * p.width + x) * 3]; };
    const uint8_t* red = at(int(p.width - 100 * s), int(80 * s));
    const uint8_t* blue = at(int(100 * s), int(p.height - 80 * s));
    EXPECT_TRUE(red[0] > 200 && red[1] < 60 && red[2] < 60)
        << where << ": the top-right button is not where the window's corner is (" << int(red[0]) << ","
        << int(red[1]) << "," << int(red[2]) << ")";
    EXPECT_TRUE(blue[2] > 200 && blue[0] < 60 && blue[1] < 60)
        << where << ": the bottom-left button is not in the window's corner (" << int(blue[0]) << ","
        << int(blue[1]) << "," << int(blue[2]) << ")";
}

TEST_P(Fullscreen, DrawsAndHitTestsAtTheRealSizeAtEveryStep) {
    const XSize screen = screenSize();
    const pid_t self = getpid();
    TempDir dir;
    bool full = GetParam().startFullscreen;
    XSize windowed{kOpenW, kOpenH};
    XSize expected = full ? screen : windowed;
    settle(expected);
    for (size_t i = 0; i <= GetParam().steps.size(); ++i) {
        const std::string where = i == 0 ? std::string("on opening") : "after step " + std::to_string(i);
        const XSize real = windowSizeOf(self);
        EXPECT_EQ(real.width, expected.width) << where;
        EXPECT_EQ(real.height, expected.height) << where;
        EXPECT_EQ(window->width(), real.width) << where << ": drawn at a size the window does not have";
        EXPECT_EQ(window->height(), real.height) << where;
        EXPECT_EQ(window->fullscreen(), full) << where;
        const std::string shot = dir.file("step" + std::to_string(i) + ".png");
        frame(shot);
        expectCornersDrawn(loadPicture(shot), where);
        EXPECT_TRUE(pressLands(topRight, true, real)) << where << ": a press on the top-right button missed it";
        EXPECT_TRUE(pressLands(bottomLeft, false, real)) << where << ": a press on the bottom-left button missed it";
        if (i == GetParam().steps.size()) break;

        const Step& step = GetParam().steps[i];
        if (step.kind == Step::Resize) {
            ASSERT_TRUE(resizeWindowOf(self, step.width, step.height));
            windowed = expected = {step.width, step.height};
        } else {
            eng::pushSyntheticKey(*window, eng::Key::F11, true);
            eng::pushSyntheticKey(*window, eng::Key::F11, false);
            full = !full;
            expected = full ? screen : windowed;
        }
        settle(expected);
    }
    EXPECT_EQ(window->windowedSize(), (eng::WindowSize{windowed.width, windowed.height}));
}

const Step kF11{Step::F11};

INSTANTIATE_TEST_SUITE_P(
    Cases, Fullscreen,
    ::testing::Values(
        FullscreenCase{"ResizedThenFullScreenAndBack", false, {{Step::Resize, 480, 270}, kF11, kF11}},
        FullscreenCase{"FullScreenAndBackTwice", false, {kF11, kF11, kF11, kF11}},
        FullscreenCase{"ResizedAgainBetweenFullScreens",
                       false,
                       {{Step::Resize, 480, 270}, kF11, kF11, {Step::Resize, 560, 420}, kF11, kF11}},
        FullscreenCase{"StartedFullScreenThenWindowed", true, {kF11, {Step::Resize, 500, 300}, kF11, kF11}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace windowtest
