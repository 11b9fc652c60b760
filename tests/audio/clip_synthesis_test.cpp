// When the game's clips are made. A run that nobody hears makes none, yet every source
// reports the same lengths and positions; a heard run makes them on a worker, and a sound
// asked for before its clip was ready joins at the position its source has reached. Each
// case runs in a fresh child (a "threadsafe" death test re-runs this binary), where no clip
// has been made yet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"

namespace {

using namespace std::chrono_literals;

// Failed checks in this process. The parent test sees nothing of a child but its exit status and
// stderr, so the count has to leave through finish().
int failures = 0;
// A failed check is reported and counted but does not stop the run, so one child can report
// several failures. Code after a check on a pointer still has to test that pointer itself before
// using it.
void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
}
// std::exit does not destroy the caller's local objects, so the runs reset their world before they
// call this.
[[noreturn]] void finish() { std::exit(failures == 0 ? 0 : 1); }

// The device passed in becomes the world's own. A caller that wants to look at it later must keep
// a plain reference from before the move, as joinLate does.
std::unique_ptr<eng::World> makeWorld(std::unique_ptr<eng::AudioDevice> audio) {
    eng::debugLog().setEcho(nullptr);
    resetSharedState();
    eng::WorldServices s = testsupport::contentServices();
    s.audio = std::move(audio);
    return std::make_unique<eng::World>(std::move(s));
}

// ---- Nobody listening ----------------------------------------------------------------

struct SilentRun {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* drivers;   // ALSOFT_DRIVERS, or null for the silent device itself
    const char* scene;
    const char* ambience;   // the scene's ambience clip, or null for none
};

// The first row opens the silent device directly. The others go through openAudioDevice on OpenAL
// Soft's null backend, which mixes but is heard by nobody, so both ways of being silent are
// covered.
const SilentRun kSilentRuns[] = {
    {"SilentDeviceMenu", nullptr, "Menu", nullptr},
    {"NullBackendMenu", "null", "Menu", nullptr},
    {"NullBackendLevel01", "null", "Level_01", "ambiente_campo"},
    {"NullBackendTutorial", "null", "Tutorial", "ambiente_campo"},
};

[[noreturn]] void runSilently(const SilentRun& run) {
    // Must come before the device is opened: OpenAL Soft reads its driver list once per process.
    if (run.drivers) setenv("ALSOFT_DRIVERS", run.drivers, 1);
    auto device = run.drivers ? eng::openAudioDevice() : eng::openSilentAudioDevice();
    check(!device->producesSound(), "the device produces no sound");
    auto world = makeWorld(std::move(device));
    check(world->loadSceneNow(run.scene), "the scene loads");
    // 90 frames of 1/60 s make 1.5 s of game time, whatever the wall clock says. The bounds of 1.4
    // and 1.6 s below leave six frames on either side.
    for (int i = 0; i < 90; ++i) world->frame(1.0 / 60);
    eng::Object* music = world->findWithTag("SoundTrack");
    check(music && music->get<eng::AudioSource>(), "the scene has its music");
    if (music && music->get<eng::AudioSource>()) {
        const eng::AudioSource& source = *music->get<eng::AudioSource>();
        check(source.isPlaying(), "the music plays on");
        // Compared exactly: the length reported without samples must be the very value that the
        // made samples give, since a near miss could upset code that compares positions with it.
        check(source.clipLength() == eng::synthesizeClip("musica").length(), "the music's length as made");
        check(source.time() > 1.4f && source.time() < 1.6f, "the music's position follows the frames");
    }
    if (run.ambience) {
        eng::Object* object = world->find("Ambiente");
        const eng::AudioSource* source = object ? object->get<eng::AudioSource>() : nullptr;
        check(source && source->clipName() == run.ambience, "the scene has its ambience");
        if (source) {
            check(source->isPlaying(), "the ambience plays");
            check(source->clipLength() == eng::synthesizeClip(run.ambience).length(), "the ambience's length as made");
            check(source->time() > 1.4f && source->time() < 1.6f, "the ambience's position follows the frames");
        }
    }
    // The lengths above were checked with clips from synthesizeClip, so this also requires that
    // making such a clip does not fill in the game's shared one.
    for (const std::string& name : eng::clipNames())
        check(eng::gameClip(name)->ready() == nullptr, "no samples made for " + name);
    world->quit();
    world.reset();
    finish();
}

class ClipsNobodyHears : public testing::TestWithParam<SilentRun> {};

TEST_P(ClipsNobodyHears, AreNeverMadeYetKeepTheirLengths) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches any stderr output, so the exit status alone decides. The FAILED
    // lines say which check it was.
    EXPECT_EXIT(runSilently(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, ClipsNobodyHears, testing::ValuesIn(kSilentRuns),
                         [](const testing::TestParamInfo<SilentRun>& i) { return std::string(i.param.name); });

// ---- Heard ---------------------------------------------------------------------------

// A device that hears everything and writes down what it was told.
class RecordingDevice final : public eng::AudioDevice {
public:
    // The negative defaults mean "never told": a gain, pitch or start position that the source did
    // not pass on cannot be mistaken for a real one.
    struct Voice {
        const eng::AudioClip* clip = nullptr;
        int plays = 0;
        bool loop = false;
        float from = -1, gain = -1, pitch = -1;
        bool paused = false;
    };
    std::vector<Voice> voices;   // voice id - 1

    bool audible() const override { return true; }
    bool producesSound() const override { return true; }
    // Ids count from 1, so the first voice gets 1 and sits at index 0. That leaves 0 free, the id
    // that stands for no voice.
    eng::VoiceId createVoice(const eng::AudioClip& clip) override {
        voices.push_back({&clip});
        return eng::VoiceId(voices.size());
    }
    // The entry stays in the list. Erasing it would shift the later voices away from their ids and
    // hide from voiceOf that a voice had ever existed.
    void releaseVoice(eng::VoiceId) override {}
    void play(eng::VoiceId v, bool loop) override { playFrom(v, loop, 0.f); }
    void playFrom(eng::VoiceId v, bool loop, float seconds) override {
        Voice& voice = at(v);
        ++voice.plays;
        voice.loop = loop;
        voice.from = seconds;
        voice.paused = false;
    }
    void stop(eng::VoiceId) override {}
    void pause(eng::VoiceId v) override { at(v).paused = true; }
    void resume(eng::VoiceId v) override { at(v).paused = false; }
    void setGain(eng::VoiceId v, float gain) override { at(v).gain = gain; }
    void setPitch(eng::VoiceId v, float pitch) override { at(v).pitch = pitch; }

    // Finds the first voice made for that clip, or null. The pointer leads into the vector, so a
    // later createVoice can invalidate it; ask again after anything that may add a voice.
    const Voice* voiceOf(const std::string& clip) const {
        for (const Voice& v : voices)
            if (v.clip->name == clip) return &v;
        return nullptr;
    }

private:
    // An id that was never handed out throws: 0, for one, becomes the largest size_t, which is far
    // out of range.
    Voice& at(eng::VoiceId v) { return voices.at(size_t(v - 1)); }
};

[[noreturn]] void joinLate() {
    auto owned = std::make_unique<RecordingDevice>();
    // Taken before the move. The world owns the device from then on, so the reference holds until
    // world.reset().
    RecordingDevice& device = *owned;
    auto world = makeWorld(std::move(owned));
    check(world->loadSceneFileNow(FG_SOURCE_DIR "/tests/audio/scenes/late_clips.json"), "the scene loads");
    eng::AudioSource& music = *world->find("Musica")->get<eng::AudioSource>();
    eng::AudioSource& click = *world->find("Clique")->get<eng::AudioSource>();
    check(device.voices.empty(), "nothing is ready as the scene starts");

    // Frames at the display rate, each a little wall time apart, until the music sounds.
    float startedAt = -1;
    // One deadline for both waiting loops, so the 20 s cover the music and the click together.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!device.voiceOf("musica") && std::chrono::steady_clock::now() < limit) {
        world->frame(1.0 / 60);
        check(music.isPlaying(), "the music plays all along");
        // Read after each frame, so when the loop ends this is the position at the end of the
        // frame in which the voice appeared.
        startedAt = music.time();
        std::this_thread::sleep_for(2ms);
    }
    const RecordingDevice::Voice* voice = device.voiceOf("musica");
    check(voice != nullptr, "the music's voice starts once its clip is made");
    if (voice) {
        check(voice->plays == 1 && voice->loop, "started once, as a loop");
        // Equality is exact because the source must hand over its own position, not a recomputed
        // one. Being above 0 rules out a start from the top.
        check(voice->from == startedAt && voice->from > 0, "joined at the position the source had reached: " +
                                                           std::to_string(voice->from) + " s, the source at " +
                                                           std::to_string(startedAt) + " s");
        check(voice->gain == 0.45f && voice->pitch == 1.f, "with the source's volume and pitch");
    }

    // The click ended long before its turn on the worker came: it is never heard late.
    check(!click.isPlaying(), "the click has ended");
    while (!eng::gameClip("clique")->ready() && std::chrono::steady_clock::now() < limit) {
        world->frame(1.0 / 60);
        std::this_thread::sleep_for(2ms);
    }
    // The clip may have become ready after the last frame of the loop. This frame gives the world
    // its chance to start the click late, which the next check forbids.
    world->frame(1.0 / 60);
    check(device.voiceOf("clique") == nullptr, "no voice for a click that ended unheard");

    // Once made, a clip plays at once and from its start.
    click.play();
    // Looked up with no frame in between, so the voice must have been made and started inside
    // play() itself.
    const RecordingDevice::Voice* clickVoice = device.voiceOf("clique");
    check(clickVoice && clickVoice->plays == 1 && clickVoice->from == 0.f && !clickVoice->loop,
          "a ready clip starts in the call, from the top");
    world.reset();
    finish();
}

TEST(ClipsAskedForEarly, JoinWhereTheirSourceIsOnceMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(joinLate(), testing::ExitedWithCode(0), "");
}

}  // namespace
