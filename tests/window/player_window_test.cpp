// The real `flight` as a player runs it (no --fixed-step): its window's size from the
// display, then from the last run, full screen kept too, in a settings file of the config
// folder that scripted runs leave alone; and a window hidden while the game runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/window_settings.h"
#include "game_run.h"
#include "picture.h"
#include "x_window.h"

namespace windowtest {
namespace {

const std::string kCorners = FG_SOURCE_DIR "/tests/window/scenes/corner_buttons.json";

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY (tools/test.sh runs the tests under xvfb-run)";
    }
};

std::string settingsPath(const TempDir& dir) { return dir.file("config/flight-game/window.json"); }

// A run on the two-button fixture that calls `act` once it shows, then is closed as a
// window manager closes it.
GameResult playerRun(const TempDir& dir, std::vector<std::string> args, std::function<void(pid_t)> act) {
    GameRun run;
    run.fixedStep = false;
    run.window.clear();
    run.args = {"--scene-file", kCorners, "--screenshot", dir.file("running.png"), "--at", "0.2"};
    run.args.insert(run.args.end(), args.begin(), args.end());
    fs::remove(dir.file("running.png"));
    run.timeout = std::chrono::seconds(20);
    run.whileRunning = [act](pid_t pid) {
        act(pid);
        std::string error;
        EXPECT_TRUE(closeWindowOf(pid, error)) << error;
    };
    return runGame(dir, run);
}

// The real size of the window, once it has settled on `expected` (or after two seconds).
XSize settledSize(pid_t pid, XSize expected) {
    XSize got;
    for (int i = 0; i < 100; ++i) {
        got = windowSizeOf(pid);
        if (got.width == expected.width && got.height == expected.height) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
}

// The default window: 16:9, no larger than 1280 × 720, with room round it on the screen
// for a window manager's title bar and borders.
void expectDefaultSize(XSize got, XSize screen) {
    EXPECT_LE(got.width, 1280);
    EXPECT_LE(got.height, 720);
    EXPECT_LE(got.width + eng::kWindowFrameRoom.width, screen.width);
    EXPECT_LE(got.height + eng::kWindowFrameRoom.height, screen.height);
    EXPECT_NEAR(double(got.width) / got.height, 16.0 / 9, 0.01);
    EXPECT_TRUE(got.width == 1280 || got.width + eng::kWindowFrameRoom.width == screen.width ||
                got.height + eng::kWindowFrameRoom.height == screen.height)
        << "smaller than it needs to be: " << got.width << "x" << got.height;
}

TEST_F(PlayerWindow, SizeAndFullScreenAreKeptBetweenRuns) {
    TempDir dir;
    const XSize screen = screenSize();

    // A scripted run neither reads nor writes the player's settings, and draws as fast as
    // it can; a player's is paced to the display where it has no vsync (Xvfb has none).
    const std::string paced = "window: frames paced to ";
    GameRun scripted;
    scripted.args = {"--scene-file", kCorners, "--quit-after", "0.2"};
    GameResult r = runGame(dir, scripted);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(settingsPath(dir)));
    EXPECT_EQ(r.err.find(paced), std::string::npos) << r.err;

    // The first run: the default size; the player makes it 700 × 400 and closes it.
    r = playerRun(dir, {}, [&](pid_t pid) {
        expectDefaultSize(windowSizeOf(pid), screen);
        ASSERT_TRUE(resizeWindowOf(pid, 700, 400));
        XSize resized = settledSize(pid, {700, 400});
        EXPECT_EQ(resized.width, 700);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));   // the game sees it
    });
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(eng::loadWindowSettings(settingsPath(dir)), (eng::WindowSettings{{700, 400}, false}));
    if (r.err.find("window: no vsync on this display") != std::string::npos) {
        EXPECT_NE(r.err.find(paced), std::string::npos) << r.err;
    }

    struct Next {
        const char* what;
        std::vector<std::string> args;
        XSize shown;
        eng::WindowSettings after;
    };
    const Next runs[] = {
        {"the next run opens as the last one closed", {}, {700, 400}, {{700, 400}, false}},
        {"asked for full screen", {"--fullscreen"}, screen, {{700, 400}, true}},
        {"full screen is kept, and the windowed size under it", {}, screen, {{700, 400}, true}},
        {"a size asked for wins over the kept one", {"--window", "500x300"}, screen, {{500, 300}, true}},
    };
    for (const Next& n : runs) {
        r = playerRun(dir, n.args, [&](pid_t pid) {
            XSize got = settledSize(pid, n.shown);
            EXPECT_EQ(got.width, n.shown.width) << n.what;
            EXPECT_EQ(got.height, n.shown.height) << n.what;
        });
        ASSERT_FALSE(r.timedOut) << n.what;
        EXPECT_EQ(r.exitCode, 0) << n.what << ": " << r.err;
        EXPECT_EQ(eng::loadWindowSettings(settingsPath(dir)), n.after) << n.what;
    }
}

TEST_F(PlayerWindow, ABadOrUnwritableSettingsFileIsALogLineAndTheDefaults) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        const char* line;
    };
    const Case cases[] = {
        {"not a settings file",
         [](const TempDir& d) {
             fs::create_directories(d.file("config/flight-game"));
             fg::writeAll(d.file("config/flight-game/window.json"), "{\"width\": \"wide\"");
         },
         "window settings: "},
        {"the config folder is a file", [](const TempDir& d) { fg::writeAll(d.file("config"), "not a folder"); },
         "window settings: cannot write"},
    };
    const XSize screen = screenSize();
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare(dir);
        GameResult r = playerRun(dir, {}, [&](pid_t pid) { expectDefaultSize(windowSizeOf(pid), screen); });
        ASSERT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << ": " << r.err;
    }
}

// Hidden (as a window manager minimises it), a scripted run stops: the frame due at 3 s is
// not drawn while nobody can see it, and the run goes on to it once the window is back.
TEST_F(PlayerWindow, AHiddenWindowDrawsNothingUntilShownAgain) {
    TempDir dir;
    GameRun run;
    run.args = {"--scene-file", kCorners, "--screenshot", dir.file("running.png"), "--at", "0.1",
                "--screenshot", dir.file("later.png"), "--at", "3", "--quit-after", "3.1"};
    run.timeout = std::chrono::seconds(30);
    bool drawnWhileHidden = true;
    run.whileRunning = [&](pid_t pid) {
        ASSERT_TRUE(showWindowOf(pid, false));
        // Unpaced, this small scene gets from 0.1 s to 3 s of its steps well inside this.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        drawnWhileHidden = fs::exists(dir.file("later.png"));
        ASSERT_TRUE(showWindowOf(pid, true));
    };
    GameResult r = runGame(dir, run);
    ASSERT_FALSE(r.timedOut) << "the game did not come back when shown";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(drawnWhileHidden) << "frames went on being drawn in the hidden window";
    Picture later = loadPicture(dir.file("later.png"));
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.width, 640);
    EXPECT_EQ(later.height, 360);
}

}  // namespace
}  // namespace windowtest
