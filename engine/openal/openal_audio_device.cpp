// Sound output on OpenAL Soft: one AL buffer per clip, one AL source per voice, all sources
// listener-relative with no distance model (the game's sounds are not positional).
// A failed AL call leaves the voice silent; nothing here throws or aborts.
#include "engine/core/audio_device.h"
#include "engine/log.h"
#include "engine/openal/quiet_device_open.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

constexpr const char* kMutedLine = "audio: no sound device, running muted";
// Compared with the opened device's name in openAudioDevice; a match makes producesSound() false.
constexpr std::string_view kNullBackendName = "No Output";
// OpenAL Soft clamps the step far above this; no game sound needs more.
constexpr float kMaxPitch = 64.f;

// Cheap identity of a clip's contents, so a different clip reusing a freed clip's address
// is not played with the old one's buffer.
uint64_t fingerprint(const AudioClip& clip) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(clip.samples.size());
    mix(uint64_t(clip.sampleRate));
    mix(uint64_t(reinterpret_cast<uintptr_t>(clip.samples.data())));
    const size_t n = clip.samples.size();
    // Caps the cost on long clips: below 512 samples each one is read, above that fewer than 512
    // are. 48000 samples give a stride of 187 and 257 reads.
    const size_t stride = std::max<size_t>(1, n / 256);
    for (size_t i = 0; i < n; i += stride) mix(uint16_t(clip.samples[i]));
    // The stride can step over the end: with 48000 samples the loop last reads index 47872, so
    // index 47999 is mixed in here.
    if (n > 0) mix(uint16_t(clip.samples[n - 1]));
    return h;
}

class OpenAlAudioDevice final : public AudioDevice {
public:
    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, bool producesSound)
        : device_(device), context_(context), producesSound_(producesSound) {}
    ~OpenAlAudioDevice() override;

    // True even on the null backend; producesSound() is what tells the two apart.
    bool audible() const override { return true; }
    bool producesSound() const override { return producesSound_; }
    VoiceId createVoice(const AudioClip& clip) override;
    void releaseVoice(VoiceId v) override;
    void play(VoiceId v, bool loop) override;
    void playFrom(VoiceId v, bool loop, float seconds) override;
    void stop(VoiceId v) override;
    void pause(VoiceId v) override;
    void resume(VoiceId v) override;
    void setGain(VoiceId v, float gain) override;
    void setPitch(VoiceId v, float pitch) override;
    VoiceState voiceState(VoiceId v) const override;

private:
    struct ClipBuffer {
        ALuint buffer = 0;
        uint64_t fingerprint = 0;
    };

    // Several devices may be open at once (tests do): AL calls go to the current context.
    void makeCurrent() const;
    // Needs this device's context to be current already; returns 0 when the clip has no usable
    // buffer.
    ALuint bufferFor(const AudioClip& clip);
    ALuint sourceOf(VoiceId v) const;   // 0 when unknown; makes the context current
    ALint sourceState(ALuint source) const;

    ALCdevice* device_;
    ALCcontext* context_;
    bool producesSound_;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
    std::vector<ALuint> retiredBuffers_;   // replaced while sources may still use them
    std::unordered_map<VoiceId, ALuint> voices_;
    // Starts at 1 because createVoice returns 0 for failure.
    VoiceId nextId_ = 1;
    bool reportedNoVoices_ = false;
};

// Sources go before buffers, since AL refuses to delete a buffer that is still attached to a
// source. The context follows, and the device closes last because it cannot close while it still
// has a context.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    makeCurrent();
    for (auto& [id, source] : voices_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& [clip, cached] : buffers_) alDeleteBuffers(1, &cached.buffer);
    for (ALuint b : retiredBuffers_) alDeleteBuffers(1, &b);
    alGetError();
    // A context must not be current when it is destroyed. Another open device makes its own
    // context current again on its next call.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlAudioDevice::makeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

ALuint OpenAlAudioDevice::bufferFor(const AudioClip& clip) {
    const uint64_t print = fingerprint(clip);
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
        if (it->second.fingerprint == print) return it->second.buffer;
        // AL keeps the first error until it is read, so an older one is cleared here; otherwise
        // the check after the delete could blame the wrong call.
        alGetError();
        alDeleteBuffers(1, &it->second.buffer);
        // The delete fails while a voice still has the old buffer attached. That voice keeps its
        // sound, and the name is kept so the destructor can free it.
        if (alGetError() != AL_NO_ERROR) retiredBuffers_.push_back(it->second.buffer);
        buffers_.erase(it);
    }
    // Tested after the lookup, so a clip that has become empty also drops its old buffer. Nothing
    // is cached for it, and a later call tries again.
    if (clip.samples.empty() || clip.sampleRate <= 0) return 0;

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // AL copies the samples, so the buffer does not depend on the clip's memory afterwards. The
    // size is in bytes: 48000 samples are 96000.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        alGetError();
        return 0;
    }
    buffers_[&clip] = ClipBuffer{buffer, print};
    return buffer;
}

VoiceId OpenAlAudioDevice::createVoice(const AudioClip& clip) {
    makeCurrent();
    const ALuint buffer = bufferFor(clip);
    if (buffer == 0) return 0;

    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!reportedNoVoices_) logLine("audio: out of voices, some sounds are silent");
        reportedNoVoices_ = true;
        return 0;
    }
    // Relative to the listener at offset zero, with no rolloff: the sound sits at the listener
    // wherever that is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    // One check covers the four calls above, because the first error stays until read.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        alGetError();
        return 0;
    }
    const VoiceId id = nextId_++;
    voices_[id] = source;
    return id;
}

ALuint OpenAlAudioDevice::sourceOf(VoiceId v) const {
    auto it = voices_.find(v);
    if (it == voices_.end()) return 0;
    makeCurrent();
    return it->second;
}

ALint OpenAlAudioDevice::sourceState(ALuint source) const {
    // Preset so that a failed query reads as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void OpenAlAudioDevice::releaseVoice(VoiceId v) {
    ALuint source = sourceOf(v);
    if (source == 0) return;
    alSourceStop(source);
    alDeleteSources(1, &source);
    alGetError();
    voices_.erase(v);
}

void OpenAlAudioDevice::play(VoiceId v, bool loop) { playFrom(v, loop, 0.f); }

void OpenAlAudioDevice::playFrom(VoiceId v, bool loop, float seconds) {
    const ALuint source = sourceOf(v);
    if (source == 0) return;
    // Rewinding first makes the voice start over even if it was playing or paused; without it, a
    // paused source would continue from where it stood.
    alSourceRewind(source);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A rewound source takes its offset on the next play; one past the end is refused by
    // AL and the voice starts from the top.
    if (seconds > 0 && std::isfinite(seconds)) alSourcef(source, AL_SEC_OFFSET, seconds);
    // Drops the error of a refused offset so it does not linger into a later check.
    alGetError();
    alSourcePlay(source);
}

void OpenAlAudioDevice::stop(VoiceId v) {
    if (const ALuint source = sourceOf(v)) alSourceStop(source);
}

void OpenAlAudioDevice::pause(VoiceId v) {
    const ALuint source = sourceOf(v);
    if (source != 0 && sourceState(source) == AL_PLAYING) alSourcePause(source);
}

void OpenAlAudioDevice::resume(VoiceId v) {
    const ALuint source = sourceOf(v);
    // Only a paused source may be played here: on a playing or stopped one, alSourcePlay would
    // start the sound from the beginning.
    if (source != 0 && sourceState(source) == AL_PAUSED) alSourcePlay(source);
}

void OpenAlAudioDevice::setGain(VoiceId v, float gain) {
    // std::clamp lets NaN through, so it is turned away first. Infinities are ignored too, leaving
    // the previous gain in place.
    if (!std::isfinite(gain)) return;
    if (const ALuint source = sourceOf(v)) alSourcef(source, AL_GAIN, std::clamp(gain, 0.f, 1.f));
}

void OpenAlAudioDevice::setPitch(VoiceId v, float pitch) {
    if (!std::isfinite(pitch)) return;
    if (const ALuint source = sourceOf(v))
        alSourcef(source, AL_PITCH, std::clamp(pitch, 0.f, kMaxPitch));
}

VoiceState OpenAlAudioDevice::voiceState(VoiceId v) const {
    const ALuint source = sourceOf(v);
    if (source == 0) return VoiceState::None;
    switch (sourceState(source)) {
    case AL_PLAYING: return VoiceState::Playing;
    case AL_PAUSED: return VoiceState::Paused;
    // Includes a voice that was created but not yet played, which AL reports as initial.
    default: return VoiceState::Stopped;
    }
}

}  // namespace

void prepareAudioDeviceOpen() { QuietDeviceOpen::prepareEnvironment(); }

std::unique_ptr<AudioDevice> openAudioDevice() {
    ALCdevice* device = nullptr;
    {
        // Scoped to the open alone, so the handler is restored before anything below is logged.
        QuietDeviceOpen quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        logLine(kMutedLine);
        return openSilentAudioDevice();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may exist and yet fail to become current; it then has to go before the
        // device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        logLine(kMutedLine);
        return openSilentAudioDevice();
    }
    // The distance model belongs to the current context, so this comes after
    // alcMakeContextCurrent.
    alDistanceModel(AL_NONE);
    alGetError();
    // OpenAL Soft's null backend mixes for nobody (tests and CI choose it).
    const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    // A device that reports no name counts as heard.
    const bool heard = !(name && std::string_view(name) == kNullBackendName);
    return std::make_unique<OpenAlAudioDevice>(device, context, heard);
}

}  // namespace eng
