// The windowed game end to end: the real `flight` binary on the first level, in a small
// window on whatever display there is (tools/test.sh gives it Xvfb), stepped 1/60 s a frame.
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>

#include "engine/store.h"
#include "game_run.h"
#include "picture.h"
#include "x_window.h"

namespace windowtest {
namespace {

constexpr const char* kMutedLine = "audio: no sound device, running muted";

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY (tools/test.sh runs the tests under xvfb-run)";
    }
};

// A screenshot of Level_01 at `at` seconds, throttle (and boost, for a shorter run) held
// from 0.5 s.
Picture levelShot(const TempDir& dir, const std::string& name, double at) {
    GameRun run;
    std::string shot = dir.file(name);
    run.args = {"--scene", "Level_01", "--screenshot", shot, "--at", std::to_string(at),
                "--quit-after", std::to_string(at + 0.05)};
    run.timeline = "0.5 key down W\n0.5 key down LeftShift\n";
    GameResult r = runGame(dir, run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    return loadPicture(shot);
}

TEST_F(GameWindow, AfterTakeOffTheScreenshotShowsSkyAboveGround) {
    TempDir dir;
    Picture parked = levelShot(dir, "parked.png", 0.2);
    Picture flying = levelShot(dir, "flying.png", 7.0);   // airborne from about 6 s
    ASSERT_FALSE(flying.empty()) << "no screenshot was written";
    ASSERT_FALSE(parked.empty());
    EXPECT_EQ(flying.width, 640);
    EXPECT_EQ(flying.height, 360);

    // Lit, fogged geometry over a sky gradient: a blank or single-colour frame has a handful.
    EXPECT_GT(distinctColours(flying), 2000);
    BandStats whole = bandStats(flying, {0, 1});
    EXPECT_GT(whole.lumaSpread, 20) << "a nearly flat frame";

    BandStats top = bandStats(flying, {0, 0.08f});
    EXPECT_GT(top.sky, 0.75) << "the top rows are not sky";
    // Below the horizon, above the HUD's buttons: grass, runway and buildings.
    BandStats ground = bandStats(flying, {0.55f, 0.7f});
    EXPECT_GT(ground.grass + ground.grey, 0.8) << "grass " << ground.grass << ", grey " << ground.grey;
    EXPECT_GT(ground.grass, 0.1);
    EXPECT_LT(ground.sky, 0.1);

    // The world moved between the two shots: the view followed the aircraft up the runway.
    EXPECT_GT(meanDifference(parked, flying, {0.3f, 0.75f}), 12);
}

struct AudioCase {
    const char* drivers;
    int mutedLines;
};

void PrintTo(const AudioCase& c, std::ostream* os) { *os << "ALSOFT_DRIVERS=" << c.drivers; }

class GameAudio : public GameWindow, public ::testing::WithParamInterface<AudioCase> {};

// Without a device the game runs on, silent, and says so once.
TEST_P(GameAudio, RunsWithOrWithoutASoundDevice) {
    TempDir dir;
    GameRun run;
    run.audioDrivers = GetParam().drivers;
    run.args = {"--scene", "Level_01", "--screenshot", dir.file("shot.png"), "--at", "0.4", "--quit-after", "0.5"};
    run.timeline = "0.1 key down W\n";   // the engine sound changes pitch
    GameResult r = runGame(dir, run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOccurrences(r.err, kMutedLine), GetParam().mutedLines) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("shot.png"))) << "the game did not reach its frames";
}

INSTANTIATE_TEST_SUITE_P(Drivers, GameAudio,
                         ::testing::Values(AudioCase{"null", 0}, AudioCase{"no-such-driver", 1}),
                         [](const auto& info) { return info.param.mutedLines ? "NoDevice" : "NullDevice"; });

struct QuitCase {
    const char* name;
    std::vector<std::string> args;
    const char* timeline;
    std::function<void(pid_t)> whileRunning;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class GameQuit : public GameWindow, public ::testing::WithParamInterface<QuitCase> {};

// Every normal way out flushes the progress written during the run.
TEST_P(GameQuit, FlushesTheStore) {
    const QuitCase& c = GetParam();
    TempDir dir;
    GameRun run;
    run.args = {"--scene", "Level_01", "--screenshot", dir.file("running.png"), "--at", "0.3"};
    run.args.insert(run.args.end(), c.args.begin(), c.args.end());
    run.timeline = std::string("0.1 store set Moedas int 42\n0.1 store set Recorde float 12.5\n"
                               "0.1 store set CenaEscolhida text \"Level_01\"\n") +
                   c.timeline;
    run.whileRunning = c.whileRunning;
    run.timeout = std::chrono::seconds(20);
    GameResult r = runGame(dir, run);
    ASSERT_FALSE(r.timedOut) << "the game did not quit";
    EXPECT_EQ(r.exitCode, 0) << r.err;

    ASSERT_TRUE(fs::exists(dir.file("progress.db")));
    auto store = eng::openSqliteStore(dir.file("progress.db"));
    EXPECT_EQ(store->getInt("Moedas"), 42);
    EXPECT_FLOAT_EQ(store->getFloat("Recorde"), 12.5f);
    EXPECT_EQ(store->getText("CenaEscolhida"), "Level_01");
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
}

void closeWindow(pid_t pid) {
    std::string error;
    EXPECT_TRUE(closeWindowOf(pid, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameQuit,
    ::testing::Values(QuitCase{"QuitAfter", {"--quit-after", "0.6"}, "", nullptr},
                      QuitCase{"TimelineQuit", {}, "0.6 quit\n", nullptr},
                      QuitCase{"WindowClosed", {}, "", closeWindow},
                      QuitCase{"Terminated", {}, "", [](pid_t pid) { kill(pid, SIGTERM); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace windowtest
