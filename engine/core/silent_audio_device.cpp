// The device used when no sound output opens (or none is wanted): accepts everything,
// plays nothing. Voices get distinct ids so callers need no special case.
#include "engine/core/audio_device.h"

namespace eng {

namespace {

class SilentAudioDevice final : public AudioDevice {
public:
    bool audible() const override { return false; }
    VoiceId createVoice(const AudioClip&) override { return nextId_++; }
    void releaseVoice(VoiceId) override {}
    void play(VoiceId, bool) override {}
    void playFrom(VoiceId, bool, float) override {}
    void stop(VoiceId) override {}
    void pause(VoiceId) override {}
    void resume(VoiceId) override {}
    void setGain(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}

private:
    VoiceId nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> openSilentAudioDevice() {
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace eng
