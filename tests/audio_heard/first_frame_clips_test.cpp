// On a device that is heard, the clips a scene plays from the start are made while it
// loads, and the ones that wait for a script only once the first frame is over: their
// synthesis must not compete with the start-up. Each case runs in a fresh child (a
// "threadsafe" death test), whose clip library has made nothing yet.
#include "engine/audio.h"
#include "engine/core/audio_clip_library.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "support/content_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits up to ten seconds for the clip's samples.
bool madeSoon(const eng::GameClip& clip) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!clip.ready() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    return clip.ready() != nullptr;
}

[[noreturn]] void loadAndPlayTwoFrames(const std::string& conf) {
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    eng::debugLog().setEcho(nullptr);
    eng::WorldServices services = testsupport::contentServices();
    services.audio = eng::openAudioDevice();
    if (!services.audio->producesSound()) std::exit(2);
    eng::World world(std::move(services));
    if (!world.loadSceneFileNow(FG_SOURCE_DIR "/tests/audio_heard/scenes/first_frame_clips.json")) std::exit(3);
    const eng::GameClip& now = *eng::gameClip("clique");
    const eng::GameClip& later = *eng::gameClip("crash");
    world.frame(1.0 / 60);
    if (!madeSoon(now)) std::exit(4);
    std::this_thread::sleep_for(300ms);   // ample for a second and a half of crash
    if (later.ready()) std::exit(5);
    world.frame(1.0 / 60);
    if (!madeSoon(later)) std::exit(6);
    std::exit(0);
}

TEST(FirstFrameClips, WhatWaitsForAScriptIsMadeAfterTheFirstFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path dir = std::filesystem::path(FG_BINARY_DIR) / "test_first_frame_clips";
    std::filesystem::create_directories(dir);
    const auto conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile=/dev/null\n";
    // 4: the clip played from the start was not made; 5: the crash was made before the
    // first frame was over; 6: it was not made after it.
    EXPECT_EXIT(loadAndPlayTwoFrames(conf.string()), testing::ExitedWithCode(0), "");
}

// While the synthesis is held (a windowed start, while its world loads) the worker makes
// nothing; once let go it makes what was asked for. A clip wanted at once is still made on
// the spot.
[[noreturn]] void holdThenLetGo() {
    eng::debugLog().setEcho(nullptr);
    const eng::GameClip& first = *eng::gameClip("clique");
    const eng::GameClip& second = *eng::gameClip("moeda");
    const eng::GameClip& atOnce = *eng::gameClip("combustivel");
    eng::holdClipSynthesis(true);
    first.request();
    second.request();
    std::this_thread::sleep_for(300ms);   // ample for both
    if (first.ready() || second.ready()) std::exit(4);
    if (atOnce.samples().samples.empty()) std::exit(5);
    eng::holdClipSynthesis(false);
    if (!madeSoon(first) || !madeSoon(second)) std::exit(6);
    std::exit(0);
}

TEST(FirstFrameClips, HeldSynthesisWaitsUntilLetGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 4: a clip was made while held; 5: one wanted at once was not made; 6: the asked-for
    // clips were not made once let go.
    EXPECT_EXIT(holdThenLetGo(), testing::ExitedWithCode(0), "");
}

}  // namespace
