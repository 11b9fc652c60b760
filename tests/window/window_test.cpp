// The windowed game end to end: the real `flight` binary on the first level, in a small
// window on whatever display there is (tools/test.sh gives it Xvfb), stepped 1/60 s a frame.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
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

struct Shot {
    std::string name;
    double at;
};

// Screenshots of Level_01, all from one run, throttle (and boost, for a shorter run) held
// from 0.5 s; the run quits just after the last.
std::vector<Picture> levelShots(const TempDir& dir, const std::vector<Shot>& shots) {
    GameRun run;
    run.args = {"--scene", "Level_01"};
    double last = 0;
    for (const Shot& s : shots) {
        run.args.insert(run.args.end(), {"--screenshot", dir.file(s.name), "--at", std::to_string(s.at)});
        last = std::max(last, s.at);
    }
    run.args.insert(run.args.end(), {"--quit-after", std::to_string(last + 0.05)});
    run.timeline = "0.5 key down W\n0.5 key down LeftShift\n";
    GameResult r = runGame(dir, run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    std::vector<Picture> pictures;
    for (const Shot& s : shots) pictures.push_back(loadPicture(dir.file(s.name)));
    return pictures;
}

// One run, two moments: parked on the runway, then climbing out.
TEST_F(GameWindow, AfterTakeOffTheScreenshotShowsSkyAboveGround) {
    TempDir dir;
    // Given out of order: each is taken when its time comes.
    std::vector<Picture> shots = levelShots(dir, {{"flying.png", 7.0}, {"parked.png", 0.2}});
    const Picture& flying = shots[0];   // airborne from about 6 s
    const Picture& parked = shots[1];
    ASSERT_FALSE(flying.empty()) << "no screenshot was written";
    ASSERT_FALSE(parked.empty());
    EXPECT_EQ(flying.width, 640);
    EXPECT_EQ(flying.height, 360);
    EXPECT_EQ(parked.width, 640);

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
    const char* name;
    const char* drivers;   // ALSOFT_DRIVERS; empty: unset
    int mutedLines;        // -1: depends on the machine's sound card
};

void PrintTo(const AudioCase& c, std::ostream* os) { *os << "ALSOFT_DRIVERS=" << c.drivers; }

class GameAudio : public GameWindow, public ::testing::WithParamInterface<AudioCase> {};

// Without a device the game runs on, silent, and says so once, in its own words: the
// sound libraries' probing stays off the terminal.
TEST_P(GameAudio, RunsWithOrWithoutASoundDevice) {
    TempDir dir;
    GameRun run;
    run.audioDrivers = GetParam().drivers;
    run.args = {"--scene", "Level_01", "--screenshot", dir.file("shot.png"), "--at", "0.4", "--quit-after", "0.5"};
    run.timeline = "0.1 key down W\n";   // the engine sound changes pitch
    GameResult r = runGame(dir, run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (GetParam().mutedLines >= 0) {
        EXPECT_EQ(countOccurrences(r.err, kMutedLine), GetParam().mutedLines) << r.err;
    }
    EXPECT_EQ(countOccurrences(r.err, "ALSA lib"), 0) << r.err;
    EXPECT_EQ(countOccurrences(r.err, "AL lib:"), 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("shot.png"))) << "the game did not reach its frames";
}

INSTANTIATE_TEST_SUITE_P(Drivers, GameAudio,
                         ::testing::Values(AudioCase{"NullDevice", "null", 0},
                                           AudioCase{"NoDevice", "no-such-driver", 1},
                                           AudioCase{"Alsa", "alsa", -1},
                                           AudioCase{"DefaultDrivers", "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;   // "{dir}" stands for the run's folder
    int exitCode;
    const char* message;             // on standard error
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class GameArguments : public GameWindow, public ::testing::WithParamInterface<ArgumentCase> {};

// A run that cannot do what it was asked says why and fails, rather than playing on.
TEST_P(GameArguments, FailWithTheReason) {
    const ArgumentCase& c = GetParam();
    TempDir dir;
    GameRun run;
    for (std::string a : c.args) {
        if (auto at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir.path.string());
        run.args.push_back(a);
    }
    run.timeout = std::chrono::seconds(20);
    GameResult r = runGame(dir, run);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameArguments,
    ::testing::Values(
        ArgumentCase{"UnknownScene", {"--scene", "Nowhere", "--quit-after", "0.2"}, 2,
                     "--scene: 'Nowhere' is not a scene of the build list"},
        // A content root holding no scene files: a name of the build list with no file.
        ArgumentCase{"SceneWithoutFile", {"--content", "{dir}", "--scene", "Level_08", "--quit-after", "0.2"}, 2,
                     "the scene did not load"},
        ArgumentCase{"SceneFileMissing", {"--scene-file", "{dir}/nowhere.json", "--quit-after", "0.2"}, 2,
                     "nowhere.json"},
        ArgumentCase{"SceneFileNotAScene", {"--scene-file", FG_SOURCE_DIR "/README.md", "--quit-after", "0.2"}, 2,
                     "the scene did not load"},
        ArgumentCase{"SceneAndSceneFile",
                     {"--scene", "Level_01", "--scene-file", FG_SOURCE_DIR "/content/scenes/Level_01.json",
                      "--quit-after", "0.2"},
                     2, "excludes"},
        ArgumentCase{"ScreenshotAfterQuit",
                     {"--scene", "Level_01", "--screenshot", "{dir}/late.png", "--at", "3", "--quit-after", "1"},
                     2, "is later than --quit-after 1"},
        ArgumentCase{"ScreenshotWithoutTime",
                     {"--scene", "Level_01", "--screenshot", "{dir}/a.png", "--screenshot", "{dir}/b.png",
                      "--at", "0.1", "--quit-after", "0.2"},
                     2, "each --screenshot needs its --at"},
        ArgumentCase{"ScreenshotFolderMissing",
                     {"--scene", "Level_01", "--screenshot", "{dir}/no/shot.png", "--at", "0.1", "--quit-after", "0.2"},
                     2, "no such folder"},
        // The folder exists but the file cannot be made there (it names the folder itself).
        ArgumentCase{"ScreenshotUnwritable",
                     {"--scene", "Level_01", "--screenshot", "{dir}", "--at", "0.1", "--quit-after", "0.2"},
                     1, "screenshot: cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a display the game does not run unseen: one line says what to do, and it fails.
TEST(GameWithoutDisplay, SaysSoInOneLineAndExits) {
    TempDir dir;
    GameRun run;
    run.display = false;
    run.args = {"--scene", "Level_01", "--quit-after", "1"};
    run.timeout = std::chrono::seconds(20);
    GameResult r = runGame(dir, run);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(countOccurrences(r.err, "\n"), 1) << r.err;
    EXPECT_EQ(r.err.rfind("flight: no display", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
}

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
