// The OpenAL device on OpenAL Soft's null backend (real mixing, no output), and the silent
// device. Source states move on the mixer thread, so waits poll with a generous limit.
#include "engine/core/audio_device.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;
using eng::AudioClip;
using eng::AudioDevice;
using eng::VoiceId;
using eng::VoiceState;

// A sine at about a third of full scale. At the default 441 Hz a cycle is 100 samples, and 0.3 s
// gives 13230 samples.
AudioClip tone(double seconds, double hz = 441) {
    AudioClip c{"tone", 44100, {}};
    c.samples.resize(size_t(std::lround(seconds * 44100)));
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = int16_t(std::lround(12000 * std::sin(2 * 3.14159265358979 * hz * double(i) / 44100)));
    return c;
}

// Polls every 5 ms until the voice is in the wanted state. A state already reached returns true
// without sleeping; false means that the limit passed first.
bool reaches(const AudioDevice& d, VoiceId v, VoiceState want, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (d.voiceState(v) != want) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class NullDriverDevice : public testing::Test {
protected:
    // Runs before the suite's first device is opened, because OpenAL Soft reads the driver list
    // once per process.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
    void SetUp() override {
        // Cleared before opening, so the totals that tests compare include what opening the device
        // logs.
        eng::debugLog().clear();
        device = eng::openAudioDevice();
        // A fatal failure in SetUp skips the test body, so no test runs on the silent fallback by
        // mistake.
        ASSERT_TRUE(device->audible()) << "the null backend did not open";
    }
    std::unique_ptr<AudioDevice> device;
};

TEST_F(NullDriverDevice, OpensWithoutComplaint) {
    EXPECT_EQ(eng::debugLog().total(), 0);
}

// SetUp has already required audible() to be true. The two answers differ here: the device really
// mixes and moves its voices, yet nobody hears the result.
TEST_F(NullDriverDevice, ProducesNoSoundSoNoClipNeedsMaking) {
    EXPECT_FALSE(device->producesSound());
}

// A clip made after its sound was asked for joins part-way in.
TEST_F(NullDriverDevice, PlayFromStartsPartWayIntoTheClip) {
    const AudioClip clip = tone(0.8);
    const VoiceId late = device->createVoice(clip);
    // The control: the same clip from its start is still playing when the late one has ended, so
    // it is the offset that made the difference.
    const VoiceId full = device->createVoice(clip);
    device->playFrom(late, false, 0.6f);
    device->playFrom(full, false, 0.f);
    std::this_thread::sleep_for(450ms);   // past the late one's 0.2 s, well before 0.8 s
    EXPECT_EQ(device->voiceState(late), VoiceState::Stopped);
    EXPECT_EQ(device->voiceState(full), VoiceState::Playing);
    // Only 0.1 s is left before the end, so after 300 ms the voice has gone past the wrap. Without
    // the loop it would have stopped.
    device->playFrom(late, true, 0.7f);   // a loop joins part-way and goes round
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(device->voiceState(late), VoiceState::Playing);
}

TEST_F(NullDriverDevice, OneShotPlaysToItsEndAndResumeDoesNotRestartIt) {
    const VoiceId v = device->createVoice(*eng::findClip("clique"));
    ASSERT_NE(v, 0);
    EXPECT_EQ(device->voiceState(v), VoiceState::Stopped);
    device->play(v, false);
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
    EXPECT_TRUE(reaches(*device, v, VoiceState::Stopped));
    device->resume(v);   // the game resumes every unpaused frame
    EXPECT_EQ(device->voiceState(v), VoiceState::Stopped);
    // Pausing a finished voice must leave it Stopped. If it turned Paused, the next resume would
    // sound it again.
    device->pause(v);
    EXPECT_EQ(device->voiceState(v), VoiceState::Stopped);
    device->play(v, false);
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
}

TEST_F(NullDriverDevice, LoopKeepsPlayingPastItsEndUntilStopped) {
    const VoiceId v = device->createVoice(*eng::findClip("clique"));   // 40 ms
    device->play(v, true);
    // Five times the clip's length, so a one-shot would have ended long ago.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
    device->stop(v);
    EXPECT_EQ(device->voiceState(v), VoiceState::Stopped);
    device->resume(v);
    EXPECT_EQ(device->voiceState(v), VoiceState::Stopped);
}

TEST_F(NullDriverDevice, PauseHoldsThePlace) {
    const AudioClip clip = tone(0.3);
    const VoiceId v = device->createVoice(clip);
    device->play(v, false);
    device->pause(v);
    EXPECT_EQ(device->voiceState(v), VoiceState::Paused);
    // Had the voice kept running, its 0.3 s would have ended by now and it would report Stopped.
    std::this_thread::sleep_for(450ms);   // longer than the clip
    EXPECT_EQ(device->voiceState(v), VoiceState::Paused);
    device->resume(v);
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
    EXPECT_TRUE(reaches(*device, v, VoiceState::Stopped));
}

// The crash sound is started from the beginning even when it was left paused.
TEST_F(NullDriverDevice, PlayRestartsAPausedVoiceFromTheStart) {
    const AudioClip clip = tone(0.6);
    const VoiceId v = device->createVoice(clip);
    device->play(v, false);
    // Leaves 0.2 s of the 0.6 s clip. After the restart, 350 ms is too long for that remainder but
    // well within a full pass.
    std::this_thread::sleep_for(400ms);
    device->pause(v);
    device->play(v, false);
    std::this_thread::sleep_for(350ms);   // a resume would have ended 150 ms ago
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
}

TEST_F(NullDriverDevice, GainAndPitchTakeAnyValueWhilePlaying) {
    const VoiceId v = device->createVoice(*eng::findClip("motor"));
    device->play(v, true);
    // Includes negative, infinite and NaN values, which OpenAL does not accept as a gain or pitch.
    // The device has to take them without the voice dropping out of Playing.
    const float values[] = {0.f, 0.03f, 0.5f, 1.f, 1.6f, 2.f, 300.f, -1.f, NAN, INFINITY, -INFINITY};
    for (float x : values) {
        device->setGain(v, x);
        device->setPitch(v, x);
    }
    device->setGain(v, 0.8f);
    device->setPitch(v, 1.2f);
    EXPECT_EQ(device->voiceState(v), VoiceState::Playing);
}

TEST_F(NullDriverDevice, UnknownAndReleasedVoicesAreIgnored) {
    const VoiceId v = device->createVoice(*eng::findClip("moeda"));
    device->play(v, true);
    device->releaseVoice(v);
    // No voice at all, a released one, one never handed out and a negative id: each call must be
    // ignored and the state must read None.
    for (VoiceId id : {0, v, 987654, -3}) {
        device->play(id, true);
        device->pause(id);
        device->resume(id);
        device->setGain(id, 0.5f);
        device->setPitch(id, 2.f);
        device->stop(id);
        device->releaseVoice(id);
        EXPECT_EQ(device->voiceState(id), VoiceState::None) << id;
    }
    EXPECT_EQ(device->createVoice(AudioClip{}), 0) << "an empty clip makes no voice";
    const VoiceId next = device->createVoice(*eng::findClip("moeda"));
    // If ids were reused, an owner still holding the old one would control somebody else's voice.
    EXPECT_NE(next, v) << "a released id is never handed out again";
}

TEST_F(NullDriverDevice, ReleasingVoicesGivesTheirSourcesBack) {
    const AudioClip& clip = *eng::findClip("clique");
    std::vector<VoiceId> voices;
    // The bound only keeps the loop finite; the library's source limit is expected to end it
    // earlier, with createVoice returning 0.
    for (int i = 0; i < 4096; ++i) {
        const VoiceId v = device->createVoice(clip);
        if (v == 0) break;
        voices.push_back(v);
    }
    ASSERT_GE(voices.size(), 32u);
    ASSERT_LT(voices.size(), 4096u) << "expected OpenAL Soft's source limit";
    EXPECT_EQ(device->createVoice(clip), 0);
    // Two calls have failed by now, the one that ended the loop and the one just above, but only
    // the first may log.
    EXPECT_EQ(eng::debugLog().total(), 1) << "running out is reported once";
    const size_t limit = voices.size();
    for (VoiceId v : voices) device->releaseVoice(v);
    // As many voices as before must fit again, so a single source lost on release would show up
    // here.
    for (size_t i = 0; i < limit; ++i) ASSERT_NE(device->createVoice(clip), 0) << i;
}

TEST_F(NullDriverDevice, ClipReplacedAtTheSameAddressGetsItsOwnSound) {
    AudioClip clip = tone(1.0);
    const VoiceId longVoice = device->createVoice(clip);
    // Same object, same address, new samples. A buffer looked up by address alone would still hold
    // the one-second tone.
    clip = tone(0.05, 880);
    const VoiceId shortVoice = device->createVoice(clip);
    device->play(longVoice, false);
    device->play(shortVoice, false);
    // The limit lies between the two lengths: the 0.05 s tone ends well within 600 ms, while the
    // old 1 s buffer would still be playing.
    EXPECT_TRUE(reaches(*device, shortVoice, VoiceState::Stopped, 600ms)) << "played the old buffer";
    EXPECT_EQ(device->voiceState(longVoice), VoiceState::Playing);
}

// OpenAL's current context is shared by the whole process, so each device has to direct its calls
// to its own. The steps alternate between the two devices to catch a call that lands on the wrong
// one.
TEST_F(NullDriverDevice, TwoDevicesKeepTheirOwnVoices) {
    auto other = eng::openAudioDevice();
    ASSERT_TRUE(other->audible());
    const VoiceId mine = device->createVoice(*eng::findClip("motor"));
    const VoiceId theirs = other->createVoice(*eng::findClip("vento"));
    device->play(mine, true);
    other->play(theirs, true);
    device->pause(mine);
    EXPECT_EQ(device->voiceState(mine), VoiceState::Paused);
    EXPECT_EQ(other->voiceState(theirs), VoiceState::Playing);
    other->stop(theirs);
    EXPECT_EQ(device->voiceState(mine), VoiceState::Paused);
    // Closing one device must leave the other usable, and its paused voice must still resume.
    other.reset();
    device->resume(mine);
    EXPECT_EQ(device->voiceState(mine), VoiceState::Playing);
}

TEST(SilentDevice, AcceptsEverythingAndPlaysNothing) {
    eng::debugLog().clear();
    auto d = eng::openSilentAudioDevice();
    EXPECT_FALSE(d->audible());
    const VoiceId a = d->createVoice(*eng::findClip("motor"));
    // Even an empty clip gets an id here, whereas the OpenAL device answers 0.
    const VoiceId b = d->createVoice(AudioClip{});
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    for (VoiceId v : {a, b, 0, 77}) {
        d->play(v, true);
        d->setGain(v, NAN);
        d->setPitch(v, -2.f);
        d->pause(v);
        d->resume(v);
        d->stop(v);
        d->releaseVoice(v);
        EXPECT_EQ(d->voiceState(v), VoiceState::None);
    }
    // Silence that was asked for is not worth a log line, unlike the fallback when no sound device
    // opens.
    EXPECT_EQ(eng::debugLog().total(), 0);
}

}  // namespace
