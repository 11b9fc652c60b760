// The levels' ambience through the real scenes on OpenAL Soft's null backend: its volume
// comes from the effects setting (stored, or moved on the pause panel), never from the
// music's, the mute switch silences it, and the in-game pause holds it where it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/core/audio_device.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/MenuNoJogo.h"
#include "state/shared_state.h"

namespace {

constexpr float kLevel = 0.6f;   // the scenes' ambience level at full effects volume

struct LevelAmbience : ::testing::Test {
    // Set before any test opens a device, because OpenAL Soft picks its backend from this
    // variable. The null backend needs no sound hardware.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
    ~LevelAmbience() override {
        // The world goes first, so whatever its teardown writes to the shared values is wiped
        // before the next test.
        world.reset();
        resetSharedState();
    }
    // Starts a fresh world on an empty memory store. An absent volume leaves its key unset, which
    // is a different case from storing 0. The store is filled before the scene loads, so scripts
    // find the settings from their first frame.
    void open(const char* scene, std::optional<float> effects, std::optional<float> music) {
        world.reset();
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(FG_SOURCE_DIR "/content");
        s.store = eng::openMemoryStore();
        // The stored key has a small v, unlike the shared value SFXVolume.
        if (effects) s.store->setFloat("SFXvolume", *effects);
        if (music) s.store->setFloat("MusicaVolume", *music);
        s.audio = eng::openAudioDevice();
        world = std::make_unique<eng::World>(std::move(s));
        ASSERT_TRUE(world->loadSceneNow(scene));
        frames(2);
        eng::Object* object = world->find("Ambiente");
        ASSERT_NE(object, nullptr);
        ambience = object->get<eng::AudioSource>();
        ASSERT_NE(ambience, nullptr);
        music_ = world->find("SoundTrack")->get<eng::AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0 / 60);
    }
    // The same call pauses and resumes, so tests must pair the calls.
    void togglePause() { world->find("MenuNoJogo")->get<MenuNoJogo>()->Conficuração(); }
    eng::Slider& slider(const char* name) {
        return *world->find(std::string("HUD/Ajustes/") + name)->get<eng::Slider>();
    }

    std::unique_ptr<eng::World> world;
    // Both pointers belong to the current world and dangle once it is reset; open() looks them up
    // again.
    eng::AudioSource* ambience = nullptr;
    eng::AudioSource* music_ = nullptr;
};

TEST_F(LevelAmbience, TheStoredEffectsVolumeSetsItAndTheMusicVolumeDoesNot) {
    struct Case {
        std::optional<float> effects, music;
        float volume;
    };
    // The expected volume is the effects setting times the scene level: 0.25 gives 0.25 * 0.6 =
    // 0.15 even with the music at full.
    const Case cases[] = {
        {std::nullopt, std::nullopt, kLevel},   // a fresh installation: effects at 1
        {0.5f, std::nullopt, 0.5f * kLevel},
        {std::nullopt, 0.1f, kLevel},
        {0.25f, 1.f, 0.25f * kLevel},
        {1.f, 0.f, kLevel},
        {0.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("effects " + (c.effects ? std::to_string(*c.effects) : "unset") + ", music " +
                     (c.music ? std::to_string(*c.music) : "unset"));
        open("Level_01", c.effects, c.music);
        EXPECT_EQ(ambience->clipName(), "ambiente_campo");
        EXPECT_TRUE(ambience->isPlaying());
        EXPECT_TRUE(ambience->loop());
        EXPECT_FLOAT_EQ(ambience->volume(), c.volume);
        if (c.music) {
            EXPECT_FLOAT_EQ(music_->volume(), *c.music) << "the music took its own volume";
        }
    }
}

class SceneAmbience : public LevelAmbience, public ::testing::WithParamInterface<const char*> {};

// The player pauses, moves both sliders on the pause panel and resumes.
TEST_P(SceneAmbience, FollowsTheEffectsSliderAndHoldsItsPlaceWhilePaused) {
    open(GetParam(), std::nullopt, std::nullopt);
    // Thirty frames of 1/60 s play about half a second, so the 0.4 check below leaves some slack.
    frames(30);
    ASSERT_TRUE(ambience->isPlaying());
    const float before = ambience->time();
    ASSERT_GT(before, 0.4f);

    togglePause();
    frames(1);
    EXPECT_TRUE(ambience->isPaused());
    // Read after the pausing frame, so the later comparison can be exact.
    const float held = ambience->time();
    EXPECT_NEAR(held, before, 0.05f);

    // Moved while paused: the volume must follow at once, to 0.5 * 0.6 = 0.3, without waking the
    // source.
    slider("Efeitos").setValue(0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(ambience->volume(), 0.5f * kLevel);
    slider("Musica").setValue(0.2f);
    frames(1);
    EXPECT_FLOAT_EQ(music_->volume(), 0.2f);
    EXPECT_FLOAT_EQ(ambience->volume(), 0.5f * kLevel) << "the music slider moved the ambience";
    frames(30);
    EXPECT_TRUE(ambience->isPaused());
    // Exact equality is meant: half a second of paused frames must not advance the position at
    // all.
    EXPECT_EQ(ambience->time(), held) << "the ambience ran on through the pause";

    togglePause();
    frames(30);
    EXPECT_TRUE(ambience->isPlaying());
    // Half a second more has played since the hold. A restart from the top would read about 0.5,
    // well short of held + 0.5, since held is itself around half a second.
    EXPECT_NEAR(ambience->time(), held + 0.5f, 0.05f) << "resumed where it was, not from the top";
    EXPECT_FLOAT_EQ(ambience->volume(), 0.5f * kLevel);

    // Mute is a separate switch from volume, and the source must follow it within one frame in
    // both directions.
    AjusteSom_static::silencio = true;
    frames(1);
    EXPECT_TRUE(ambience->mute());
    AjusteSom_static::silencio = false;
    frames(1);
    EXPECT_FALSE(ambience->mute());
}

// The scene name becomes the test name's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneAmbience, testing::Values("Level_01", "Tutorial"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
