// SomMotor against real audio sources on OpenAL Soft's null backend: when the engine loop
// stops, pauses and starts again with the fuel, the crash flag and the in-game pause.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio.h"
#include "engine/core/audio_device.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "state/shared_state.h"

namespace {

struct EngineSound : ::testing::Test {
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
    EngineSound() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(FG_SOURCE_DIR "/content");
        s.store = eng::openMemoryStore();
        s.audio = eng::openAudioDevice();
        world = std::make_unique<eng::World>(std::move(s));
        EXPECT_TRUE(world->loadSceneFileNow(FG_SOURCE_DIR "/tests/audio/scenes/engine_sound.json"));
        motor = world->find("Motor")->get<eng::AudioSource>();
    }
    ~EngineSound() override {
        world.reset();
        resetSharedState();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0 / 60);
    }

    std::unique_ptr<eng::World> world;
    eng::AudioSource* motor = nullptr;
};

TEST_F(EngineSound, TheLoopStopsWithoutFuelOrAfterACrashAndStartsAgainFromTheTop) {
    struct Case {
        const char* what;
        bool* flag;
    };
    for (Case c : {Case{"empty tank", &Colidiu::semCombustivel}, Case{"crash", &Colidiu::colidiu}}) {
        SCOPED_TRACE(c.what);
        frames(30);
        ASSERT_TRUE(motor->isPlaying());
        *c.flag = true;
        frames(2);
        EXPECT_FALSE(motor->isPlaying());
        EXPECT_FALSE(motor->isPaused());
        *c.flag = false;
        frames(1);
        EXPECT_TRUE(motor->isPlaying());
        EXPECT_LT(motor->time(), 0.05f);
    }
}

TEST_F(EngineSound, ThePauseHoldsTheLoopAndResumingStartsItFromTheTop) {
    frames(60);
    ASSERT_TRUE(motor->isPlaying());
    ASSERT_GT(motor->time(), 0.5f);

    MenuNoJogo_static::pausar = true;
    world->setTimeScale(0);
    frames(1);
    EXPECT_TRUE(motor->isPaused());
    // A paused loop is not playing, so every paused frame starts it and pauses it again.
    frames(1);
    EXPECT_TRUE(motor->isPaused());
    EXPECT_EQ(motor->time(), 0.f);

    MenuNoJogo_static::pausar = false;
    world->setTimeScale(1);
    frames(1);
    EXPECT_TRUE(motor->isPlaying());
    EXPECT_LT(motor->time(), 0.05f);
}

}  // namespace
