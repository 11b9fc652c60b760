// The host's audio output. AudioSource components keep their own playback state (so the
// headless runtime knows what is playing); a device mirrors it as sound. Not for scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/audio_clip_library.h"

namespace eng {

// Mono 16-bit PCM.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

// The clips the game synthesizes, by name: "motor" (engine hum, loops), "vento" (wind,
// loops), "crash", "moeda" (coin), "combustivel" (fuel can), "alarme" (low-fuel alarm,
// loops), "clique" (button), "musica" (music loop), and the levels' ambience loops
// "ambiente_campo", "ambiente_mar", "ambiente_montanha", "ambiente_cidade",
// "ambiente_noite", "ambiente_neve". Null when unknown. Blocks until the
// clip is made (gameClip(name)->samples()); kept for the process, so the pointer is stable.
const AudioClip* findClip(const std::string& name);
// Names of every clip findClip knows.
std::vector<std::string> clipNames();
// Computes a clip afresh, uncached (findClip's source); no samples when unknown.
AudioClip synthesizeClip(const std::string& name);
// How many samples synthesizeClip(name) makes, without making them; -1 when unknown.
int clipSampleCount(const std::string& name);

using VoiceId = int;   // 0 is no voice

// What the output is doing with a voice; a one-shot stops by itself at its end.
enum class VoiceState { None, Stopped, Playing, Paused };

// A voice plays one clip. Calls on voice 0, a released voice or an unknown one are ignored.
// Clips are cached by address: a clip must outlive the voices made from it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool audible() const = 0;   // false for the silent device
    // Whether anything hears the output: false for the silent device and for a backend
    // that mixes into nothing (OpenAL Soft's null driver). Sources make no voices, and the
    // game synthesizes no clips, for a device that produces no sound.
    virtual bool producesSound() const { return audible(); }
    virtual VoiceId createVoice(const AudioClip& clip) = 0;   // 0 when none can be made
    virtual void releaseVoice(VoiceId v) = 0;
    virtual void play(VoiceId v, bool loop) = 0;   // from the start
    // From `seconds` into the clip (a sound whose clip was made after it was asked for
    // joins where it would have been).
    virtual void playFrom(VoiceId v, bool loop, float seconds) = 0;
    virtual void stop(VoiceId v) = 0;
    virtual void pause(VoiceId v) = 0;    // only a playing voice
    virtual void resume(VoiceId v) = 0;   // only a paused voice; a stopped one stays stopped
    virtual void setGain(VoiceId v, float gain) = 0;   // 0..1, already includes mute
    virtual void setPitch(VoiceId v, float pitch) = 0;   // 1 is the clip's own speed; >= 0
    // None for unknown voices, and always for a device that keeps no state (the silent one).
    virtual VoiceState voiceState(VoiceId v) const { (void)v; return VoiceState::None; }
};

// OpenAL Soft when a device opens; otherwise the silent device and one log line.
std::unique_ptr<AudioDevice> openAudioDevice();
// Sets, on the calling thread, what opening a device would set in the environment. Call it
// on the main thread before openAudioDevice runs on another: the environment must not
// change while other threads (the window's libraries) read it.
void prepareAudioDeviceOpen();
std::unique_ptr<AudioDevice> openSilentAudioDevice();

}  // namespace eng
