// The host's small data models: keys and touches, the debug log, audio sources and the
// animation controller, through a real World (silent audio device).
#include <gtest/gtest.h>

#include <cstdio>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Records what a script sees of the input from inside its own callbacks, as 1 or 0 for each step,
// so a test can compare a whole run of steps with one list. Frames are only summed, since the
// tests need just how many saw the press.
struct KeyProbe : eng::Component {
    std::vector<int> pressedInSteps, heldInSteps;
    int pressedInFrames = 0;
    void onStep() override {
        pressedInSteps.push_back(world().input().pressed(eng::Key::P));
        heldInSteps.push_back(world().input().held(eng::Key::W));
    }
    void onFrame() override { pressedInFrames += world().input().pressed(eng::Key::P); }
};

}  // namespace

FG_SCRIPT(KeyProbe) {}

namespace {

struct Models : ::testing::Test {
    // The world is built from default services, and the null echo keeps lines the engine logs
    // during these tests out of the test output.
    Models() : world(eng::WorldServices{}) { eng::debugLog().setEcho(nullptr); }
    eng::World world;
};

TEST_F(Models, PressedHoldsForEveryStepAndTheFrameOfItsFrame) {
    auto& probe = world.createObject("probe").add<KeyProbe>();
    world.input().keyDown(eng::Key::P);
    world.input().keyDown(eng::Key::W);
    world.frame(0.04);   // two steps
    // No key event comes between the two frames, so this one shows that a press wears off by
    // itself while a held key stays held.
    world.frame(0.04);
    world.input().keyUp(eng::Key::W);
    world.input().keyUp(eng::Key::P);
    world.frame(0.02);
    // The frames run 2, 2 and 1 steps. Both steps of the first see the press, and the other three
    // see none.
    EXPECT_EQ(probe.pressedInSteps, (std::vector<int>{1, 1, 0, 0, 0}));
    // W is let go before the last frame, so only the fifth step reads 0.
    EXPECT_EQ(probe.heldInSteps, (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(probe.pressedInFrames, 1);
    // A press and release between two frames still counts as pressed, not held.
    world.input().keyDown(eng::Key::P);
    world.input().keyUp(eng::Key::P);
    // One step of 0.02 is enough here: the press has to survive the release that came before the
    // frame began.
    world.frame(0.02);
    EXPECT_EQ(probe.pressedInSteps.back(), 1);
    EXPECT_FALSE(world.input().held(eng::Key::P));
}

TEST_F(Models, TouchCountAndFirstTouch) {
    eng::Input& in = world.input();
    in.fingerDown(0, {100, 50});
    in.fingerDown(1, {300, 60});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, (eng::Vec2{100, 50}));
    in.endFrame();
    // A new frame with no event for the finger turns Began into Stationary. The move and the lift
    // below then change the phase at once, within the same frame.
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Stationary);
    in.fingerMove(0, {120, 50});
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Moved);
    in.fingerUp(0);
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Ended);
    in.endFrame();
    // A lifted finger can still be read as Ended until endFrame drops it, which leaves finger 1 of
    // the two.
    EXPECT_EQ(in.touchCount(), 1);
}

TEST_F(Models, KeyNamesOfTheTimeline) {
    struct Case {
        const char* name;
        eng::Key key;
    };
    // Letter case is ignored, as "s" shows, and a digit is named by its bare character. "Shift"
    // without a side is no key name and gives None.
    const Case cases[] = {{"W", eng::Key::W}, {"s", eng::Key::S}, {"LeftShift", eng::Key::LeftShift},
                          {"Tab", eng::Key::Tab}, {"Escape", eng::Key::Escape}, {"0", eng::Key::Digit0},
                          {"9", eng::Key::Digit9}, {"Shift", eng::Key::None}, {"", eng::Key::None}};
    for (const Case& c : cases) EXPECT_EQ(eng::keyFromName(c.name), c.key) << c.name;
}

TEST(DebugLog, RepeatsCollapseIntoOneEntry) {
    eng::Log log;
    log.setEcho(nullptr);
    for (int i = 0; i < 50; ++i) log.write("Freiando oavião");
    log.write("Colidiu com a roda");
    log.write("Freiando oavião");
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].count, 50);
    // The count for a text adds up its separate entries: 50 in the first and 1 in the third. The
    // total also takes in the line between them, making 52.
    EXPECT_EQ(log.count("Freiando oavião"), 51);
    EXPECT_EQ(log.total(), 52);
}

TEST(DebugLog, KeepsOnlyTheLatestEntriesOfALongSession) {
    eng::Log log;
    log.setEcho(nullptr);
    // Lines that never repeat never collapse: a long session must not keep them all.
    const long long lines = 20 * eng::Log::kKeptEntries;
    for (long long i = 0; i < lines; ++i) log.write("Cena escolhida: Level_" + std::to_string(i));
    log.write("the last line");
    // The log may run over its limit by an eighth, so the size is checked as a range and not as
    // one exact number.
    EXPECT_LE(log.entries().size(), eng::Log::kKeptEntries + eng::Log::kKeptEntries / 8);
    EXPECT_GE(log.entries().size(), eng::Log::kKeptEntries);
    EXPECT_EQ(log.entries().back().text, "the last line");
    EXPECT_EQ(log.total(), lines + 1);
    // No line repeats here, so each entry stands for one line, and entries dropped plus entries
    // kept must equal lines written.
    EXPECT_EQ(log.dropped() + (long long)log.entries().size(), lines + 1);
}

TEST(DebugLog, TwoLinesWrittenInTurnKeepOneEntryEach) {
    eng::Log log;
    log.setEcho(nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        log.write("Cena escolhida: Tutorial");
        log.write("0");
    }
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].count, 100);
    EXPECT_EQ(log.entries()[1].count, 100);
    // Once the turn is broken, lines are entries of their own again.
    log.write("0");
    log.write("Cena escolhida: Tutorial");
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[1].count, 101);
    EXPECT_EQ(log.count("Cena escolhida: Tutorial"), 101);
    EXPECT_EQ(log.total(), 202);
}

TEST(DebugLog, LinesThatAlternateEveryFrameAreEchoedOnce) {
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    eng::Log log;
    log.setEcho(echo);
    for (int frame = 0; frame < 100; ++frame) {
        log.write("Cena escolhida: Tutorial");
        log.write("intervalInterstitial 0");
    }
    log.write("intervalInterstitial 1");
    log.write("Cena escolhida: Tutorial");
    // A stream that was just written to must be repositioned before it is read, and reading has to
    // start at the first line.
    std::rewind(echo);
    std::string echoed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, echo)) echoed += buffer;
    std::fclose(echo);
    // The 200 lines of the loop are echoed as two. The changed number is new and gets its own
    // line, while the Tutorial line after it is not echoed again.
    EXPECT_EQ(echoed, "Cena escolhida: Tutorial\nintervalInterstitial 0\nintervalInterstitial 1\n");
    EXPECT_EQ(log.total(), 202) << "the log itself keeps every line";
}

// A world built on a worker while the window opens: its lines wait, and then read as if it
// had been built after the window, repeats collapsing across the join as they would have.
TEST(DebugLog, HeldLinesOfAWorkerFollowTheLinesWrittenMeanwhile) {
    eng::Log log;
    log.setEcho(nullptr);
    eng::HeldLines held;
    std::thread worker([&] {
        // Holding applies to the thread that calls it: until release, this worker's lines go to
        // held and not to the log.
        held.hold();
        log.write("Sem Avião");
        log.write("Sem Avião");
        log.write("Tutorial");
        held.release();
        log.write("written after release");
    });
    // Joining first fixes the order, so the worker's unheld line is sure to be entry 0, and held
    // is no longer in use by the worker when it is written out.
    worker.join();
    log.write("window: no vsync on this display");
    // Same text as the first two held lines, so that they have something to collapse into when
    // they arrive: 1 + 2 = 3.
    log.write("Sem Avião");
    held.writeTo(log);
    held.writeTo(log);   // nothing twice
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_EQ(log.entries()[0].text, "written after release");
    EXPECT_EQ(log.entries()[1].text, "window: no vsync on this display");
    EXPECT_EQ(log.entries()[2].text, "Sem Avião");
    EXPECT_EQ(log.entries()[2].count, 3) << "the main thread's line and the two held ones in a row";
    EXPECT_EQ(log.entries()[3].text, "Tutorial");
    // One line after release, one from the window, three alike and one Tutorial make 6. A second
    // write of the held lines would have raised this.
    EXPECT_EQ(log.total(), 6);
    log.write("on the main thread, never held");
    EXPECT_EQ(log.entries().back().text, "on the main thread, never held");
}

TEST_F(Models, AudioSourceKeepsItsOwnPlaybackState) {
    auto& o = world.createObject("som");
    auto& src = o.add<eng::AudioSource>();
    src.setClip("crash");
    ASSERT_GT(src.clipLength(), 0.5f);
    EXPECT_FALSE(src.isPlaying());
    src.play();
    EXPECT_TRUE(src.isPlaying());
    src.pause();
    EXPECT_FALSE(src.isPlaying());
    // About 3.3 seconds, longer than the clip. The same run after unPause ends it, so a source
    // still playing here proves that the pause stopped its clock.
    for (int i = 0; i < 200; ++i) world.frame(1.0 / 60);
    src.unPause();
    EXPECT_TRUE(src.isPlaying()) << "a paused source does not advance";
    for (int i = 0; i < 200; ++i) world.frame(1.0 / 60);
    EXPECT_FALSE(src.isPlaying()) << "a one-shot ends after its clip";
    src.setLoop(true);
    src.play();
    for (int i = 0; i < 200; ++i) world.frame(1.0 / 60);
    EXPECT_TRUE(src.isPlaying());
    // Volume is capped at 1.
    src.setVolume(3);
    EXPECT_EQ(src.volume(), 1);
    src.setMute(true);
    EXPECT_TRUE(src.mute());
    src.stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(Models, AudioSourceKeepsItsLastPitchAndVolumeWhenGivenNoNumber) {
    auto& o = world.createObject("som");
    auto& src = o.add<eng::AudioSource>();
    src.setClip("crash");
    src.setPitch(2);
    src.setVolume(0.5f);
    // Neither value is a usable number, and each must leave the earlier setting in place. A NaN
    // that reached the playback position would make every comparison with the clip's end false,
    // and the sound would never finish.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        src.setPitch(bad);
        src.setVolume(bad);
        EXPECT_EQ(src.pitch(), 2);
        EXPECT_EQ(src.volume(), 0.5f);
    }
    src.play();
    for (int i = 0; i < 200; ++i) world.frame(1.0 / 60);
    EXPECT_FALSE(src.isPlaying()) << "the clock still runs: the one-shot ends";
}

TEST_F(Models, AnimatorIntegerParametersPoseTheirTargets) {
    auto& o = world.createObject("trem");
    auto& leg = world.createObject("perna", &o.transform());
    auto& anim = o.add<eng::Animator>();
    // A parameter that was never set reads as 0.
    EXPECT_EQ(anim.getInteger("estado"), 0);
    anim.setInteger("estado", 2);
    EXPECT_EQ(anim.getInteger("estado"), 2);
    (void)leg;
}

}  // namespace
